// Finding and reading the PC's own hosts file into the host table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/host_entry.h"
#include "app/host_table.h"
#include "platform/file_system.h"

namespace ferrolin {

// The lengths of an address that a line is taken with: its first blank stands at position 8 to
// 16, so every IPv4 address in dotted form that the Address field holds is one. IPv6 addresses
// are longer than the field or no IPv4 address, and stay outside.
inline constexpr std::size_t kShortestAddress = 7;
inline constexpr std::size_t kLongestAddress = kAddressWidth;
// The characters of a line that its entry is read from; a longer line is still written whole.
inline constexpr std::size_t kHostLineLimit = 255;
// The UTF-8 byte-order mark that a hosts file may begin with; it stays there.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The text without leading and trailing blanks; only the blank (code 32) counts, a tab does not.
std::string TrimSpaces(std::string_view text);

// Reads one line of a hosts file. True, with `entry` filled from scratch, when the line has the
// shape of an entry: of its first 255 characters, tabs read as blanks and without the blanks at
// either end, the first word (the address) has 7 to 15 characters and something follows it.
// The comment is what follows the first "#" after the address, less one blank directly after it.
// The names are the words before it, split at any run of blanks: HostName is the first name
// without a dot, FullName the first name with a dot followed by every other name in line order,
// one blank apart; each cut to its field's width. False, with `entry` untouched, otherwise.
bool ParseHostLine(std::string_view line, HostEntry& entry);

// What one line of the PC's hosts file is, and the entry read from it (kind Entry and
// DisabledEntry; for a disabled one, its Address begins with the "#"). A line is an Entry when
// ParseHostLine takes it, its address is an IPv4 address (IsIpv4Address) and it holds no control
// character but the tab; a DisabledEntry when the same holds with a "#" directly before the
// address; every other line is Kept. `whole` tells that no name and no part of the line was cut.
struct HostLine {
    PcLineKind kind = PcLineKind::Kept;
    HostEntry entry;
    bool whole = false;
};
HostLine ReadHostLine(std::string_view line);

// The names of a line that ParseHostLine takes, as it splits them but not cut to their fields'
// widths (of the line's first 255 characters); empty when it takes none.
struct HostLineNames {
    std::string host;
    std::string full;
};
HostLineNames ReadHostLineNames(std::string_view line);

// The lines of a hosts file's content as the reader takes them: ended by LF, CR LF or, in a file
// with no other line end, CR; without their line ends.
std::vector<std::string> HostsFileLines(std::string_view content);

// The lines of the hosts file `path` whose content is `content` (HostsFileLines). Throws
// HostsError (HostsErrorKind::Content) when it is UTF-16: it starts with that byte-order mark.
std::vector<std::string> HostsLinesOf(const std::string& content, const std::string& path);

// Every line of the hosts file `path`, without its line end, in file order (as HostsFileLines),
// after a rewrite in place that a killed run left unfinished is undone
// (RestoreInterruptedRewrite). Throws HostsError when the file cannot be opened, read or closed,
// and when it is UTF-16 (it starts with that byte-order mark), which the program cannot write
// back line by line.
std::vector<std::string> ReadHostsLines(FileSystem& fs, const std::string& path);

// Fills the empty table from the lines of the PC's hosts file: every line in `pcLines`, each
// entry line's entry in file order with Origin 'H'; afterwards Count = LocalCount = the entries.
// A UTF-8 byte-order mark at the start of the first line is taken off it and noted. Throws
// HostsError when the lines hold more entries than the table.
void AddPcLines(HostTable& table, const std::vector<std::string>& lines);

// Reads the hosts file `path` (GetHostsFileName) into the empty table (ReadHostsLines, then
// AddPcLines). Throws HostsError as they do.
void ReadHostsFile(FileSystem& fs, const std::string& path, HostTable& table);

}  // namespace ferrolin
