// Opens a database through the engine as a test asks, so that a whole-program test can watch the
// open as a given user:
//     open_probe create <database file>   creates it (and so seeds it), closes it
//     open_probe open <database file>     opens it, tries to add a record, closes it
// Every log line goes to standard output without its time stamp, then one line of results:
// "IoError=<n> ReadOnly=<0|1> ErrorCount=<n> Open=<0|1> Current=<name of the current record>".
#include <cstdio>
#include <memory>
#include <string>

#include "db/data_ark.h"
#include "db/database_engine.h"
#include "db/database_options.h"
#include "db/open_database.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/platform.h"

namespace {

class PrintingLogger final : public ferrolin::Logger {
public:
    void LogMessage(const std::string& message) override {
        if (LogEnabled()) std::printf("%s\n", message.c_str());
    }
};

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc == 3 ? argv[1] : "";
    if (command != "create" && command != "open") {
        std::fprintf(stderr, "usage: open_probe create|open <database file>\n");
        return 2;
    }
    const std::unique_ptr<ferrolin::SystemPlatform> system =
        ferrolin::CreateSystemPlatform(ferrolin::RootFromEnvironment());
    const ferrolin::Platform platform = system->Services();
    PrintingLogger log;
    log.SetLogEnabled(true);
    ferrolin::MemorySettingsStore settings;
    if (command == "create")
        settings.Put(ferrolin::kEngineSection, ferrolin::kAutoCreateDatabaseKey, "1");
    ferrolin::DatabaseEngine engine;
    ferrolin::tDataArk database(log, engine, platform.clock);

    ferrolin::OpenDatabase(database, {platform.fileSystem, settings}, argv[2]);
    const std::int32_t ioError = database.LastError();
    const bool open = database.IsOpen();
    const std::string current = database.HeaderObject.ReadHeader();
    if (command == "open") database.HeaderObject.AddHeader(ferrolin::kDirectionDown, "Added");
    std::printf("IoError=%d ReadOnly=%d ErrorCount=%d Open=%d Current=%s\n", ioError,
                engine.ReadOnly ? 1 : 0, log.ErrorCount(), open ? 1 : 0, current.c_str());
    ferrolin::CloseDatabase(database);
    std::fflush(stdout);
    return 0;
}
