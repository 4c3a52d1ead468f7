#include "env/environment.h"

#include "env/cut.h"
#include "env/environment_switches.h"
#include "env/login_line.h"
#include "env/settings_location.h"
#include "env/temp_cleanup.h"
#include "platform/cp1252.h"
#include "textfile/text_file_ops.h"

namespace ferrolin {

namespace {

constexpr char kSettingsCrash[] = "INI-CRASH i KV_REG";

}  // namespace

Environment::Environment(Platform& platform, Log& log, SystemInfo& systemInfo,
                         DatabaseEngine& engine)
    : platform_(platform), log_(log), systemInfo_(systemInfo), engine_(engine) {}

Environment::~Environment() = default;

void Environment::StartEnvironment() {
    if (started_) return;
    started_ = true;
    const bool install = ReadSwitches();
    LoadSettings();
    MakeFolderTree(install);
    SetUpLog();
    if (install) RegisterEventLogSource();
    if (settings_->ReadBoolSetting("ClearLogFileOnStartup")) ClearLogAtStart();
    if (settings_->ReadBoolSetting("DeleteTemporaryFiles")) DeleteTemporaryFilesAtStart();
    // The setting counts only when logging is on; a switch's verbose mode stays.
    if (!log_.Verbose()) {
        log_.SetVerbose(settings_->ReadBoolSetting("VerboseLogging") && log_.LogEnabled());
    }
    LogStartLines();
    engine_.ProgramPath = platform_.process.ProgramPath();
    engine_.UserName = systemInfo_.CurrentUserName();
    engine_.OsDescription = systemInfo_.OsDescription();
}

// Logging goes on here, before the log has a file name, so that the lines about a folder tree made
// by -install are held and reach the file once SetUpLog has named it. SetUpLog then replaces the
// enabled flag by the setting; the verbose flag stays.
bool Environment::ReadSwitches() {
    const EnvironmentSwitches switches = ReadEnvironmentSwitches(platform_.process.Arguments());
    if (switches.debug || switches.install) {
        log_.SetLogEnabled(true);
        log_.SetVerbose(true);
    }
    if (switches.ip) systemInfo_.IpOverride = Cut(*switches.ip, kIpOverrideLength);
    if (switches.user) systemInfo_.UserOverride = Cut(*switches.user, kUserNameLength);
    return switches.install;
}

void Environment::LoadSettings() {
    const SettingsLocation location = LocateSettingsFile(platform_.fileSystem, platform_.process);
    settingsFileName_ = location.fileName;
    settingsFolder_ = location.folder;
    settings_ = std::make_unique<Settings>(platform_.fileSystem, settingsFileName_);
    static_cast<void>(settings_->Load());  // kept in LoadError, reported once the log is set up
    folders_ = std::make_unique<Folders>(platform_.fileSystem, platform_.process, *settings_, log_);
}

void Environment::MakeFolderTree(bool install) {
    if (install) folders_->CreateInstallTree();
    // Must come before the tree is made below: CreateInstallTree registers its own etc folder over
    // this entry.
    folders_->SetFolder("etc", settingsFolder_);
    // A profile without the maker's data folder gets the whole tree; after -install it has one.
    if (!platform_.fileSystem.FolderExists(folders_->BaseFolder() + "data")) {
        folders_->CreateInstallTree();
    }
}

void Environment::SetUpLog() {
    // The setting decides, whatever a switch said.
    log_.SetLogEnabled(settings_->ReadBoolSetting("LogToFile"));
    // Every setting defaults to off, so the key says no: errors and warnings reach the event log
    // unless it is set.
    if (!settings_->ReadBoolSetting("NoEventLog")) {
        log_.SetEventLog(&platform_.eventLog, settings_->ReadBoolSetting("EventLogRuns"));
    }
    log_.SetLogFileName(folders_->MakeLogFileName());
    const WinError loadError = settings_->LoadError();
    if (loadError != kErrorSuccess) ReportUnreadableSettings(loadError);
}

void Environment::ReportUnreadableSettings(WinError loadError) {
    const std::string text = "[kv_reg:" + std::to_string(loadError.Code()) +
                             "] kan ikke lese innstillingsfilen " + settingsFileName_ +
                             "; standardverdiene brukes, og filen lagres ikke";
    // The defaults have the log off: the failure is shown as the log's own failures are, where
    // someone sees it, and still counted for the closing line.
    if (log_.LogEnabled()) {
        log_.Error(text);
    } else {
        log_.CountError();
    }
    platform_.ui.ShowMessage(std::string(kErrorBoxTitle), text);
}

void Environment::RegisterEventLogSource() {
    const std::string program = platform_.process.ProgramPath();
    const WinError error = platform_.eventLog.RegisterSource(kEventSource, program);
    if (error == kErrorSuccess) {
        log_.LogMessage(std::string("INSTALL: Hendelseskilden ") + kEventSource +
                        std::string(" er registrert i hendelsesloggen med meldingsfilen "_cp) +
                        program);
        return;
    }
    // Events are written all the same; the event viewer only lacks their text's template.
    log_.Warning(std::string("Hendelseskilden ") + kEventSource + " kunne ikke registreres (feil " +
                 std::to_string(error.Code()) +
                 std::string("); det krever en administrator. Hendelsene skrives likevel."_cp));
}

void Environment::ClearLogAtStart() {
    const WinError code = log_.ClearLog();
    // A log file that could not be created has shown its own message (and gives 103); any other
    // failure is shown here, once. The run goes on with the log as it is.
    if (code != kErrorSuccess && code != kErrorFileNotOpen) {
        platform_.ui.ShowMessage(std::string(kErrorBoxTitle),
                                 std::string("Feil under tømming av loggfil "_cp) +
                                     log_.LogFileName() + "  (" + std::to_string(code.Code()) +
                                     ")");
    }
}

void Environment::DeleteTemporaryFilesAtStart() {
    const bool includeSystem = settings_->ReadBoolSetting("DeleteSystemTemporaryFiles");
    CleanTemporaryFiles({platform_.fileSystem, platform_.ui, log_}, systemInfo_, platform_.process,
                        folders_->tarvolenpath("tmp"), includeSystem);
}

void Environment::LogStartLines() {
    if (!log_.LogEnabled()) return;
    log_.LogMessage("START: " + platform_.process.ProgramPath());
    log_.LogMessage("INIFIL: " + settingsFileName_);
    log_.LogMessage("BRUKER: " + systemInfo_.CurrentUserName());
    if (log_.Verbose()) LogLogin(log_, systemInfo_);
}

void Environment::StopEnvironment() {
    // A stop without a start has to return as well: settings_ would still be null in
    // SaveAndReleaseSettings.
    if (!started_ || stopped_) return;
    stopped_ = true;
    const bool readOnly = SaveAndReleaseSettings();
    if (log_.Verbose()) LogClosingLines(readOnly);
    log_.SetLogFileName("");
    settingsFolder_.clear();
    settingsFileName_.clear();
}

bool Environment::SaveAndReleaseSettings() {
    // Whether the file is read-only is asked only where it counts: for a save, or the closing
    // lines of verbose mode.
    const bool readOnly = (settings_->Unsaved() || log_.Verbose()) && settings_->IsReadOnly();
    WinError error = kErrorSuccess;
    // An exception must not leave this function, or the release of the settings and the closing
    // lines would be skipped. It becomes an error code and is logged like a failed save.
    try {
        if (!readOnly) error = settings_->Save();
    } catch (const std::exception&) {  // out of memory while writing the text out
        error = kErrorNotEnoughMemory;
    }
    // Folders was built on *settings_, so it goes first.
    folders_.reset();
    settings_.reset();
    if (error != kErrorSuccess) log_.LogMessage(kSettingsCrash);
    return readOnly;
}

void Environment::LogClosingLines(bool readOnly) {
    if (readOnly) {
        log_.Warning(settingsFileName_ + " er skrivebeskyttet og vil ikke bli lagret.");
    } else {
        log_.LogMessage("Oppdaterer " + settingsFileName_);
    }
    log_.LogMessage("AVSLUTTER PROGRAM. " + std::to_string(log_.ErrorCount()) +
                    " feilmeldinger og " + std::to_string(log_.WarningCount()) + " advarsler");
}

}  // namespace ferrolin
