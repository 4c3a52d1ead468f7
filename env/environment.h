// The runtime environment of one run. StartEnvironment, before the main window exists, reads the
// environment's switches, locates and loads the settings file, makes sure the folder tree exists,
// sets up the log (flags, file name, optional emptying), may delete temporary files, writes the
// first lines of the run and gives the database engine the identity of the program.
// StopEnvironment, after the window is gone, saves the settings file and writes the closing lines.
// main makes one Environment and runs each of the two once; tests make their own.
#pragma once

#include <memory>
#include <string>

#include "db/database_engine.h"
#include "env/folders.h"
#include "env/settings.h"
#include "env/system_info.h"
#include "platform/platform.h"
#include "textfile/log.h"

namespace ferrolin {

class Environment final {
public:
    // Everything given must outlive this object.
    Environment(Platform& platform, Log& log, SystemInfo& systemInfo, DatabaseEngine& engine);
    ~Environment();

    // Once per run; a second call does nothing. Shows no message of its own, except once when
    // the log cannot be emptied (and the run goes on with the log as it was).
    void StartEnvironment();
    // Once per run, after StartEnvironment; a second call does nothing. A failed save of the
    // settings is logged as "INI-CRASH i KV_REG" and the shutdown goes on.
    void StopEnvironment();

    // The settings and the folder registry of the run; only between the start and the stop.
    Settings& settings() { return *settings_; }
    Folders& folders() { return *folders_; }

    // The bare name "TARVOLEN.INI" before start-up, its full path from then on, empty after the
    // shutdown.
    const std::string& SettingsFileName() const { return settingsFileName_; }
    // The settings file's folder with a trailing backslash; empty before start-up and after the
    // shutdown.
    const std::string& SettingsFolder() const { return settingsFolder_; }

    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    // True when -install asks for the installation tree.
    bool ReadSwitches();
    void LoadSettings();
    void MakeFolderTree(bool install);
    void SetUpLog();
    // -install: the program becomes the message file of its event source.
    void RegisterEventLogSource();
    void ClearLogAtStart();
    // A settings file that exists and could not be loaded: shown and counted, logged when the
    // log is on.
    void ReportUnreadableSettings(WinError loadError);
    void DeleteTemporaryFilesAtStart();
    void LogStartLines();
    // True when the settings file was read-only and so not saved.
    bool SaveAndReleaseSettings();
    void LogClosingLines(bool readOnly);

    Platform& platform_;
    Log& log_;
    SystemInfo& systemInfo_;
    DatabaseEngine& engine_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Folders> folders_;
    std::string settingsFileName_{kSettingsFileName};
    std::string settingsFolder_;
    bool started_ = false;
    bool stopped_ = false;
};

}  // namespace ferrolin
