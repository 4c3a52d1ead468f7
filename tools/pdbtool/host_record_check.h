// The part of "pdbtool check" that reads the "Hosts" list through the engine, as Ferrolin reads
// it: each host record's entry is checked as "pdbtool hosts add" checks one, and names that the
// list holds at more than one address are noted.
#pragma once

#include <memory>
#include <string>

#include "platform/binary_file.h"
#include "platform/clock.h"
#include "tools/pdbtool/file_check.h"

namespace ferrolin {

// Adds to `report` one problem for each host record whose entry "pdbtool hosts add" would refuse
// (naming its position and the reason; Ferrolin leaves such a record out of every PC's file),
// and one note for each name, aliases included and compared without case, that the list holds
// at more than one address. `file` is the database file `fileName`, open for reading, which the
// check read already; it is only read, and closed here. Nothing is added when it has no "Hosts"
// list: the file's own check tells of that.
// REQUIRES: `file` is not empty.
void CheckHostRecords(std::unique_ptr<BinaryFile> file, const std::string& fileName, Clock& clock,
                      CheckReport& report);

}  // namespace ferrolin
