// The forms in which "hosts list" prints the "Hosts" list.
#pragma once

#include <ostream>
#include <string>

#include "app/hosts_list.h"

namespace ferrolin {

// tsv: position, a tab and the hosts-file line of each record. csv: a heading line, then
// position, address, host name, full name and comment (RFC 4180 quoting). json: an array of
// objects with those fields, the text converted from Windows-1252 to UTF-8. hosts: the lines that
// the program writes into a hosts file, each ended by CR LF.
void WriteHostList(std::ostream& out, const HostList& list, const std::string& format);

// The Windows-1252 text in UTF-8; the five bytes that Windows-1252 leaves undefined stand for the
// control characters of their number, as Windows converts them.
std::string Utf8FromCp1252(const std::string& text);

}  // namespace ferrolin
