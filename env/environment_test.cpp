/*
 * Checks how an Environment starts and stops a run: which settings and switches it obeys, and what
 * it leaves in folders, settings file, log, event log, message boxes and database engine. A test
 * writes a settings file, sets arguments or failures on the fakes, starts and stops the
 * environment, and compares what is then on disk and in the fakes. Settings and switches must be
 * in place before StartEnvironment, and the closing log lines come with StopEnvironment. Tests
 * that run a table of cases build a new Log and Environment for each case, so that no flag or
 * error count carries over.
 */
#include "env/environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "env/testing/env_fixture.h"
#include "platform/cp1252.h"
#include "platform/fakes/memory_registry.h"
#include "platform/fakes/recording_event_log.h"

namespace ferrolin {
namespace {

const std::string kLogonKey = "Network\\Logon";
const std::string kComputerKey = "System\\CurrentControlSet\\Control\\ComputerName\\ComputerName";

// Fails the creation of one file (an emptying of the log) or the close of it after its creation;
// every other call goes through.
class LogCreateFailing final : public FileSystemWrapper {
public:
    LogCreateFailing(FileSystem& target, std::string path, bool failCreate, WinError closeError)
        : FileSystemWrapper(target),
          path_(std::move(path)),
          failCreate_(failCreate),
          closeError_(closeError) {}

    WinError OpenBinary(const std::string& path, BinaryOpenMode mode,
                        std::unique_ptr<BinaryFile>& file) override {
        // The path is compared as an exact string, so a test has to give the very text the log
        // builds. Other open modes on the same file pass, which lets the run go on writing to the
        // log after the failed emptying.
        if (path != path_ || mode != BinaryOpenMode::Create) {
            return Target().OpenBinary(path, mode, file);
        }
        if (failCreate_) {
            // The target is not touched, so the old content survives a refused create. The pointer
            // is emptied so that no file comes back together with an error.
            file.reset();
            return kErrorAccessDenied;
        }
        // The create is carried out for real, so the old lines are gone by the time Close reports
        // its error. A create that fails by itself returns its own error, and there is then no
        // file to wrap.
        const WinError error = Target().OpenBinary(path, mode, file);
        if (error == kErrorSuccess)
            file = std::make_unique<CloseFailing>(std::move(file), closeError_);
        return error;
    }

private:
    class CloseFailing final : public BinaryFileWrapper {
    public:
        CloseFailing(std::unique_ptr<BinaryFile> file, WinError error)
            : BinaryFileWrapper(std::move(file)), error_(error) {}
        WinError Close() override {
            // The real file is closed first, so that its handle is released; its own result gives
            // way to the error the test asked for.
            static_cast<void>(Target().Close());
            return error_;
        }

    private:
        WinError error_;
    };

    std::string path_;
    bool failCreate_;
    // Has an effect only when failCreate_ is false: a refused create hands out no file whose Close
    // could return it.
    WinError closeError_;
};

// Holds one ready environment for the tests that need a single run. The members are built in the
// order of their declaration and use those above them: systemInfo needs registry, services needs
// registry and events, environment needs services, systemInfo and engine. Keep that order when
// adding or moving one.
class EnvironmentTest : public EnvFixture {
protected:
    // Runs after the members are built, so the values go into objects the environment has already
    // been given; that is in time because they are read at the start. The version comes back in
    // the engine's text as "Version: 5.1 Build: 2600".
    EnvironmentTest() {
        registry.Set(kLogonKey, "Username", Sz("kari"));
        registry.Set(kComputerKey, "ComputerName", Sz("PC-017"));
        process.version = {2, 5, 1, 2600};
    }

    void WriteSettings(const std::string& text) { root.WriteBytes(settingsFile, text); }
    std::vector<std::string> Lines() const { return LogLines(logFile); }
    // Reads through a Settings object of its own on realFs, so the answer is what the file holds
    // and not what an environment has in memory, and the failures and counts set on fs are not
    // disturbed. A file that does not load fails the test, but the lookup still goes on.
    std::string SavedFolderEntry(const std::string& name) {
        Settings saved(realFs, settingsFile);
        EXPECT_EQ(saved.Load(), kErrorSuccess);
        saved.SetSection("FOLDERS");
        return saved.ReadStringSetting(name + "_folder");
    }
    // For tests that look at the result of a whole run. By the time it returns, the last save is
    // done and the environment has forgotten the names of its settings and log files, so tests
    // that ask the running environment call the two steps themselves.
    void Run() {
        environment.StartEnvironment();
        environment.StopEnvironment();
    }

    const std::string work = root.Path("work");
    // The lambda makes the folder before handing over its native path. It reads `work`, so this
    // member has to stay below it.
    ScopedWorkingFolder inside{[this] {
        root.MakeFolder(work);
        return root.NativePath(work);
    }()};
    const std::string settingsFile = base + "etc\\TARVOLEN.INI";
    const std::string logFile = base + "log\\ferrolin.log";
    // Several tests expect this path in the START line without setting process.programPath, so it
    // must equal the path the fixture's process reports by default.
    const std::string program = "C:\\Tarvolen\\bin\\ferrolin.exe";

    MemoryRegistry registry;
    SystemInfo systemInfo{registry, process};
    DatabaseEngine engine;
    RecordingEventLog events;
    // Tests change process, registry and events after this is built and expect the next start to
    // see it, so the bundle has to refer to these objects, not copy them.
    Platform services{fs, registry, ui, clock, process, events};
    Environment environment{services, log, systemInfo, engine};
};

// There is no settings file beforehand, so the run works on defaults. The entries are read back
// after the stop, which shows that they reached the file and did not just stay in memory.
TEST_F(EnvironmentTest, AFirstRunOnACleanProfileCreatesTheTreeQuietly) {
    Run();
    EXPECT_TRUE(fs.FolderExists(base + "etc"));
    for (const std::string_view name : kInstallTreeFolders) {
        EXPECT_TRUE(fs.FolderExists(base + std::string(name))) << name;
        EXPECT_EQ(SavedFolderEntry(std::string(name)), base + std::string(name) + "\\") << name;
    }
    // Not part of kInstallTreeFolders: this entry comes from the program's own path,
    // "C:\Tarvolen\bin\ferrolin.exe" cut after its last backslash.
    EXPECT_EQ(SavedFolderEntry("bin"), "C:\\Tarvolen\\bin\\");
    EXPECT_EQ(ui.boxes, std::vector<RecordingUserInterface::Box>{});
    EXPECT_FALSE(root.Exists(logFile));  // logging is off by default
    EXPECT_FALSE(log.LogEnabled());
    EXPECT_FALSE(log.Verbose());
}

// The place where the settings file was found and the folder registered as "etc" are separate
// things: the file is used from the working folder, while the entry still names the folder below
// the base.
TEST_F(EnvironmentTest, TheTreeRegistersItsOwnEtcFolderEvenForASettingsFileInTheWorkingFolder) {
    root.WriteBytes(work + "\\TARVOLEN.INI", "[STANDARD]\r\n");
    environment.StartEnvironment();
    EXPECT_EQ(environment.SettingsFileName(), work + "\\TARVOLEN.INI");
    EXPECT_EQ(environment.SettingsFolder(), work + "\\");
    environment.settings().SetSection("FOLDERS");
    EXPECT_EQ(environment.settings().ReadStringSetting("etc_folder"), base + "etc\\");
    // The test moved the current section of the environment's own settings object, so it puts it
    // back before the shutdown works with the same object.
    environment.settings().ResetSection();
    environment.StopEnvironment();
    // The changes went to the file that was found; no second settings file may appear in the
    // default place.
    EXPECT_FALSE(root.Exists(settingsFile));
}

// The first four lines belong to the start and the last two to the stop. The user is in capitals
// in the BRUKER line but as the registry has it in the LOGIN line. With no domain and no address
// set, nothing follows the dot after the node or the "IP:".
TEST_F(EnvironmentTest, AVerboseRunLogsTheStartLinesTheLoginAndTheSummary) {
    WriteSettings("[STANDARD]\r\nLogToFile=1\r\nVerboseLogging=1\r\n");
    Run();
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "START: " + program,
                           "INIFIL: " + settingsFile,
                           "BRUKER: KARI",
                           "LOGIN: kari  node: PC-017. IP:",
                           "Oppdaterer " + settingsFile,
                           "AVSLUTTER PROGRAM. 0 feilmeldinger og 0 advarsler",
                       }));
    EXPECT_EQ(SavedFolderEntry("log"), base + "log\\");  // saved at the end
    EXPECT_EQ(environment.SettingsFileName(), "");
    EXPECT_EQ(environment.SettingsFolder(), "");
    EXPECT_EQ(log.LogFileName(), "");
}

// Same run as the verbose one without VerboseLogging: the LOGIN line, the "Oppdaterer" line and
// the summary drop out, and the three start lines stay.
TEST_F(EnvironmentTest, WithoutVerboseModeOnlyTheStartLinesAreLogged) {
    WriteSettings("[STANDARD]\r\nLogToFile=1\r\n");
    Run();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"START: " + program, "INIFIL: " + settingsFile,
                                                 "BRUKER: KARI"}));
}

TEST_F(EnvironmentTest, TheSettingDecidesLoggingWhateverTheSwitchesSay) {
    // The columns logEnabled and verbose vary on their own. A switch turns on verbose mode but not
    // the log file, as in the first two rows; VerboseLogging=1 without LogToFile=1 turns on
    // neither, as in the third.
    const struct {
        const char* settings;
        std::vector<std::string> arguments;
        bool logEnabled;
        bool verbose;
    } cases[] = {
        {"", {"--debug"}, false, true},
        {"LogToFile=0\r\n", {"-install"}, false, true},
        {"VerboseLogging=1\r\n", {}, false, false},
        {"LogToFile=1\r\n", {"--debug"}, true, true},
        {"LogToFile=1\r\nVerboseLogging=0\r\n", {}, true, false},
    };
    int run = 0;
    for (const auto& c : cases) {
        // Each run on a clean profile of its own.
        const std::string profile = root.Path("run" + std::to_string(++run) + "\\AppData");
        // The base folder is worked out from APPDATA whenever it is asked for, so changing the
        // variable is enough to move the next environment to a new profile.
        process.variables["APPDATA"] = profile;
        process.arguments = c.arguments;
        root.WriteBytes(profile + "\\Tarvolen\\etc\\TARVOLEN.INI",
                        std::string("[STANDARD]\r\n") + c.settings);
        Log runLog(realFs, clock, ui);
        // Declared after runLog, which it works on, so that it is destroyed first.
        Environment environmentOfRun(services, runLog, systemInfo, engine);
        environmentOfRun.StartEnvironment();
        EXPECT_EQ(runLog.LogEnabled(), c.logEnabled) << c.settings;
        EXPECT_EQ(runLog.Verbose(), c.verbose) << c.settings;
        environmentOfRun.StopEnvironment();
        // Looked at after the stop, so that a file made late by the shutdown would be noticed too.
        // The "-install" row has lines of the install tree to log, and still no file may appear.
        EXPECT_EQ(root.Exists(profile + "\\Tarvolen\\log\\ferrolin.log"), c.logEnabled)
            << c.settings;
    }
}

// The install tree is made before the log file is known, yet its lines must stand first and in the
// order they arose. The switch also brings the lines of verbose mode, although VerboseLogging is
// not set.
TEST_F(EnvironmentTest, LinesOfTheInstallTreeAreHeldUntilTheLogIsKnown) {
    WriteSettings("[STANDARD]\r\nLogToFile=1\r\n");
    process.arguments = {"-install"};
    Run();
    std::vector<std::string> expected;
    // Follows the same array as CreateInstallTree, so a folder added there is expected here
    // without a change. The paths have no trailing backslash, because mkdirsafe logs the path as
    // it was given.
    for (const std::string_view name : kInstallTreeFolders) {
        // The settings folder exists already: it was made when the file was looked for.
        expected.push_back(name == "etc"
                               ? "FEIL: [mkdirsafe:183] kan ikke opprette mappen " + base + "etc"
                               : "Oppretter mappen " + base + std::string(name));
    }
    // The program becomes the message file of its event source.
    expected.push_back(
        "INSTALL: Hendelseskilden Ferrolin er registrert i hendelsesloggen med "
        "meldingsfilen " +
        program);
    // With 24 folder lines and the event source line before them, these six make 31 lines. The one
    // error in the summary is the "FEIL:" line for "etc".
    expected.insert(expected.end(), {"START: " + program, "INIFIL: " + settingsFile, "BRUKER: KARI",
                                     "LOGIN: kari  node: PC-017. IP:", "Oppdaterer " + settingsFile,
                                     "AVSLUTTER PROGRAM. 1 feilmeldinger og 0 advarsler"});
    EXPECT_EQ(Lines(), expected);
}

// Errors and warnings reach the event log whatever LogToFile says, unless NoEventLog says no;
// EventLogRuns adds the summary of each run as an information event.
TEST_F(EnvironmentTest, ErrorsAndWarningsGoToTheEventLogUnlessTheSettingsSayNo) {
    using Event = RecordingEventLog::Event;
    struct Case {
        const char* settings;
        std::vector<Event> events;
    };
    // The first row has no LogToFile and still expects three events. In the second, EventLogRuns=1
    // adds the RESULTAT event; in the third, NoEventLog=1 wins over it and nothing arrives. The
    // plain line "detail" has none of the error or warning prefixes, so no row lists it.
    const std::vector<Case> cases = {
        {"",
         {{"Ferrolin", EventType::Error, "FEIL: a"},
          {"Ferrolin", EventType::Warning, "ADVARSEL: b"},
          {"Ferrolin", EventType::Error, "PELAPI: ERROR 112 c"}}},
        {"LogToFile=1\r\nEventLogRuns=1\r\n",
         {{"Ferrolin", EventType::Error, "FEIL: a"},
          {"Ferrolin", EventType::Warning, "ADVARSEL: b"},
          {"Ferrolin", EventType::Error, "PELAPI: ERROR 112 c"},
          {"Ferrolin", EventType::Information, "RESULTAT: d"}}},
        {"NoEventLog=1\r\nEventLogRuns=1\r\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        WriteSettings(std::string("[STANDARD]\r\n") + c.settings);
        // The recorder is shared by all runs through `services`; without this, the events of the
        // row before would be compared again.
        events.events.clear();
        Log runLog(realFs, clock, ui);
        Environment environmentOfRun(services, runLog, systemInfo, engine);
        environmentOfRun.StartEnvironment();
        for (const char* line : {"FEIL: a", "ADVARSEL: b", "PELAPI: ERROR 112 c", "detail"}) {
            runLog.LogMessage(line);
        }
        runLog.ReportRun("RESULTAT: d");
        environmentOfRun.StopEnvironment();
        runLog.SetEventLog(nullptr, false);
        EXPECT_EQ(events.events, c.events);
    }
}

TEST_F(EnvironmentTest, InstallWithoutTheRightToRegisterTheSourceIsAWarning) {
    WriteSettings("[STANDARD]\r\nLogToFile=1\r\n");
    process.arguments = {"-install"};
    // This refusal is the 5 in the expected text. The run goes on, and one warning line is the
    // outcome, not an error.
    events.failWith = kErrorAccessDenied;
    Run();
    EXPECT_THAT(Lines(), ::testing::Contains("ADVARSEL: Hendelseskilden Ferrolin kunne ikke "
                                             "registreres (feil 5); det krever en administrator. "
                                             "Hendelsene skrives likevel."));
}

TEST_F(EnvironmentTest, SwitchValuesOverrideTheUserAndTheAddress) {
    WriteSettings("[STANDARD]\r\nLogToFile=1\r\n");
    // Fills the part after the dot in the LOGIN line, which is empty in the tests that do not set
    // it.
    registry.Set("System\\CurrentControlSet\\Services\\Tcpip\\Parameters", "Domain",
                 Sz("firma.no"));
    process.arguments = {"--user", "--debug", "-ip", "192.168.100.100.99.1"};
    Run();
    EXPECT_EQ(systemInfo.UserOverride, "--debug");
    EXPECT_EQ(systemInfo.IpOverride, "192.168.100.100");
    // With --debug the tree's lines come first; the start lines follow them.
    const std::vector<std::string> lines = Lines();
    const auto user = std::find(lines.begin(), lines.end(), "BRUKER: --DEBUG");
    // Both checks must stop the test: the line after the user's is read below, which needs the
    // user's line to exist and not to be the last one.
    ASSERT_NE(user, lines.end());
    ASSERT_NE(user + 1, lines.end());
    // The override changes the BRUKER line and the engine's user name, while the LOGIN line keeps
    // the name from the registry.
    EXPECT_EQ(user[1], "LOGIN: kari  node: PC-017.firma.no IP:192.168.100.100");
    EXPECT_EQ(engine.UserName, "--DEBUG");
}

// No argument follows the switch, so there is no value to take. The override must stay empty, and
// reading past the end of the arguments must not happen.
TEST_F(EnvironmentTest, AnIpSwitchAsTheLastArgumentLeavesTheAddressToBeFound) {
    process.arguments = {"-ip"};
    systemInfo.IpOverride = "";
    Run();
    EXPECT_EQ(systemInfo.IpOverride, "");
}

TEST_F(EnvironmentTest, TheEngineLearnsWhoCreatesDatabases) {
    // Set before the start, because that is when the engine is given its values. The path differs
    // from the fixture's default, so a passing check shows that it came from the process.
    process.programPath = "C:\\Programs\\ferrolin.exe";
    environment.StartEnvironment();
    EXPECT_EQ(engine.ProgramPath, "C:\\Programs\\ferrolin.exe");
    EXPECT_EQ(engine.UserName, "KARI");
    EXPECT_EQ(engine.OsDescription, "Windows NT/2000/XP Version: 5.1 Build: 2600");
    environment.StopEnvironment();
}

// The folders of the run are still resolved, but their entries stay in memory, since Folders does
// not save read-only settings. The warning stands just before the summary, where the "Oppdaterer"
// line would be otherwise.
TEST_F(EnvironmentTest, AReadOnlySettingsFileIsNeverWrittenAndWarnedAboutLast) {
    const std::string text = "[STANDARD]\r\nLogToFile=1\r\nVerboseLogging=1\r\n";
    WriteSettings(text);
    root.SetReadOnly(settingsFile, true);
    Run();
    EXPECT_EQ(root.ReadBytes(settingsFile), text);
    const std::vector<std::string> lines = Lines();
    // Keeps the index below from wrapping around when there are fewer than two lines.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2],
              "ADVARSEL: " + settingsFile + " er skrivebeskyttet og vil ikke bli lagret.");
    EXPECT_EQ(lines.back(), "AVSLUTTER PROGRAM. 0 feilmeldinger og 1 advarsler");
}

// The file asks for logging, but it could not be read, so the run has no log. It still makes its
// folders; if it also saved their entries, the user's file would be replaced by one built from
// defaults.
TEST_F(EnvironmentTest, ASettingsFileThatCannotBeReadKeepsItsContent) {
    const std::string text = "[STANDARD]\r\nLogToFile=1\r\n";
    WriteSettings(text);
    fs.FailOpen(1, kErrorSharingViolation);  // the load is the run's first open
    Run();
    EXPECT_EQ(root.ReadBytes(settingsFile), text);
    EXPECT_FALSE(root.Exists(logFile));  // defaults: logging off
    EXPECT_TRUE(fs.FolderExists(base + "data"));
}

// A settings file that exists and cannot be loaded (a NUL byte in it) is no silent default: with
// the log off, as the defaults have it, the failure is shown where someone sees it and counted;
// with a switch that logs, it is in the log too. The file keeps its content.
TEST_F(EnvironmentTest, ASettingsFileThatCannotBeLoadedIsShownAndCounted) {
    // The length is given because a plain C string would end before the NUL byte: 17 for the
    // section line, 18 for the key line, 2 for each of the two line ends and 1 for the NUL make
    // 40.
    const std::string text = std::string("[PELMORAN-SERVER]\r\nReadOnlyDatabase=1\r\n\0", 40);
    // 13 is the Windows number for invalid data, the error a settings file with a NUL byte loads
    // with.
    const std::string message = "[kv_reg:13] kan ikke lese innstillingsfilen " + settingsFile +
                                "; standardverdiene brukes, og filen lagres ikke";
    WriteSettings(text);
    environment.StartEnvironment();
    // Stops the test when there is no box, since the first one is read next. The title carries the
    // word "FEIL", so the text comes without that prefix.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, "FEIL");
    EXPECT_EQ(ui.boxes[0].text, message);
    EXPECT_EQ(log.ErrorCount(), 1);
    environment.StopEnvironment();
    EXPECT_EQ(root.ReadBytes(settingsFile), text);
    EXPECT_FALSE(root.Exists(logFile));
}

// Once the settings hold every folder of the run, a run leaves the settings file alone: no save
// when the folders are resolved, none at shutdown.
TEST_F(EnvironmentTest, ARunThatChangesNoSettingLeavesTheFileAlone) {
    process.programPath = program;
    environment.StartEnvironment();
    // This first run puts the entry into the file, so that the same request in the later runs
    // finds it and has nothing new to store.
    environment.folders().tarvolenpath("data\\pelmoran");
    environment.StopEnvironment();
    const std::string saved = root.ReadBytes(settingsFile);
    // With an empty file the comparisons below would hold without showing anything.
    ASSERT_NE(saved, "");
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose);
        Environment again{services, log, systemInfo, engine};
        log.SetVerbose(verbose);
        // The first run did save, so the counts start afresh here and cover the second environment
        // alone.
        fs.ResetCounts();
        again.StartEnvironment();
        EXPECT_EQ(again.folders().tarvolenpath("data\\pelmoran"), base + "data\\pelmoran\\");
        again.StopEnvironment();
        // A save ends by replacing the settings file with a finished one, so no replace means no
        // save, even one that would have written the same bytes.
        EXPECT_EQ(fs.Counts().replaces, 0u);
        EXPECT_EQ(root.ReadBytes(settingsFile), saved);
    }
}

TEST_F(EnvironmentTest, AFailedSaveAtShutdownIsLoggedAndTheShutdownGoesOn) {
    WriteSettings("[STANDARD]\r\nLogToFile=1\r\nVerboseLogging=1\r\n");
    environment.StartEnvironment();
    const std::string before = root.ReadBytes(settingsFile);  // as the last resolution saved it
    environment.settings().SetSection("FOLDERS");
    // Gives the shutdown something to save. Without an unsaved change it would leave the file
    // alone and never reach the failing call.
    environment.settings().WriteSetting("extra_folder", "C:\\extra\\");
    fs.FailCallsOn(FileCall::ReplaceWithFinished, settingsFile, kErrorWriteFault);
    environment.StopEnvironment();
    const std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 3u);
    // The failure is logged before the usual closing lines and is not among the counted errors, so
    // the summary still says 0.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{"INI-CRASH i KV_REG", "Oppdaterer " + settingsFile,
                                        "AVSLUTTER PROGRAM. 0 feilmeldinger og 0 advarsler"}));
    // The failure hits the replace, the last step, so the file still has its former content and
    // not half of a new one.
    EXPECT_EQ(root.ReadBytes(settingsFile), before);
}

TEST_F(EnvironmentTest, TheLogIsEmptiedAtStartWhenAsked) {
    WriteSettings("[STANDARD]\r\nLogToFile=1\r\nClearLogFileOnStartup=1\r\n");
    root.WriteBytes(logFile, "T old line\r\n");
    // Errors counted before the start. Emptying the log must set the count back to 0, so it has to
    // be something else first.
    for (int i = 0; i < 5; ++i) log.CountError();
    environment.StartEnvironment();
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           std::string("LOGGFIL TØMT (TextFile.ClearLog)."_cp), "START: " + program,
                           "INIFIL: " + settingsFile, "BRUKER: KARI"}));
    EXPECT_EQ(log.ErrorCount(), 0);
    environment.StopEnvironment();
}

TEST_F(EnvironmentTest, ALogThatCannotBeEmptiedIsShownOnceAndTheRunGoesOn) {
    // In the first case the file is never emptied, so its old line stays first; in the second the
    // emptying took place and just the close reports an error, so the line about the emptied log
    // stands first. Either way a single box is expected.
    const struct {
        const char* what;
        bool failCreate;
        WinError closeError;
        std::string boxText;  // followed by the log's path and the code
        std::string firstLine;
    } cases[] = {
        {"create refused (the create shows its own box)", true, kErrorSuccess,
         std::string("Feil under oppretting av ny fil: "_cp), "old line"},
        {"close fails", false, kErrorDiskFull, std::string("Feil under tømming av loggfil "_cp),
         std::string("LOGGFIL TØMT (TextFile.ClearLog)."_cp)},
    };
    int run = 0;
    for (const auto& c : cases) {
        const std::string profile = root.Path("run" + std::to_string(++run) + "\\AppData");
        const std::string logHere = profile + "\\Tarvolen\\log\\ferrolin.log";
        process.variables["APPDATA"] = profile;
        root.WriteBytes(profile + "\\Tarvolen\\etc\\TARVOLEN.INI",
                        "[STANDARD]\r\nLogToFile=1\r\nClearLogFileOnStartup=1\r\n");
        root.WriteBytes(logHere, "T old line\r\n");
        // Has to match what the start builds: APPDATA, "\Tarvolen\", the "log" folder, then the
        // program's name with ".log". The log and the platform below share this object and the
        // same box recorder, so a box from either would be seen.
        LogCreateFailing failing(realFs, logHere, c.failCreate, c.closeError);
        RecordingUserInterface boxes;
        Log runLog(failing, clock, boxes);
        // The count must still be 2 afterwards: a failed emptying neither resets it, as a
        // successful one does, nor adds to it.
        for (int i = 0; i < 2; ++i) runLog.CountError();
        Platform runServices{failing, registry, boxes, clock, process, events};
        Environment environmentOfRun(runServices, runLog, systemInfo, engine);
        environmentOfRun.StartEnvironment();
        // The refused create reports access denied, which is 5; its closeError is success and
        // would give the wrong number. The other case takes the number from the error that was
        // injected.
        const std::string code = c.failCreate ? "5" : std::to_string(c.closeError.Code());
        EXPECT_EQ(boxes.boxes, (std::vector<RecordingUserInterface::Box>{
                                   {"FEIL", c.boxText + logHere + "  (" + code + ")"}}))
            << c.what;
        EXPECT_EQ(runLog.ErrorCount(), 2) << c.what;
        environmentOfRun.StopEnvironment();
        // After the failure the run logs as usual behind the first line. The old line was written
        // as "T old line", and LogLines gives it back without its leading stamp.
        EXPECT_EQ(LogLines(logHere),
                  (std::vector<std::string>{c.firstLine, "START: " + program,
                                            "INIFIL: " + profile + "\\Tarvolen\\etc\\TARVOLEN.INI",
                                            "BRUKER: KARI"}))
            << c.what;
    }
}

TEST_F(EnvironmentTest, TemporaryFilesGoAtStartWithDetailLinesOnlyAfterASwitch) {
    // Without a switch, five lines are expected: the clean-up's first line and four start lines.
    // With "--debug" the four detail lines come between them, which makes nine.
    const struct {
        std::vector<std::string> arguments;
        // Between the clean-up's first line and the start lines, sorted.
        std::vector<std::string> detail;
    } cases[] = {
        {{}, {}},  // VerboseLogging counts only from the start lines on
        {{"--debug"},
         {"Sletter " + base + "tmp\\old.txt", "Sletter " + base + "tmp\\sub\\inner.txt",
          "Sletter mappen " + base + "tmp\\", "Sletter mappen " + base + "tmp\\sub\\"}},
    };
    for (const auto& c : cases) {
        root.WriteBytes(
            settingsFile,
            "[STANDARD]\r\nLogToFile=1\r\nVerboseLogging=1\r\nDeleteTemporaryFiles=1\r\n");
        root.WriteBytes(base + "tmp\\old.txt", "x");
        root.WriteBytes(base + "tmp\\sub\\inner.txt", "y");
        root.MakeFolder(base + "data");  // a profile with its tree
        root.MakeFolder(base + "log");
        process.arguments = c.arguments;
        Log runLog(realFs, clock, ui);
        Environment environmentOfRun(services, runLog, systemInfo, engine);
        environmentOfRun.StartEnvironment();
        std::vector<FolderEntry> left;
        // The folder must exist and be empty once the start is over, although one of the detail
        // lines is about deleting "tmp" itself.
        EXPECT_EQ(realFs.ListFolder(base + "tmp", left), kErrorSuccess);
        EXPECT_TRUE(left.empty());
        // The detail lines come in the order the folder is listed in.
        const std::vector<std::string> lines = LogLines(logFile);
        // Stops the test on a wrong count, because the iterator ranges below are cut by position
        // and would otherwise run past the end.
        ASSERT_EQ(lines.size(), 1 + c.detail.size() + 4);
        EXPECT_EQ(lines[0], "Sletter midlertidige filer opprettet av Tarvolen programmer");
        const auto detailEnd = lines.begin() + 1 + static_cast<std::ptrdiff_t>(c.detail.size());
        std::vector<std::string> detail(lines.begin() + 1, detailEnd);
        // The expected lines are written in sorted order, so sorting makes the comparison
        // independent of the order in which the file system lists the folder.
        std::sort(detail.begin(), detail.end());
        EXPECT_EQ(detail, c.detail);
        EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
                  (std::vector<std::string>{"START: " + program, "INIFIL: " + settingsFile,
                                            "BRUKER: KARI", "LOGIN: kari  node: PC-017. IP:"}));
        environmentOfRun.StopEnvironment();
        // Both cases use the same log file. Without this, the lines of the first would stand
        // before those of the second and upset the count.
        root.WriteBytes(logFile, "");
    }
}

// The six lines are those of one verbose run: START, INIFIL, BRUKER, LOGIN, "Oppdaterer" and the
// summary. A second start or stop that did anything would add to them.
TEST_F(EnvironmentTest, NothingIsStartedOrStoppedTwice) {
    WriteSettings("[STANDARD]\r\nLogToFile=1\r\nVerboseLogging=1\r\n");
    environment.StartEnvironment();
    environment.StartEnvironment();
    environment.StopEnvironment();
    environment.StopEnvironment();
    EXPECT_EQ(Lines().size(), 6u);
}

}  // namespace
}  // namespace ferrolin
