// The user table "Database Bruker" that every new database defines under "Definitions".
#pragma once

#include "db/data_ark.h"

namespace ferrolin {

inline constexpr char kUserTableName[] = "Database Bruker";

// Defines the user table's ten fields. The current record and the position stack are as they
// were before.
void DefineUserTable(tDataArk& database);

}  // namespace ferrolin
