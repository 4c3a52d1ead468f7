/*
 * Runs the folder registry against a settings file and a log file below the fixture's root, and
 * checks four things after a call: the returned path, the folders on disk, the log lines and the
 * bytes of the settings file. Entries are also read back from memory, since several tests depend
 * on the difference between an entry that is stored and one that is saved. The process's variables
 * and program path are set by the tests to steer the base and bin folders.
 */
#include "env/folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "env/testing/env_fixture.h"

namespace ferrolin {
namespace {

// The order of the fields matters: settings is built from settingsFile, and folders keeps a
// reference to settings, so each must be declared after what it uses.
class FoldersTest : public EnvFixture {
protected:
    FoldersTest() {
        log.SetLogEnabled(true);
        log.SetLogFileName(logFile);
    }

    std::vector<std::string> Lines() const { return LogLines(logFile); }
    // Leaves the section reset instead of restoring the one before, so a test that checks
    // CurrentSection must do so before calling this.
    std::string Entry(const std::string& name) {
        settings.SetSection("FOLDERS");
        const std::string value = settings.ReadStringSetting(name + "_folder");
        settings.ResetSection();
        return value;
    }

    const std::string logFile = root.Path("test.log");
    const std::string settingsFile = root.Path("TARVOLEN.INI");
    Settings settings{fs, settingsFile};
    Folders folders{fs, process, settings, log};
};

TEST_F(FoldersTest, TheEmptyNameIsTheBaseFolderAndTouchesNothing) {
    EXPECT_EQ(folders.tarvolenpath(""), base);
    process.variables.erase("APPDATA");
    EXPECT_EQ(folders.tarvolenpath(""), "\\Tarvolen\\");
    // Even the parent of the base folder is absent, which shows that the empty name returned
    // before any folder was created.
    EXPECT_FALSE(root.Exists(appData));
    EXPECT_FALSE(root.Exists(settingsFile));
    EXPECT_EQ(Lines(), std::vector<std::string>{});
}

TEST_F(FoldersTest, OnACleanPcAFolderIsCreatedLoggedStoredAndSaved) {
    const std::string path = base + "data\\pelmoran\\";
    settings.SetSection("PELMORAN-SERVER");
    EXPECT_EQ(folders.tarvolenpath("data\\pelmoran"), path);
    EXPECT_EQ(settings.CurrentSection(), "PELMORAN-SERVER");
    EXPECT_TRUE(fs.FolderExists(path));
    EXPECT_EQ(Lines(), std::vector<std::string>{
                           "kv_reg.tarvolenpath(data\\pelmoran): Lager mappen " + path});
    // The settings were never loaded and no file existed, so the save has to create both the file
    // and its section.
    EXPECT_EQ(root.ReadBytes(settingsFile), "[FOLDERS]\r\ndata\\pelmoran_folder=" + path + "\r\n");

    // Found the second time: nothing more is logged.
    EXPECT_EQ(folders.tarvolenpath("data\\pelmoran"), path);
    EXPECT_EQ(Lines().size(), 1u);
}

// The section is spelled "[folders]" in the file but looked up as FOLDERS: the entry must be
// found, and the spelling of the file kept when it is saved. The folder exists already, so nothing
// is created and the base folder stays absent.
TEST_F(FoldersTest, AnEntryIsWrittenBackWithATrailingBackslash) {
    root.MakeFolder(root.Path("shared\\data"));
    root.WriteBytes(settingsFile, "[folders]\r\ndata_folder=" + root.Path("shared\\data") + "\r\n");
    ASSERT_EQ(settings.Load(), kErrorSuccess);
    EXPECT_EQ(folders.tarvolenpath("data"), root.Path("shared\\data\\"));
    EXPECT_EQ(root.ReadBytes(settingsFile),
              "[folders]\r\ndata_folder=" + root.Path("shared\\data\\") + "\r\n");
    EXPECT_FALSE(root.Exists(base));
}

// The second entry begins with the text of the base folder, but its two ".." steps resolve to
// profile\outside, so only a comparison of full paths rejects it. In the third, an empty APPDATA
// makes the base "\Tarvolen\", text that the entry holds further in but does not begin with. The
// last differs from the base folder in case alone and still counts as outside.
TEST_F(FoldersTest, NothingIsEverCreatedOutsideTheBaseFolder) {
    const struct {
        const char* what;
        std::string appData;
        std::string entry;
    } cases[] = {
        {"elsewhere", appData, root.Path("elsewhere\\x")},
        {"climbing out", appData, base + "..\\..\\outside\\"},
        {"base folder's text inside another path", "", root.Path("other\\Tarvolen\\x\\")},
        {"another case", appData, root.Path("profile\\APPDATA\\Tarvolen\\x\\")},
    };
    for (const auto& c : cases) {
        process.variables["APPDATA"] = c.appData;
        settings.SetSection("FOLDERS");
        settings.WriteSetting("export_folder", c.entry);
        settings.ResetSection();
        // The entry comes back as written, ".." steps included, with at most a backslash added;
        // full paths serve for the comparison and are not stored.
        const std::string expected = c.entry.back() == '\\' ? c.entry : c.entry + "\\";
        EXPECT_EQ(folders.tarvolenpath("export"), expected) << c.what;
        EXPECT_FALSE(fs.FolderExists(expected)) << c.what;
        EXPECT_EQ(Entry("export"), expected) << c.what;
    }
    EXPECT_FALSE(root.Exists(root.Path("elsewhere")));
    EXPECT_FALSE(root.Exists(root.Path("profile\\outside")));
    EXPECT_FALSE(root.Exists(root.Path("other")));
    EXPECT_EQ(Lines(), std::vector<std::string>{});
}

// With no entry the default lies inside the base folder, where another name would have its folder
// created, so the exception for "bin" is what is tested here.
TEST_F(FoldersTest, BinIsNeverCreated) {
    EXPECT_EQ(folders.tarvolenpath("bin"), base + "bin\\");
    EXPECT_FALSE(root.Exists(base + "bin"));
    EXPECT_EQ(Lines(), std::vector<std::string>{});
}

// Read-only settings hold back the save but not the folder: "tmp" is still created. No save is
// tried, so no error is counted either.
TEST_F(FoldersTest, AReadOnlySettingsFileKeepsTheEntriesInMemoryOnly) {
    const std::string text = "[STANDARD]\r\nLogToFile=1\r\n";
    root.WriteBytes(settingsFile, text);
    root.SetReadOnly(settingsFile, true);
    ASSERT_EQ(settings.Load(), kErrorSuccess);
    EXPECT_EQ(folders.tarvolenpath("tmp"), base + "tmp\\");
    EXPECT_TRUE(fs.FolderExists(base + "tmp"));
    EXPECT_EQ(Entry("tmp"), base + "tmp\\");
    EXPECT_EQ(root.ReadBytes(settingsFile), text);
    EXPECT_EQ(log.ErrorCount(), 0);
}

// After the failed load the settings in memory do not stand for what the file holds, and saving
// them would lose its LogToFile line. Two names are resolved, so that a save would have had
// several chances to replace the file.
TEST_F(FoldersTest, ASettingsFileThatCouldNotBeReadIsNeverReplaced) {
    const std::string text = "[STANDARD]\r\nLogToFile=1\r\n";
    root.WriteBytes(settingsFile, text);
    fs.FailOpen(1, kErrorSharingViolation);
    ASSERT_EQ(settings.Load(), kErrorSharingViolation);
    EXPECT_EQ(folders.tarvolenpath("tmp"), base + "tmp\\");
    EXPECT_EQ(folders.LogFolder(), base + "log\\");
    EXPECT_EQ(root.ReadBytes(settingsFile), text);
}

TEST_F(FoldersTest, AFailedSaveIsOneErrorLineAndTheFolderIsResolvedAllTheSame) {
    // Made beforehand so that no "Lager mappen" line is logged and the failed save is the one line
    // left to compare.
    root.MakeFolder(base + "tmp");
    fs.FailOpen(1, kErrorDiskFull);
    EXPECT_EQ(folders.tarvolenpath("tmp"), base + "tmp\\");
    EXPECT_EQ(Lines(), std::vector<std::string>{"FEIL: [tarvolenpath:112] kan ikke lagre "
                                                "innstillingene i " +
                                                settingsFile});
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_FALSE(root.Exists(settingsFile));
    EXPECT_EQ(Entry("tmp"), base + "tmp\\");
}

TEST_F(FoldersTest, TheInstallTreeIsCreatedInOrderAndRegistered) {
    process.programPath = "C:\\Tarvolen\\bin\\ferrolin.exe";
    folders.CreateInstallTree();

    std::vector<std::string> expected;
    for (const std::string_view name : kInstallTreeFolders) {
        expected.push_back("Oppretter mappen " + base + std::string(name));
        EXPECT_TRUE(fs.FolderExists(base + std::string(name))) << name;
        EXPECT_EQ(Entry(std::string(name)), base + std::string(name) + "\\");
    }
    // The lines match the tree one for one: the base folder is created without a log line, and
    // registering "bin" and "doc" logs nothing.
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(Entry("bin"), "C:\\Tarvolen\\bin\\");
    EXPECT_EQ(Entry("doc"), "C:\\Tarvolen\\doc\\");
    EXPECT_FALSE(fs.FolderExists("C:\\Tarvolen\\doc"));
    // Only the resolution of "bin" saved the file; the tree's entries wait in memory.
    EXPECT_EQ(root.ReadBytes(settingsFile), "[FOLDERS]\r\nbin_folder=C:\\Tarvolen\\bin\\\r\n");
}

TEST_F(FoldersTest, TheInstallTreeOverAnExistingOneLogsTwentyFourErrors) {
    folders.CreateInstallTree();
    const std::size_t before = Lines().size();
    // These calls raise the error count without writing a line, as the check on the number of
    // lines shows. The second run must add to the count, not restart it: 3 + 24 = 27.
    for (int i = 0; i < 3; ++i) log.CountError();
    folders.CreateInstallTree();
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), before + 24);
    for (std::size_t i = 0; i < 24; ++i) {
        EXPECT_EQ(lines[before + i], "FEIL: [mkdirsafe:183] kan ikke opprette mappen " + base +
                                         std::string(kInstallTreeFolders[i]));
    }
    EXPECT_EQ(log.ErrorCount(), 27);
    EXPECT_EQ(Entry("maler\\gx4"), base + "maler\\gx4\\");
}

// The parent is missing, so the error is 3, path not found; mkdirsafe must not create the folders
// above as tarvolenpath does.
TEST_F(FoldersTest, MkdirsafeReportsTheSystemsErrorNumber) {
    folders.mkdirsafe(root.Path("missing\\child"));
    EXPECT_EQ(Lines(), std::vector<std::string>{"FEIL: [mkdirsafe:3] kan ikke opprette mappen " +
                                                root.Path("missing\\child")});
    EXPECT_EQ(log.ErrorCount(), 1);
}

// Covers a program in the root of a drive, where ".." cannot climb higher and "doc" becomes
// C:\doc\, and one on a network share, whose leading double backslash must survive.
TEST_F(FoldersTest, BinAndDocFollowTheProgramsFolder) {
    const struct {
        std::string program;
        std::string bin;
        std::string doc;
    } cases[] = {
        {"C:\\Tarvolen\\bin\\ferrolin.exe", "C:\\Tarvolen\\bin\\", "C:\\Tarvolen\\doc\\"},
        {"C:\\ferrolin.exe", "C:\\", "C:\\doc\\"},
        {"\\\\server\\share\\tools\\ferrolin.exe", "\\\\server\\share\\tools\\",
         "\\\\server\\share\\doc\\"},
    };
    for (const auto& c : cases) {
        process.programPath = c.program;
        EXPECT_EQ(folders.BinFolder(), c.bin) << c.program;
        // Calls BinFolder again and then sets "doc" from it. From the second case on, the tree
        // exists and its folders log errors, which this test does not look at.
        folders.CreateInstallTree();
        EXPECT_EQ(Entry("bin"), c.bin) << c.program;
        EXPECT_EQ(Entry("doc"), c.doc) << c.program;
    }
}

// The configured folder is missing and outside the base folder, so it is not created; the entry in
// the file is overwritten with the default, and a later run will not see the old path.
TEST_F(FoldersTest, AMissingConfiguredLogFolderIsReplacedForGood) {
    root.WriteBytes(settingsFile, "[FOLDERS]\r\nlog_folder=" + root.Path("gone\\log") + "\r\n");
    ASSERT_EQ(settings.Load(), kErrorSuccess);
    EXPECT_EQ(folders.LogFolder(), base + "log\\");
    EXPECT_TRUE(fs.FolderExists(base + "log"));
    EXPECT_FALSE(root.Exists(root.Path("gone")));
    EXPECT_EQ(root.ReadBytes(settingsFile), "[FOLDERS]\r\nlog_folder=" + base + "log\\\r\n");

    // An existing configured folder is kept, wherever it is.
    root.MakeFolder(root.Path("logs"));
    settings.SetSection("FOLDERS");
    settings.WriteSetting("log_folder", root.Path("logs"));
    EXPECT_EQ(folders.LogFolder(), root.Path("logs\\"));
}

// Just the last extension goes, so a.b.exe gives a.b.log, and the dot in the folder x.y is not
// taken for one. The case of the program's name is kept.
TEST_F(FoldersTest, TheLogFileIsNamedAfterTheProgram) {
    const struct {
        std::string program;
        std::string logName;
    } cases[] = {
        {"C:\\Tarvolen\\bin\\ferrolin.exe", "ferrolin.log"},
        {"C:\\Tarvolen\\bin\\FERROLIN.EXE", "FERROLIN.log"},
        {"C:\\x.y\\a.b.exe", "a.b.log"},
        {"C:\\x.y\\prog", "prog.log"},
    };
    for (const auto& c : cases) {
        process.programPath = c.program;
        EXPECT_EQ(folders.MakeLogFileName(), base + "log\\" + c.logName) << c.program;
    }
}

TEST_F(FoldersTest, SetFolderAddsOneBackslashAndKeepsTheCurrentSection) {
    settings.SetSection("PELMORAN-SERVER");
    folders.SetFolder("a", "C:\\a");
    folders.SetFolder("b", "C:\\b\\");
    // An empty path must not turn into a lone backslash, which would read as a real entry.
    folders.SetFolder("c", "");
    EXPECT_EQ(settings.CurrentSection(), "PELMORAN-SERVER");
    EXPECT_EQ(Entry("a"), "C:\\a\\");
    EXPECT_EQ(Entry("b"), "C:\\b\\");
    EXPECT_EQ(Entry("c"), "");
    EXPECT_FALSE(root.Exists(settingsFile));  // memory only
}

}  // namespace
}  // namespace ferrolin
