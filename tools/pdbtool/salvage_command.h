// pdbtool salvage: a new database from the host records that a damaged one still holds.
#pragma once

#include <string>

#include "tools/pdbtool/tool_context.h"

namespace ferrolin {

struct SalvageOptions {
    // Records of the list that no link reaches are taken too: removed hosts, hosts that a -return
    // or an import cut short appended, and hosts that damage cut off alike.
    bool includeUnlinked = false;
    bool dryRun = false;  // the report and what would be written; nothing is written
};

// Writes the new database `newFile`, which must not exist, whole beside its name before it takes
// it: a "Hosts" list with every host record that the list of `damaged` reaches, in its order
// (with their Flags), and with `includeUnlinked` the host records of the list that no link
// reaches (unlinked_hosts.h) in the order of their positions, the last in the file of those
// with one address, none of an address already taken. Reports each record of the list it could
// not reach, by position with its Modified time, and whether it was taken. Nothing is written to
// `damaged`. Throws SettingsUnreadable, before anything is read, when the settings could not be
// read; CommandFailed when `newFile` exists, `damaged` has no "Hosts" list, or the
// new database could not be written whole.
void SalvageDatabase(ToolContext& context, const std::string& damaged, const std::string& newFile,
                     const SalvageOptions& options);

}  // namespace ferrolin
