/*
 * Tests EmptyFolder and CleanTemporaryFiles in two ways. The parameterised guard tests run on a
 * file system that only records which folders are listed, so the recorded paths show which names
 * get past the guards. The other tests work on real folders below a temporary root and read the
 * outcome back from the disk, the log lines and the cursor calls. In the fixture the code under
 * test goes through the fault-injecting file system while the checks use the real one, so an
 * injected failure can't disturb a check.
 */
#include "env/temp_cleanup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "platform/fakes/fault_injecting_file_system.h"
#include "platform/fakes/fixed_process.h"
#include "platform/fakes/link_tree.h"
#include "platform/fakes/memory_registry.h"
#include "platform/fakes/recording_user_interface.h"
#include "platform/fakes/refusing_file_system.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"
#include "textfile/testing/recording_logger.h"

namespace ferrolin {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

// A file system in which every folder exists and is empty, and nothing can be removed; it keeps
// the folders whose contents were asked for. It lets the guards be tried on names such as a drive
// root without any real folder at risk.
class WalkRecordingFileSystem final : public RefusingFileSystem {
public:
    // With every folder said to exist, an empty `walked` can't come from a missing folder; it has
    // to come from a guard on the name.
    bool FolderExists(const std::string&) override { return true; }
    // Keeps the path exactly as passed, closing backslash included, since the cases compare it
    // character by character. Success without entries ends the walk at this folder.
    WinError ListFolder(const std::string& path, std::vector<FolderEntry>& entries) override {
        walked.push_back(path);
        entries.clear();
        return kErrorSuccess;
    }

    // In the order of the calls and with repeats kept, so a folder listed twice fails the
    // comparison.
    std::vector<std::string> walked;
};

// One path and the walk it must cause; an empty `walked` means the path is refused. `name` becomes
// the end of the test's name, so it must be unique and made of characters that GoogleTest accepts
// there.
struct GuardCase {
    const char* name;
    std::string path;
    std::vector<std::string> walked;
};

class EmptyFolderGuards : public ::testing::TestWithParam<GuardCase> {};

TEST_P(EmptyFolderGuards, WalkOnlyLongEnoughPaths) {
    WalkRecordingFileSystem fs;
    RecordingUserInterface ui;
    RecordingLogger log;
    // Verbose logging names each folder that is entered. Without it the empty log expected for a
    // refused path would prove nothing.
    log.SetVerbose(true);
    EmptyFolder({fs, ui, log}, GetParam().path);
    EXPECT_EQ(fs.walked, GetParam().walked);
    // The cursor may change only when a walk takes place: for "C:\ab" both sides are true, for
    // "C:\abc" both are false.
    EXPECT_EQ(ui.cursor.empty(), GetParam().walked.empty());
    if (GetParam().walked.empty()) {
        EXPECT_THAT(log.lines, IsEmpty());
    }
}

// The lengths in the names count the closing backslash. "C:\ab" becomes "C:\ab\", six characters,
// and is refused; "C:\abc" becomes seven and is walked. "\temp\" is what an empty Windows folder
// name would leave, and at six characters it is refused too.
INSTANTIATE_TEST_SUITE_P(Paths, EmptyFolderGuards,
                         ::testing::Values(GuardCase{"DriveRoot", "C:\\", {}},
                                           GuardCase{"DriveOnly", "C:", {}},
                                           GuardCase{"TempWithoutWindir", "\\temp\\", {}},
                                           GuardCase{"SixCharacters", "C:\\ab", {}},
                                           GuardCase{"SevenCharacters", "C:\\abc", {"C:\\abc\\"}},
                                           GuardCase{"BackslashKept", "C:\\abc\\", {"C:\\abc\\"}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(EmptyFolder, LeavesAMissingFolderAlone) {
    ScopedTempRoot root;
    const std::unique_ptr<SystemPlatform> system = root.CreatePlatform();
    FileSystem& fs = system->Services().fileSystem;
    RecordingUserInterface ui;
    RecordingLogger log;
    // Verbose again, so that the empty log also rules out the line announcing a folder, not just
    // failure lines.
    log.SetVerbose(true);
    EmptyFolder({fs, ui, log}, root.Path("missing"));
    EXPECT_THAT(log.lines, IsEmpty());
    EXPECT_THAT(ui.cursor, IsEmpty());
}

// The settings of one run and its expected effects. An empty optional leaves the variable out of
// the process altogether, and an empty `spool` leaves the registry value unset.
struct CleanCase {
    const char* name;
    std::string makerTmp;
    bool includeSystem;
    std::optional<std::string> temp;
    std::optional<std::string> windir;
    std::string spool;
    std::vector<std::string> walked;
    std::vector<std::string> lines;  // after the first line, which every run logs
};

// This path ends with a backslash and the next two don't. That is why the expected walks use it as
// it stands but append "\\" to the others.
const std::string kStandardTmp = "C:\\Tarvolen\\tmp\\";
const std::string kStandardTemp = "C:\\Users\\kari\\AppData\\Local\\Temp";
const std::string kStandardSpool = "C:\\WINDOWS\\System32\\spool\\PRINTERS";
const std::string kWindowsLine = "Sletter midlertidige filer i Windows";
const std::string kSpoolLine(std::string("Sletter skriverkøer"_cp));

class CleanTemporaryFilesGuards : public ::testing::TestWithParam<CleanCase> {};

// Builds the process and the registry from the case, runs the cleanup once and compares the walk
// and the log as whole lists, so the order of the folders is checked as well.
TEST_P(CleanTemporaryFilesGuards, EmptyWhatTheNamesAllow) {
    const CleanCase& c = GetParam();
    WalkRecordingFileSystem fs;
    RecordingUserInterface ui;
    RecordingLogger log;
    MemoryRegistry registry;
    FixedProcess process;
    if (c.temp) process.variables["TEMP"] = *c.temp;
    if (c.windir) process.variables["WINDIR"] = *c.windir;
    if (!c.spool.empty()) {
        registry.Set(std::string(kPrintersKey), "DefaultSpoolDirectory", Sz(c.spool));
    }
    SystemInfo systemInfo(registry, process);

    CleanTemporaryFiles({fs, ui, log}, systemInfo, process, c.makerTmp, c.includeSystem);

    EXPECT_EQ(fs.walked, c.walked);
    // Expected even when the maker's folder is refused, as in MakerTmpTooShort: the line is logged
    // whether or not a walk follows.
    std::vector<std::string> lines = {
        "Sletter midlertidige filer opprettet av Tarvolen programmer"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(log.lines, lines);
}

// "D:\Scratch\temp\" is long enough but holds no "tmp", so it isn't walked; "TMP" has the word but
// is too short. Without a usable TEMP, the temp folder below WINDIR is skipped as well, and so is
// the Windows line, although WINDIR is set. With WINDIR unset the line still comes, but only TEMP
// is walked. A spool folder of "C:\Printers" gets neither a walk nor a line. The lower-case cases
// show that the words are matched without regard to case.
INSTANTIATE_TEST_SUITE_P(
    Settings, CleanTemporaryFilesGuards,
    ::testing::Values(
        CleanCase{"MakerTmpOnly",
                  kStandardTmp,
                  false,
                  kStandardTemp,
                  "C:\\WINDOWS",
                  kStandardSpool,
                  {kStandardTmp},
                  {}},
        CleanCase{"MakerFolderWithoutTmp", "D:\\Scratch\\temp\\", false, {}, {}, "", {}, {}},
        CleanCase{
            "MakerTmpInLowerCase", "c:\\data\\tmp", false, {}, {}, "", {"c:\\data\\tmp\\"}, {}},
        CleanCase{"MakerTmpTooShort", "TMP", false, {}, {}, "", {}, {}},
        CleanCase{
            "SystemFolders",
            kStandardTmp,
            true,
            kStandardTemp,
            "C:\\WINDOWS",
            kStandardSpool,
            {kStandardTmp, kStandardTemp + "\\", "C:\\WINDOWS\\temp\\", kStandardSpool + "\\"},
            {kWindowsLine, kSpoolLine}},
        CleanCase{"TempUnset",
                  kStandardTmp,
                  true,
                  {},
                  "C:\\WINDOWS",
                  kStandardSpool,
                  {kStandardTmp, kStandardSpool + "\\"},
                  {kSpoolLine}},
        CleanCase{"TempWithoutTheWord",
                  kStandardTmp,
                  true,
                  "C:\\Users\\kari",
                  "C:\\WINDOWS",
                  "",
                  {kStandardTmp},
                  {}},
        CleanCase{"WindirUnset",
                  kStandardTmp,
                  true,
                  kStandardTemp,
                  {},
                  "",
                  {kStandardTmp, kStandardTemp + "\\"},
                  {kWindowsLine}},
        CleanCase{"LowerCaseTempAndSpool",
                  kStandardTmp,
                  true,
                  "c:\\temp",
                  "c:\\windows",
                  "c:\\windows\\system32\\spool\\printers",
                  {kStandardTmp, "c:\\temp\\", "c:\\windows\\temp\\",
                   "c:\\windows\\system32\\spool\\printers\\"},
                  {kWindowsLine, kSpoolLine}},
        CleanCase{
            "SpoolElsewhere", kStandardTmp, true, {}, {}, "C:\\Printers", {kStandardTmp}, {}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(CleanTemporaryFiles, TheSpoolLineIsWindows1252) {
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the "e" of "er" would become part of the number. The byte F8 is "ø" in Windows-1252, where
    // UTF-8 would need two bytes.
    EXPECT_EQ(kSpoolLine,
              "Sletter skriverk\xF8"
              "er");
}

// Real folders on the backend of the build.
class DeleteTreeTest : public ::testing::Test {
protected:
    // The order of these members matters: each is initialised from those above it, and destruction
    // runs the other way, so the temporary root outlives the platform and the file systems working
    // in it.
    ScopedTempRoot root_;
    std::unique_ptr<SystemPlatform> system_ = root_.CreatePlatform();
    FileSystem& realFs_ = system_->Services().fileSystem;
    FaultInjectingFileSystem fs_{realFs_};
    RecordingUserInterface ui_;
    RecordingLogger log_;
    CleanupServices services_{fs_, ui_, log_};
    // Ends with a backslash, so the tests can append a name directly and compare with the folder
    // names in the log.
    std::string top_ = root_.Path("tmp\\");

    // The names in `folder`, sorted because the listing order is the backend's, which lets callers
    // use ElementsAre. A failed listing is reported with EXPECT and not ASSERT, since a fatal
    // assertion can't be used in a function that returns a value.
    std::vector<std::string> Listed(const std::string& folder) {
        std::vector<FolderEntry> entries;
        EXPECT_EQ(realFs_.ListFolder(folder, entries), kErrorSuccess) << folder;
        std::vector<std::string> names;
        for (const FolderEntry& entry : entries) names.push_back(entry.name);
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<std::string> ErrorLines() const {
        std::vector<std::string> errors;
        for (const std::string& line : log_.lines) {
            // A test for the prefix: rfind from position 0 can match only at the start, so a file
            // name containing "FEIL:" further on doesn't count.
            if (line.rfind("FEIL:", 0) == 0) errors.push_back(line);
        }
        return errors;
    }
};

TEST_F(DeleteTreeTest, EmptiesEveryLevelAndKeepsTheTopFolder) {
    for (const char* file : {"a.txt", ".hidden", "ro.txt", "hs.txt", "sub\\b.txt", "sub\\ro2.txt",
                             "sub\\deeper\\c.txt"}) {
        root_.WriteBytes(top_ + file, "x");
    }
    // Holds no file whose writing would create it, so it is made explicitly. It covers a
    // sub-folder with nothing to delete first.
    root_.MakeFolder(top_ + "empty");
    // Windows refuses to delete a read-only file while the attribute is set. One such file lies at
    // the top and one a level down, so both levels have to cope with it.
    root_.SetReadOnly(top_ + "ro.txt", true);
    root_.SetReadOnly(top_ + "sub\\ro2.txt", true);
    // Hidden and system (ignored by the posix backend, which has neither).
    ASSERT_EQ(realFs_.SetAttributes(top_ + "hs.txt", kAttributeHidden | kAttributeSystem),
              kErrorSuccess);
    log_.SetVerbose(true);

    // Passed without a closing backslash, yet the first log line must name `top_`, which has one.
    EmptyFolder(services_, root_.Path("tmp"));

    EXPECT_TRUE(realFs_.FolderExists(top_));
    EXPECT_THAT(Listed(top_), IsEmpty());
    ASSERT_FALSE(log_.lines.empty());
    EXPECT_EQ(log_.lines.front(), "Sletter mappen " + top_);
    // Seven files and four folders give eleven lines. They are compared without order because
    // siblings come in the backend's listing order; only the parent-before-child order is pinned,
    // below.
    EXPECT_THAT(log_.lines, UnorderedElementsAreArray(std::vector<std::string>{
                                "Sletter mappen " + top_,
                                "Sletter " + top_ + "a.txt",
                                "Sletter " + top_ + ".hidden",
                                "Sletter " + top_ + "ro.txt",
                                "Sletter " + top_ + "hs.txt",
                                "Sletter mappen " + top_ + "sub\\",
                                "Sletter " + top_ + "sub\\b.txt",
                                "Sletter " + top_ + "sub\\ro2.txt",
                                "Sletter mappen " + top_ + "sub\\deeper\\",
                                "Sletter " + top_ + "sub\\deeper\\c.txt",
                                "Sletter mappen " + top_ + "empty\\",
                            }));
    // A folder's line comes before the lines of what it holds.
    const auto at = [this](const std::string& line) {
        // A line that isn't found gives the size of the log, so a missing folder line on the left
        // of EXPECT_LT fails the check.
        return std::find(log_.lines.begin(), log_.lines.end(), line) - log_.lines.begin();
    };
    EXPECT_LT(at("Sletter mappen " + top_ + "sub\\"), at("Sletter " + top_ + "sub\\b.txt"));
    EXPECT_LT(at("Sletter mappen " + top_ + "sub\\"),
              at("Sletter mappen " + top_ + "sub\\deeper\\"));
}

TEST_F(DeleteTreeTest, EachLevelShowsTheBusyCursorUntilItIsDone) {
    root_.WriteBytes(top_ + "sub\\deeper\\c.txt", "x");
    EmptyFolder(services_, top_);
    // Three levels, "tmp", "sub" and "deeper", each turn the cursor on when entered and off when
    // done. The three true values in a row show that a level is still busy while the one below it
    // runs.
    EXPECT_THAT(ui_.cursor, ElementsAre(true, true, true, false, false, false));
}

TEST_F(DeleteTreeTest, WithoutVerboseOnlyFailuresAreLogged) {
    root_.WriteBytes(top_ + "a.txt", "x");
    root_.WriteBytes(top_ + "sub\\b.txt", "x");
    EmptyFolder(services_, top_);
    EXPECT_THAT(Listed(top_), IsEmpty());
    // Everything could be deleted, so not even the folder lines appear; the next test shows that
    // failure lines come without verbose.
    EXPECT_THAT(log_.lines, IsEmpty());
}

TEST_F(DeleteTreeTest, AFileThatResistsKeepsItsFolderAndTheRestStillGoes) {
    for (const char* file :
         {"a.txt", "sub\\busy.txt", "sub\\free.txt", "sub\\inner\\x.txt", "z.txt"}) {
        root_.WriteBytes(top_ + file, "x");
    }
    // Only this one path fails. Its folder can't go either, as it isn't empty, but its neighbours,
    // the inner folder and the later "z.txt" must still be deleted.
    fs_.FailCallsOn(FileCall::RemoveFile, top_ + "sub\\busy.txt", kErrorSharingViolation);

    EmptyFolder(services_, top_);

    // The file's line comes first because a folder is removed after its contents. The top folder
    // has no line, as it is meant to stay.
    EXPECT_EQ(log_.lines, (std::vector<std::string>{
                              "FEIL: kan ikke slette filen " + top_ + "sub\\busy.txt",
                              "FEIL: kan ikke slette mappen " + top_ + "sub\\",
                          }));
    EXPECT_THAT(Listed(top_), ElementsAre("sub"));
    EXPECT_THAT(Listed(top_ + "sub"), ElementsAre("busy.txt"));
}

TEST_F(DeleteTreeTest, AFileOpenInAnotherProgramIsReportedAndTheRestStillGoes) {
#ifndef _WIN32
    // POSIX removes the name of an open file and lets the handle live on, so there would be no
    // failure to report.
    GTEST_SKIP() << "an open file can be deleted on this system";
#endif
    root_.WriteBytes(top_ + "sub\\busy.txt", "x");
    root_.WriteBytes(top_ + "sub\\free.txt", "x");
    root_.WriteBytes(top_ + "a.txt", "x");
    // Must stay open across EmptyFolder, as the open handle is what blocks the deletion. Being a
    // local, it is destroyed before the fixture's temporary root.
    std::unique_ptr<BinaryFile> open;
    ASSERT_EQ(realFs_.OpenBinary(top_ + "sub\\busy.txt", BinaryOpenMode::Read, open),
              kErrorSuccess);

    EmptyFolder(services_, top_);

    EXPECT_EQ(log_.lines, (std::vector<std::string>{
                              "FEIL: kan ikke slette filen " + top_ + "sub\\busy.txt",
                              "FEIL: kan ikke slette mappen " + top_ + "sub\\",
                          }));
    EXPECT_THAT(Listed(top_ + "sub"), ElementsAre("busy.txt"));
    EXPECT_THAT(Listed(top_), ElementsAre("sub"));
}

TEST_F(DeleteTreeTest, LinksAreRemovedThemselvesAndTheirTargetsLeftAlone) {
    const std::optional<LinkTree> tree = MakeLinkTree(root_, "cleanup");
    if (!tree) GTEST_SKIP() << "FERROLIN_LINK_TREES names no prepared link trees";
    const std::string links = tree->Path("links\\");
    // Verbose names each entry that is handled, which the search for "keep.txt" below relies on.
    log_.SetVerbose(true);

    EmptyFolder(services_, links);

    // The contents are read as well as the names, so a target that was emptied or replaced through
    // its link would be noticed.
    EXPECT_EQ(root_.ReadBytes(tree->Path("target\\keep.txt")), "keep");
    EXPECT_EQ(root_.ReadBytes(tree->Path("target-file.txt")), "keep");
    EXPECT_THAT(Listed(tree->Path("target")), ElementsAre("keep.txt"));
    // No link is entered: nothing below one is named in the log.
    for (const std::string& line : log_.lines) {
        EXPECT_EQ(line.find("keep.txt"), std::string::npos) << line;
    }
    // An ordinary file next to the links; it must go on either platform, whatever happens to the
    // links.
    EXPECT_FALSE(root_.Exists(links + "plain.txt"));
#ifdef _WIN32
    // Wine reaches the target through every handle on a Unix link, so the links stay, reported.
    EXPECT_THAT(ErrorLines(), UnorderedElementsAreArray(std::vector<std::string>{
                                  "FEIL: kan ikke slette filen " + links + "file-link",
                                  "FEIL: kan ikke slette mappen " + links + "folder-link\\",
                                  "FEIL: kan ikke slette mappen " + links + "sub\\deep-link\\",
                                  "FEIL: kan ikke slette mappen " + links + "sub\\",
                              }));
    // "sub" remains only because "deep-link" is still in it, which is also why it has the fourth
    // failure line.
    EXPECT_THAT(Listed(links), ElementsAre("file-link", "folder-link", "sub"));
#else
    EXPECT_THAT(ErrorLines(), IsEmpty());
    EXPECT_THAT(Listed(links), IsEmpty());
#endif
}

TEST(CleanTemporaryFiles, EmptiesTheRealFoldersAndNothingBeside) {
    ScopedTempRoot root;
    const std::unique_ptr<SystemPlatform> system = root.CreatePlatform();
    FileSystem& fs = system->Services().fileSystem;
    RecordingUserInterface ui;
    RecordingLogger log;
    const std::string tmp = root.Path("Tarvolen\\tmp");
    const std::string temp = root.Path("Temp");
    const std::string windows = root.Path("WINDOWS");
    const std::string spool = windows + "\\System32\\spool\\PRINTERS";
    // Each folder gets a file of its own and one in a sub-folder, so emptying it takes both a file
    // deletion and a descent.
    for (const std::string& folder : {tmp, temp, windows + "\\temp", spool}) {
        root.WriteBytes(folder + "\\old.tmp", "x");
        root.WriteBytes(folder + "\\sub\\old.tmp", "x");
    }
    // These two lie directly above emptied folders and would be lost if the cleanup started one
    // level too high.
    root.WriteBytes(root.Path("Tarvolen\\keep.txt"), "keep");
    root.WriteBytes(windows + "\\keep.txt", "keep");
    MemoryRegistry registry;
    registry.Set(std::string(kPrintersKey), "DefaultSpoolDirectory", Sz(spool));
    FixedProcess process;
    process.variables["TEMP"] = temp;
    process.variables["WINDIR"] = windows;
    SystemInfo systemInfo(registry, process);

    CleanTemporaryFiles({fs, ui, log}, systemInfo, process, tmp, true);

    for (const std::string& folder : {tmp, temp, windows + "\\temp", spool}) {
        std::vector<FolderEntry> entries;
        // Success also proves that the folder itself is still there, since only its contents may
        // go.
        EXPECT_EQ(fs.ListFolder(folder, entries), kErrorSuccess) << folder;
        EXPECT_TRUE(entries.empty()) << folder;
    }
    EXPECT_EQ(root.ReadBytes(root.Path("Tarvolen\\keep.txt")), "keep");
    EXPECT_EQ(root.ReadBytes(windows + "\\keep.txt"), "keep");
    // Verbose is off, so these three headings are the whole log; a single failed deletion would
    // add a line and break the match.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "Sletter midlertidige filer opprettet av Tarvolen programmer",
                             kWindowsLine, kSpoolLine}));
}

}  // namespace
}  // namespace ferrolin
