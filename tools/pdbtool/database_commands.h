// The commands of the companion tool that work on a database as a whole: init, dump and check.
#pragma once

#include <string>

#include "tools/pdbtool/tool_context.h"

namespace ferrolin {

// Creates a new database through the engine's open, seeded as the program seeds it, and adds an
// empty "Hosts" list in its "Data" branch. An existing database that has no "Hosts" list gets
// one; any other existing file is refused. With `dryRun` it says what it would do and writes
// nothing.
void InitDatabase(ToolContext& context, const std::string& fileName, bool dryRun = false);

// The whole tree, one record a line, each child indented under its parent: position, name,
// Flags and payload size. Nothing is written. False when a record, or the "Hosts" list, could
// not be read whole (the lines say which; standard error says why).
bool DumpDatabase(ToolContext& context, const std::string& fileName);

// Verifies the file without changing it and prints each problem, the host records' entries
// included (as "pdbtool hosts add" checks an entry), and notes names that the list holds at more
// than one address. False when there was a problem.
bool CheckDatabase(ToolContext& context, const std::string& fileName);

}  // namespace ferrolin
