// The skeleton that a database whose root has nothing below it gets when it is opened: a "System"
// branch with the version lines (which engine created the file, by whom, when, on which machine),
// optionally the system headers, the index "Standard" and the user table, and a "Data" branch
// with one placeholder record, under which applications keep their records.
#pragma once

#include "db/data_ark.h"
#include "platform/settings_store.h"

namespace ferrolin {

inline constexpr char kDataPlaceholderName[] =
    "** Ingen data (denne linjen kan endres elles slettes) **";

// Builds the skeleton, starting on the root with an empty position stack. With the engine's
// AutoCreateRecords 0 it adds the system headers, "Standard" and the user table; with any other
// value only the version lines and "Data". Reads the settings FulltNavn and Firma_Navn from the
// current section, and the program path, user name and OS description from the engine. Checks no
// results: refused or failed writes are reported by the engine and the sequence goes on, so a
// read-only database keeps what it had. The position stack is empty again afterwards and the
// placeholder is current.
void SeedDatabase(tDataArk& database, SettingsStore& settings);

}  // namespace ferrolin
