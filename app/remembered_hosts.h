// What the database gave a PC's hosts file, remembered beside it from one run to the next, so
// that a line the database gave and has since lost can be told from a line the user wrote.
// The file "<hosts file>.ferrolin" holds one line per remembered hosts-file line, CR LF after
// each, in Windows-1252 as the hosts file itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ferrolin {

// "c:\windows\hosts.ferrolin" for "c:\windows\hosts".
std::string RememberedFileName(const std::string& hostsFileName);

// The lines of a remembered file's content, without their line ends (CR LF or LF).
std::vector<std::string> RememberedLines(std::string_view content);

// The content of a remembered file holding `lines`.
std::string RememberedContent(const std::vector<std::string>& lines);

}  // namespace ferrolin
