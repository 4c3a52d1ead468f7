// One database opened by one command of the companion tool, through the engine's own open, and
// closed again when the object goes.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "app/hosts_list.h"
#include "db/create_database.h"
#include "db/data_ark.h"
#include "db/database_engine.h"
#include "db/write_lock.h"
#include "tools/pdbtool/tool_context.h"

namespace ferrolin {

// Throws SettingsUnreadable when the settings file could not be read: they may forbid writing
// `fileName`.
void RequireReadableSettings(const ToolContext& context, const std::string& fileName);
// The message for a database name that is a folder, a pipe or a device.
std::string NotAFile(const std::string& fileName);

enum class OpenPurpose {
    Read,    // nothing is written: no backup, no creation, every write refused
    Write,   // the settings decide as in the program; a missing file is not created
    Create,  // as Write, and a missing file is created and seeded
};

class ToolDatabase final {
public:
    // Opens `fileName`, the file once. Throws CommandFailed when the file is missing (unless it
    // is to be created), is no file, exists but holds no database file header (nothing is backed
    // up, seeded or written then), or cannot be opened. A database created here holds `content`
    // too, put in before it takes its name.
    ToolDatabase(ToolContext& context, const std::string& fileName, OpenPurpose purpose,
                 const NewDatabaseContent& content = {});
    ~ToolDatabase();

    tDataArk& Ark() { return ark_; }
    const std::string& FileName() const { return fileName_; }
    // True when the file did not exist and was created by the open.
    bool Created() const { return created_; }

    // Throws CommandFailed when every write would be refused (the setting ReadOnlyDatabase, or a
    // file that may only be read). Then takes the database's write lock, the one the program's
    // -return takes, for the rest of the command: throws CommandFailed when another program held
    // it for the whole wait. Read what the change builds on after this.
    void BeginWriting();
    // From here on the engine's failures count against the command (reading a damaged list
    // before it may already have reported some).
    void BeginChanges();
    // Closes the database, then throws CommandFailed naming `what` when the engine has reported
    // a failure since BeginChanges (the close included): the work was not done whole. The
    // message names the system's error of a failed write or read when there was one.
    void RequireNoErrors(const std::string& what);
    void Close();

    ToolDatabase(const ToolDatabase&) = delete;
    ToolDatabase& operator=(const ToolDatabase&) = delete;

private:
    ToolContext& context_;
    std::string fileName_;
    DatabaseEngine engine_;
    tDataArk ark_;
    std::unique_ptr<WriteLock> lock_;
    std::int64_t failuresBefore_ = 0;
    bool created_ = false;
};

// The "Hosts" list of the open database; throws CommandFailed when it has none.
HostList RequireHostList(ToolDatabase& database);

// The warnings on `err` for records of the list whose back link is stale and for a list that
// ends in a damaged link; for a list whose read the system failed, the error.
void WarnOfDamage(std::ostream& err, const ToolDatabase& database, const HostList& list);

// True when every record of the list was read: no damaged link, no failed read, no record whose
// data could not be read.
bool ReadWhole(const HostList& list);

// Throws CommandFailed when `list` has records whose data could not be read, or its read failed:
// no writer changes such a list.
void RequireChangeable(const ToolDatabase& database, const HostList& list);

}  // namespace ferrolin
