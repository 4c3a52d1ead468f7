// The "hosts" commands of the companion tool: list, add, import and remove host records.
#pragma once

#include <string>

#include "app/host_entry.h"
#include "tools/pdbtool/tool_context.h"

namespace ferrolin {

// The records of the column in `format` (see WriteHostList), as far as they could be read. False,
// with what could not be read on standard error, when the list was not read whole.
bool ListHosts(ToolContext& context, const std::string& fileName, const std::string& format);

struct AddOptions {
    bool replace = false;  // an existing record of the address gets the new entry
    bool force = false;    // a loopback address or 0.0.0.0 is taken
};

// Appends `entry` at the bottom of the column; with `replace` an existing record of the same
// address gets `entry` as its payload instead. Throws UsageError for an entry that does not fit,
// or a loopback address without `force`; CommandFailed when the address is there already
// (without `replace`), or the column is full. Warns of a name the list holds under another
// address.
void AddHost(ToolContext& context, const std::string& fileName, const HostEntry& entry,
             const AddOptions& options);

struct ImportOptions {
    bool dryRun = false;  // report only, write nothing
    bool force = false;   // as for AddHost
};

// Appends the entries of the hosts file `hostsFile` whose address the column lacks (of several
// lines with one address the last), reporting every line and a summary. False when a line was
// refused; the others are added all the same.
bool ImportHosts(ToolContext& context, const std::string& fileName, const std::string& hostsFile,
                 const ImportOptions& options);

// Takes every record out whose address is `what`, or whose host name or full name is `what`
// without regard to case.
void RemoveHost(ToolContext& context, const std::string& fileName, const std::string& what);

}  // namespace ferrolin
