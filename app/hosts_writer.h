// Writing the host table out: the PC's hosts file (CR LF line ends) and its Unix copy (LF).
#pragma once

#include <string>

#include "app/host_entry.h"
#include "app/host_table.h"
#include "platform/file_system.h"

namespace ferrolin {

// Address, tab, HostName, tab, FullName, and when there is a comment a tab, "# " and Comment;
// no line end. The fields are cut at the running maxima 16, 47, 48 and 175 characters, which an
// entry whose fields keep to their widths never reaches.
std::string FormatHostLine(const HostEntry& entry);

// The content that the writers give a file from the table: the line of each entry that is no
// duplicate, in table order, each ended by `lineEnd`.
std::string HostsFileText(const HostTable& table, const std::string& lineEnd);

// Rewrites the hosts file `path` (the one that was read) from the table, with CR LF line ends,
// keeping the file's owner, permissions, attributes and links (see ReplaceUserFile); throws
// HostsError on failure, the old file then unchanged.
void WriteHostsFile(FileSystem& fs, const HostTable& table, const std::string& path);

// Writes the Unix hosts file `unixFileName` from the table, with LF line ends, in the same way.
// An empty name is an error: nothing is written.
void WriteUnixHostsFile(FileSystem& fs, const HostTable& table, const std::string& unixFileName);

// Throws HostsError, naming it, when `unixFileName` is a database file (IsDatabaseFile), which
// the Unix hosts file must never overwrite.
void RefuseDatabaseAsUnixFile(FileSystem& fs, const std::string& unixFileName);

}  // namespace ferrolin
