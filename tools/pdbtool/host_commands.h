// The "hosts" commands of the companion tool: list, find, add, move, import and remove host
// records.
#pragma once

#include <string>
#include <vector>

#include "app/host_entry.h"
#include "tools/pdbtool/tool_context.h"

namespace ferrolin {

// The records of the column in `format` (see WriteHostList), as far as they could be read. False,
// with what could not be read on standard error, when the list was not read whole.
bool ListHosts(ToolContext& context, const std::string& fileName, const std::string& format,
               const std::string& encoding);

// Prints the records whose address is `what`, or that have `what` as a name (the host name or a
// word of the full name, its aliases included) without regard to case, as "hosts list" does.
// False when there is none.
bool FindHosts(ToolContext& context, const std::string& fileName, const std::string& what);

struct AddOptions {
    bool replace = false;  // an existing record of the address gets the new entry
    bool force = false;    // a loopback address or 0.0.0.0 is taken
    bool dryRun = false;   // say what would be done, write nothing
};

// The entry of "hosts add": the full name is the name with a dot, when one of FULLNAME and the
// aliases has one (FULLNAME first), followed by every other name in their order, one blank apart:
// the names as the program's reader takes them from the line it writes. Throws UsageError for a
// FULLNAME without a dot or an alias that is not one name.
HostEntry AddedEntry(const std::string& address, const std::string& hostName,
                     const std::string& fullName, const std::vector<std::string>& aliases,
                     const std::string& comment);

// Appends `entry` at the bottom of the column; with `replace` an existing record of the same
// address gets `entry` as its payload instead. Throws UsageError for an entry that does not fit,
// or a loopback address without `force`; CommandFailed when the address is there already
// (without `replace`), or the column is full. Warns of a name the list holds under another
// address.
void AddHost(ToolContext& context, const std::string& fileName, const HostEntry& entry,
             const AddOptions& options);

// Gives the one record that has the name `name` the address `address`, in place of its data as
// --replace does (its Flags and its place in the list kept). Throws CommandFailed, naming the
// records, when `name` is no name of the list or a name of several records, or when another
// record holds `address`.
void MoveHost(ToolContext& context, const std::string& fileName, const std::string& name,
              const std::string& address, const AddOptions& options);

struct ImportOptions {
    bool dryRun = false;           // report only, write nothing
    bool force = false;            // as for AddHost
    std::string format = "hosts";  // hosts, csv or json (as ReadImportFile)
};

// Appends the entries of the file `hostsFile` whose address the column lacks (of several lines
// with one address the last), reporting the file's encoding, every line and a summary. False when
// a line was refused; the others are added all the same.
bool ImportHosts(ToolContext& context, const std::string& fileName, const std::string& hostsFile,
                 const ImportOptions& options);

struct RemoveOptions {
    bool all = false;     // every record that matches, however many
    bool dryRun = false;  // say what would be removed, write nothing
};

// Takes the record out whose address is `what`, or that has `what` as a name (as FindHosts).
// Throws CommandFailed, listing them, when several match and `all` is false.
void RemoveHost(ToolContext& context, const std::string& fileName, const std::string& what,
                const RemoveOptions& options);

}  // namespace ferrolin
