// The "hosts" commands of the companion tool: list, add, import and remove host records.
#pragma once

#include <string>

#include "app/host_entry.h"
#include "tools/pdbtool/tool_context.h"

namespace ferrolin {

// Each record of the column: its position, a tab and its hosts-file line.
void ListHosts(ToolContext& context, const std::string& fileName);

// Appends `entry` at the bottom of the column; with `replace` an existing record of the same
// address gets `entry` as its payload instead. Throws UsageError for an entry that does not fit,
// CommandFailed when the address is there already (without `replace`), or the column is full.
void AddHost(ToolContext& context, const std::string& fileName, const HostEntry& entry,
             bool replace);

// Appends every entry of the hosts file `hostsFile` (the last line of each address, as the
// program reads it) whose address the column lacks.
void ImportHosts(ToolContext& context, const std::string& fileName, const std::string& hostsFile);

// Takes every record of `address` out of the column.
void RemoveHost(ToolContext& context, const std::string& fileName, const std::string& address);

}  // namespace ferrolin
