// Finding and reading the PC's own hosts file into the host table.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/host_entry.h"
#include "app/host_table.h"
#include "platform/file_system.h"

namespace ferrolin {

// The lengths of an address that a line is taken with: its first blank stands at position 8 to
// 16, so every IPv4 address in dotted form that the Address field holds is one. IPv6 addresses
// are longer than the field and stay outside.
inline constexpr std::size_t kShortestAddress = 7;
inline constexpr std::size_t kLongestAddress = kAddressWidth;

// The text without leading and trailing blanks; only the blank (code 32) counts, a tab does not.
std::string TrimSpaces(std::string_view text);

// Puts a name into the entry: a name with a dot into FullName (first 127 characters), any
// other, the empty name too, into HostName (first 31 characters).
void StoreName(HostEntry& entry, std::string_view name);

// Reads one line of a hosts file. True, with `entry` filled from scratch, when the line is an
// entry: its first word (the address) has 7 to 15 characters and something follows it. False,
// with `entry` untouched, for every other line.
bool ParseHostLine(std::string_view line, HostEntry& entry);

// Reads the hosts file `path` and hands every entry line to `take`, in file order. Throws
// HostsError when the file cannot be opened, read or closed (and whatever `take` throws).
void ReadHostEntries(FileSystem& fs, const std::string& path,
                     const std::function<void(const HostEntry&)>& take);

// Every line of the hosts file `path`, without its line end (CR LF or LF), in file order, after a
// rewrite in place that a killed run left unfinished is undone (RestoreInterruptedRewrite). Throws
// HostsError when the file cannot be opened, read or closed.
std::vector<std::string> ReadHostsLines(FileSystem& fs, const std::string& path);

// Reads the hosts file `path` (GetHostsFileName) into the empty table: every entry line in file
// order with Origin 'H'; afterwards Count = LocalCount = the entries read. Throws HostsError when
// the file cannot be opened, read or closed, or when it holds more entries than the table.
void ReadHostsFile(FileSystem& fs, const std::string& path, HostTable& table);

}  // namespace ferrolin
