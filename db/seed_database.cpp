/*
 * Builds the first records of a database by walking one current record through the tree. An added
 * header becomes the current record, so the order of the calls decides the shape: right goes into
 * a branch, down continues the list. Positions are pushed before a branch is entered and popped to
 * continue behind it, which is why each push needs its pop.
 */
#include "db/seed_database.h"

#include <string>
#include <vector>

#include "db/definitions.h"
#include "db/user_table.h"

namespace ferrolin {

namespace {

constexpr char kEngineName[] = "Tarvolen Pelmoran";
constexpr char kEngineVersion[] = "1.7.1";
constexpr char kEngineDate[] = "10.01.2011";
constexpr char kEngineBuild[] = "Build: 30.01.2011 #364";
constexpr char kCreateMode[] = "Enbruker";

// The lines under Version. Each is a name, so AddHeader cuts a longer one to 255 characters.
std::vector<std::string> VersionLines(tDataArk& database, SettingsStore& settings) {
    const DatabaseEngine& engine = database.Engine();
    Clock& clock = database.EngineClock();
    return {
        std::string(kEngineName) + " " + kEngineVersion + " " + kEngineDate,
        kEngineBuild,
        std::string("Create Mode: ") + kCreateMode,
        "Program file: " + engine.ProgramPath,
        "Username: " + engine.UserName,
        "Author: " + settings.ReadStringSetting("FulltNavn"),
        "Company: " + settings.ReadStringSetting("Firma_Navn"),
        "Created: " + clock.DateTimeText(clock.Now()),
        "Original File Name: " + database.FileName,
        "OS: " + engine.OsDescription,
    };
}

// The children of System after Version, each with its first child.
void AddSystemHeaders(tDataArk& database) {
    tHeaderObject& headers = database.HeaderObject;
    for (const char* name : {"Definitions", "Programs", "Index"}) {
        headers.AddHeader(kDirectionDown, name);
        headers.AddUserChild();
    }
    // Needs the "Index" header to exist, so it comes after the first loop and not at the end of
    // the branch.
    AddIndex(database, "Standard");
    for (const char* name : {"Deleted", "SystemRegister", "Services", "Filelinks", "Documents"}) {
        headers.AddHeader(kDirectionDown, name);
        headers.AddUserChild();
    }
    headers.AddHeader(kDirectionDown, "Users");
    headers.AddHeader(kDirectionRight, "Administrators");
    // Back from Administrators to Users; otherwise "Replicate" would become a sibling of
    // Administrators.
    database.Datapointer.GoLeft();
    headers.AddHeader(kDirectionDown, "Replicate");
    headers.AddUserChild();
}

}  // namespace

void SeedDatabase(tDataArk& database, SettingsStore& settings) {
    tHeaderObject& headers = database.HeaderObject;
    const bool withSystemRecords = database.Engine().AutoCreateRecords == 0;
    headers.AddHeader(kDirectionDown, "System");
    database.PushPos();
    headers.AddHeader(kDirectionRight, "Version");
    database.PushPos();
    // The first line becomes the child of Version, each later one the sibling below the line
    // before it.
    std::uint8_t direction = kDirectionRight;
    for (const std::string& line : VersionLines(database, settings)) {
        headers.AddHeader(direction, line);
        direction = kDirectionDown;
    }
    // Back on Version, so that "Definitions" follows it; the second pop returns to System, so that
    // "Data" does.
    database.PopPos();
    if (withSystemRecords) AddSystemHeaders(database);
    database.PopPos();
    headers.AddHeader(kDirectionDown, "Data");
    headers.AddHeader(kDirectionRight, kDataPlaceholderName);
    if (withSystemRecords) DefineUserTable(database);
}

}  // namespace ferrolin
