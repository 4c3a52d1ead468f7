// The part of "pdbtool check" that reads the "Hosts" list through the engine, as Ferrolin reads
// it: each host record's entry is checked as "pdbtool hosts add" checks one, and names that the
// list holds at more than one address are noted.
#pragma once

#include <string>

#include "tools/pdbtool/file_check.h"
#include "tools/pdbtool/tool_context.h"

namespace ferrolin {

// Adds to `report` one problem for each host record whose entry "pdbtool hosts add" would refuse
// (naming its position and the reason; Ferrolin leaves such a record out of every PC's file),
// and one note for each name, aliases included and compared without case, that the list holds
// at more than one address. Nothing when the file cannot be opened as a database or has no
// "Hosts" list: the file's own check tells of that.
void CheckHostRecords(ToolContext& context, const std::string& fileName, CheckReport& report);

}  // namespace ferrolin
