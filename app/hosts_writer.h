// Writing the host table out: the PC's hosts file (CR LF line ends) and its Unix copy (LF), each
// only when its content changes.
#pragma once

#include <string>

#include "app/host_entry.h"
#include "app/host_table.h"
#include "platform/file_system.h"
#include "textfile/logger.h"

namespace ferrolin {

// Address, tab, HostName, tab, FullName, and when there is a comment a tab, "# " and Comment;
// no line end. The fields are cut at the running maxima 16, 47, 48 and 175 characters, which an
// entry whose fields keep to their widths never reaches.
std::string FormatHostLine(const HostEntry& entry);

// The content that the writers give a file from the table, each line ended by `lineEnd`: the
// PC's lines as they stand, in their order, less those of its entries that are duplicates; then,
// in the program's form (FormatHostLine) and in table order, every other entry that is no
// duplicate (the database's). No byte-order mark.
std::string HostsFileText(const HostTable& table, const std::string& lineEnd);

// The content of the PC's hosts file written from the table: its byte-order mark when it began
// with one, then HostsFileText with CR LF.
std::string HostsFileContent(const HostTable& table);

// "c:\windows\hosts.backup" for "c:\windows\hosts": the hosts file's content before its last
// change.
std::string BackupFileName(const std::string& hostsFileName);

// Rewrites the hosts file `path` (the one that was read) from the table, with CR LF line ends and
// the UTF-8 byte-order mark when the file began with one, keeping the file's owner, permissions,
// attributes and links (see ReplaceUserFile), unless it holds those lines already (whatever its
// line ends, HostsFileLines): then it is not touched. Before a change its present content
// becomes the backup copy (BackupFileName, by WriteCopy: never more readable than the hosts file,
// never written through a link); a backup that cannot be written is a warning in
// `log`, and the hosts file is written all the same. True when the hosts file was written;
// throws HostsError on failure, the old file then unchanged.
bool WriteHostsFile(FileSystem& fs, const HostTable& table, const std::string& path, Logger& log);

// Writes the Unix hosts file `unixFileName` from the table, with LF line ends, in the same way,
// without a backup. An empty name is an error: nothing is written.
bool WriteUnixHostsFile(FileSystem& fs, const HostTable& table, const std::string& unixFileName);

// Throws HostsError, naming it, when `unixFileName` is a database file (DatabaseFileKindOf), which
// the Unix hosts file must never overwrite. A file that cannot be read is not refused here.
void RefuseDatabaseAsUnixFile(FileSystem& fs, const std::string& unixFileName);

}  // namespace ferrolin
