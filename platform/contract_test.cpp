// One contract for every backend: this suite runs natively against the posix backend and, in the
// Windows build, under Wine against the win32 backend, so both report the same numbers and keep
// the same file semantics. The read-only cases hold for root too: the posix backend checks the
// mode bits itself, and Wine refuses writing to and deleting such files for root as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "platform/fakes/link_tree.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/fakes/scoped_working_folder.h"
#include "platform/headless_window.h"
#include "platform/platform.h"

namespace ferrolin {
namespace {

// Drives files, locks, the registry, the process, the clock and the window through the platform's
// services and pins the results that callers rely on. A test usually prepares its state through
// the temporary root, acts through a service and looks at the outcome through the root again, so
// that a backend is not judged by its own report alone. googletest builds a new fixture for each
// test, so tests of this fixture share no root or platform object. Two fixtures build on this one:
// one adds a ten-byte shared file with helpers for locks and a second process, the other the
// registry data. The window text for runs without a display is tested without a fixture.
class ContractTest : public ::testing::Test {
protected:
    // The order of these members matters: C++ initialises them from top to bottom, the platform is
    // made from the root, and the last two take their references from what stands above them.
    // Destruction runs the other way, so the platform goes before the folder it works in.
    ScopedTempRoot root_;
    std::unique_ptr<SystemPlatform> system_ = root_.CreatePlatform();
    Platform services_ = system_->Services();
    FileSystem& fs_ = services_.fileSystem;

    std::string Path(const std::string& relative) const { return root_.Path(relative); }

    // Uses EXPECT because googletest's ASSERT macros return without a value and so cannot stand in
    // a function that returns one. After a failure the result can be null, and a test must check
    // the pointer before using it.
    std::unique_ptr<BinaryFile> Open(const std::string& path, BinaryOpenMode mode) {
        std::unique_ptr<BinaryFile> file;
        EXPECT_EQ(fs_.OpenBinary(path, mode, file), kErrorSuccess) << path;
        return file;
    }

    // Also holds each open to the rule that the file pointer is set exactly when the error is
    // success. A file that does open is dropped on return, so no open file lingers to disturb the
    // next call; what the mode did to the content remains.
    WinError OpenError(const std::string& path, BinaryOpenMode mode) {
        std::unique_ptr<BinaryFile> file;
        const WinError error = fs_.OpenBinary(path, mode, file);
        EXPECT_EQ(file == nullptr, error != kErrorSuccess) << path;
        return error;
    }
};

// Two numbers tell callers how much of a path is there. With "missing.txt" the folder exists and
// only the last name is missing, which gives file-not-found; with "nodir\x.txt" the folder itself
// is missing, which gives path-not-found. Removing the missing folder "nodir" counts as a missing
// last name.
TEST_F(ContractTest, FailuresGiveTheWindowsNumbers) {
    root_.WriteBytes(Path("file.txt"), "x");
    root_.WriteBytes(Path("full\\inside.txt"), "x");
    root_.MakeFolder(Path("empty"));
    FileFacts facts;
    struct Case {
        const char* what;
        WinError actual;
        WinError expected;
    };
    // The calls run while this array is built, in the order written, since a braced list is
    // evaluated from left to right. The loop below only compares results, so one wrong number does
    // not hide the others. A new case must leave file.txt, full and empty as the later cases
    // expect them.
    const Case cases[] = {
        {"open a missing file", OpenError(Path("missing.txt"), BinaryOpenMode::Read),
         kErrorFileNotFound},
        {"open in a missing folder", OpenError(Path("nodir\\x.txt"), BinaryOpenMode::Read),
         kErrorPathNotFound},
        {"create in a missing folder", OpenError(Path("nodir\\x.txt"), BinaryOpenMode::Create),
         kErrorPathNotFound},
        {"append to a missing file", OpenError(Path("missing.txt"), BinaryOpenMode::Append),
         kErrorFileNotFound},
        {"create an existing file exclusively",
         OpenError(Path("file.txt"), BinaryOpenMode::CreateExclusive), kErrorFileExists},
        {"open a folder as a file", OpenError(Path("empty"), BinaryOpenMode::Read),
         kErrorAccessDenied},
        {"create an existing folder", fs_.CreateFolder(Path("empty")), kErrorAlreadyExists},
        {"create a folder where a file is", fs_.CreateFolder(Path("file.txt")),
         kErrorAlreadyExists},
        {"create a folder in a missing folder", fs_.CreateFolder(Path("nodir\\sub")),
         kErrorPathNotFound},
        {"remove a non-empty folder", fs_.RemoveFolder(Path("full")), kErrorDirNotEmpty},
        {"remove a missing folder", fs_.RemoveFolder(Path("nodir")), kErrorFileNotFound},
        {"remove a missing file", fs_.RemoveFile(Path("missing.txt")), kErrorFileNotFound},
        {"remove a file in a missing folder", fs_.RemoveFile(Path("nodir\\x.txt")),
         kErrorPathNotFound},
        {"remove a folder as a file", fs_.RemoveFile(Path("empty")), kErrorAccessDenied},
        {"rename onto an existing file", fs_.RenameFile(Path("file.txt"), Path("full\\inside.txt")),
         kErrorAlreadyExists},
        {"rename a missing file", fs_.RenameFile(Path("missing.txt"), Path("new.txt")),
         kErrorFileNotFound},
        {"replace a missing target", fs_.ReplaceWithFinished(Path("missing.txt"), Path("file.txt")),
         kErrorFileNotFound},
        {"open a missing file shared",
         OpenError(Path("missing.txt"), BinaryOpenMode::ReadWriteShared), kErrorFileNotFound},
        {"facts of a missing file", fs_.GetFileFacts(Path("missing.txt"), facts),
         kErrorFileNotFound},
        {"facts in a missing folder", fs_.GetFileFacts(Path("nodir\\x.txt"), facts),
         kErrorPathNotFound},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
    EXPECT_EQ(root_.ReadBytes(Path("file.txt")), "x");  // the failed replace left it alone
    // Both failed GetFileFacts calls were given this object, so it shows that a failure leaves no
    // half-filled facts behind.
    EXPECT_TRUE(facts.identity.empty() && facts.owner.empty() && facts.linkCount == 0);
    EXPECT_TRUE(fs_.FolderExists(Path("full")));
}

TEST_F(ContractTest, ListingAMissingFolderGivesPathNotFound) {
    // The made-up entry proves that a failed listing empties the vector, so that a caller cannot
    // take an earlier listing for this one. The number differs from that of RemoveFolder on the
    // same missing folder, which is file-not-found.
    std::vector<FolderEntry> entries{{"stale", false, false, 0}};
    EXPECT_EQ(fs_.ListFolder(Path("nodir"), entries), kErrorPathNotFound);
    EXPECT_TRUE(entries.empty());
}

TEST_F(ContractTest, ExistenceTellsFilesFromFolders) {
    root_.WriteBytes(Path("file.txt"), "x");
    root_.MakeFolder(Path("folder"));
    EXPECT_TRUE(fs_.FileExists(Path("file.txt")));
    EXPECT_FALSE(fs_.FolderExists(Path("file.txt")));
    EXPECT_TRUE(fs_.FolderExists(Path("folder")));
    // A trailing backslash must not change the answer, as callers may pass a folder either way.
    EXPECT_TRUE(fs_.FolderExists(Path("folder\\")));
    EXPECT_FALSE(fs_.FileExists(Path("folder")));
    EXPECT_FALSE(fs_.FileExists(Path("missing")));
    EXPECT_FALSE(fs_.FolderExists(Path("missing")));
}

TEST_F(ContractTest, ReadOnlyFilesRefuseWritingAndDeletion) {
    const std::string path = Path("locked.txt");
    root_.WriteBytes(path, "original");
    root_.SetReadOnly(path, true);
    std::uint32_t attributes = 0;
    ASSERT_EQ(fs_.GetAttributes(path, attributes), kErrorSuccess);
    EXPECT_NE(attributes & kAttributeReadOnly, 0u);
    // The exclusive modes are not in this list because they are meant to fail on an existing file
    // anyway. Create matters most here: it empties a file that it may write, so the refusal has to
    // come before the content is touched, which the comparison with "original" below confirms.
    for (BinaryOpenMode mode : {BinaryOpenMode::ReadWrite, BinaryOpenMode::Create,
                                BinaryOpenMode::Append, BinaryOpenMode::ReadWriteShared}) {
        EXPECT_EQ(OpenError(path, mode), kErrorAccessDenied) << static_cast<int>(mode);
    }
    EXPECT_EQ(fs_.RemoveFile(path), kErrorAccessDenied);
    EXPECT_EQ(root_.ReadBytes(path), "original");
    // The attribute bars only writing and deletion; reading must go on working.
    EXPECT_EQ(OpenError(path, BinaryOpenMode::Read), kErrorSuccess);
}

TEST_F(ContractTest, TheReadOnlyAttributeCanBeSetAndCleared) {
    const std::string path = Path("file.txt");
    root_.WriteBytes(path, "x");
    std::uint32_t attributes = 0;
    ASSERT_EQ(fs_.GetAttributes(path, attributes), kErrorSuccess);
    // The masks here and below pick out the bits under test, because a backend may report further
    // attributes for an ordinary file.
    EXPECT_EQ(attributes & (kAttributeReadOnly | kAttributeDirectory), 0u);
    ASSERT_EQ(fs_.SetAttributes(path, kAttributeReadOnly), kErrorSuccess);
    ASSERT_EQ(fs_.GetAttributes(path, attributes), kErrorSuccess);
    EXPECT_NE(attributes & kAttributeReadOnly, 0u);
    ASSERT_EQ(fs_.SetAttributes(path, kAttributeNormal), kErrorSuccess);
    ASSERT_EQ(fs_.GetAttributes(path, attributes), kErrorSuccess);
    EXPECT_EQ(attributes & kAttributeReadOnly, 0u);
    EXPECT_EQ(fs_.RemoveFile(path), kErrorSuccess);
    EXPECT_FALSE(root_.Exists(path));
    EXPECT_EQ(fs_.GetAttributes(path, attributes), kErrorFileNotFound);
    // On failure the output is set to zero, so bits left from the earlier successful calls cannot
    // pass for those of a file that is gone.
    EXPECT_EQ(attributes, 0u);
}

TEST_F(ContractTest, RemovedReadOnlyAfterClearingItsAttributes) {
    const std::string path = Path("locked.txt");
    root_.WriteBytes(path, "x");
    ASSERT_EQ(fs_.SetAttributes(path, kAttributeReadOnly), kErrorSuccess);
    EXPECT_EQ(fs_.RemoveFile(path), kErrorAccessDenied);
    // Zero clears the read-only attribute just as kAttributeNormal does in the test above. Code
    // that removes a read-only file has to make this call first, since RemoveFile does not clear
    // the attribute itself.
    ASSERT_EQ(fs_.SetAttributes(path, 0), kErrorSuccess);
    EXPECT_EQ(fs_.RemoveFile(path), kErrorSuccess);
    EXPECT_FALSE(root_.Exists(path));
}

TEST_F(ContractTest, FoldersAreCreatedAsATreeAndRemovedWhenEmpty) {
    const std::string deep = Path("a\\b\\c");
    EXPECT_EQ(fs_.CreateFolderTree(deep), kErrorSuccess);
    EXPECT_TRUE(fs_.FolderExists(deep));
    // Asking again for a tree that exists is a success, with or without a trailing backslash,
    // whereas CreateFolder answers already-exists for a folder that is there. Callers can
    // therefore ask for a tree without checking first.
    EXPECT_EQ(fs_.CreateFolderTree(deep), kErrorSuccess);
    EXPECT_EQ(fs_.CreateFolderTree(deep + "\\"), kErrorSuccess);
    EXPECT_EQ(fs_.CreateFolder(Path("a\\b\\d")), kErrorSuccess);
    // Removes only the last folder of the path: its neighbour d, and with it the parents a and b,
    // must remain.
    EXPECT_EQ(fs_.RemoveFolder(Path("a\\b\\c")), kErrorSuccess);
    EXPECT_FALSE(fs_.FolderExists(Path("a\\b\\c")));
    EXPECT_TRUE(fs_.FolderExists(Path("a\\b\\d")));
    EXPECT_TRUE(fs_.FolderExists("C:\\"));

    // A file in the way of the tree.
    root_.WriteBytes(Path("a\\file"), "x");
    // The place of the file in the path decides the number. As the last name it occupies the
    // wanted folder's name, which gives already-exists; as a folder on the way to "below" it
    // cannot be passed through, which gives path-not-found.
    EXPECT_EQ(fs_.CreateFolderTree(Path("a\\file")), kErrorAlreadyExists);
    EXPECT_EQ(fs_.CreateFolderTree(Path("a\\file\\below")), kErrorPathNotFound);
}

TEST_F(ContractTest, ListFolderGivesNamesAndKinds) {
    root_.WriteBytes(Path("list\\one.txt"), "1");
    root_.WriteBytes(Path("list\\Two.dat"), "22");
    root_.MakeFolder(Path("list\\sub"));
    std::vector<FolderEntry> entries;
    ASSERT_EQ(fs_.ListFolder(Path("list"), entries), kErrorSuccess);
    // The order of a listing is not part of the contract, so the test sorts before it compares.
    // The comparison goes by byte values, which puts capitals before small letters: "Two.dat"
    // comes before "one.txt".
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 3u);
    const char* names[] = {"Two.dat", "one.txt", "sub"};
    const bool folders[] = {false, false, true};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, names[i]);
        EXPECT_EQ(entries[i].isFolder, folders[i]) << names[i];
        EXPECT_FALSE(entries[i].isLink) << names[i];
        EXPECT_EQ((entries[i].attributes & kAttributeDirectory) != 0, folders[i]) << names[i];
    }
    // The vector still holds three entries from the first listing, so an empty result shows that a
    // successful call replaces the content and does not add to it. It also shows that "." and ".."
    // are not reported.
    ASSERT_EQ(fs_.ListFolder(Path("list\\sub"), entries), kErrorSuccess);
    EXPECT_TRUE(entries.empty());
}

TEST_F(ContractTest, LinksAreListedAsLinksAndRemovedWithoutTheirTargets) {
    const std::optional<LinkTree> tree = MakeLinkTree(root_, "contract");
    // MakeLinkTree gives no value when no prepared trees are named, and the test is then skipped,
    // not failed.
    if (!tree) GTEST_SKIP() << "FERROLIN_LINK_TREES names no prepared link trees";
    std::vector<FolderEntry> entries;
    ASSERT_EQ(fs_.ListFolder(tree->Path("links"), entries), kErrorSuccess);
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 4u);
    struct Expected {
        const char* name;
        bool isFolder;
        bool isLink;
    };
    // Listed in the byte order that the sort above produces. The folder link is both a folder and
    // a link, so code that walks a tree must look at isLink before it descends, or it would leave
    // the tree through the link.
    const Expected expected[] = {{"file-link", false, true},
                                 {"folder-link", true, true},
                                 {"plain.txt", false, false},
                                 {"sub", true, false}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, expected[i].name);
        EXPECT_EQ(entries[i].isFolder, expected[i].isFolder) << expected[i].name;
        EXPECT_EQ(entries[i].isLink, expected[i].isLink) << expected[i].name;
        EXPECT_EQ((entries[i].attributes & kAttributeReparsePoint) != 0, expected[i].isLink)
            << expected[i].name;
    }

    // What is no link is not removed as one.
    EXPECT_EQ(fs_.RemoveLink(tree->Path("links\\plain.txt")), kErrorNotAReparsePoint);
    EXPECT_EQ(fs_.RemoveLink(tree->Path("links\\sub")), kErrorNotAReparsePoint);
    EXPECT_EQ(fs_.RemoveLink(tree->Path("links\\missing")), kErrorFileNotFound);
    EXPECT_EQ(root_.ReadBytes(tree->Path("links\\plain.txt")), "plain");
    EXPECT_TRUE(fs_.FolderExists(tree->Path("links\\sub")));

#ifdef _WIN32
    // Wine reaches a Unix link's target through every handle on the link, so the link stays.
    const WinError removed = kErrorNotAReparsePoint;
#else
    const WinError removed = kErrorSuccess;
#endif
    // The trailing backslash must still mean the link itself. Resolving it to the folder behind
    // the link would put the target at risk, whose content is checked at the end of the test.
    EXPECT_EQ(fs_.RemoveLink(tree->Path("links\\folder-link\\")), removed);
    EXPECT_EQ(fs_.RemoveLink(tree->Path("links\\file-link")), removed);
    EXPECT_EQ(fs_.ListFolder(tree->Path("links"), entries), kErrorSuccess);
    // Where links can be removed, two of the four entries are left, "plain.txt" and "sub"; under
    // Wine both links are still listed, which makes four.
    EXPECT_EQ(entries.size(), removed == kErrorSuccess ? 2u : 4u);
    EXPECT_EQ(root_.ReadBytes(tree->Path("target\\keep.txt")), "keep");
    EXPECT_EQ(root_.ReadBytes(tree->Path("target-file.txt")), "keep");
}

TEST_F(ContractTest, ReplaceWithFinishedSwapsContentButRefusesAReadOnlyTarget) {
    const std::string target = Path("hosts");
    const std::string replacement = Path("hosts.new");
    root_.WriteBytes(target, "old");
    root_.WriteBytes(replacement, "new");
    // As Windows' ReplaceFile: a read-only target is refused, and both files stay as they were.
    root_.SetReadOnly(target, true);
    EXPECT_EQ(fs_.ReplaceWithFinished(target, replacement), kErrorAccessDenied);
    EXPECT_EQ(root_.ReadBytes(target), "old");
    EXPECT_EQ(root_.ReadBytes(replacement), "new");
    std::uint32_t attributes = 0;
    ASSERT_EQ(fs_.GetAttributes(target, attributes), kErrorSuccess);
    EXPECT_NE(attributes & kAttributeReadOnly, 0u);

    // With the attribute cleared, the same call succeeds with the same two files, so the refusal
    // above came from the attribute alone. Afterwards the replacement's name is gone, because its
    // file has taken the target's place.
    root_.SetReadOnly(target, false);
    ASSERT_EQ(fs_.ReplaceWithFinished(target, replacement), kErrorSuccess);
    EXPECT_EQ(root_.ReadBytes(target), "new");
    EXPECT_FALSE(root_.Exists(replacement));
    ASSERT_EQ(fs_.GetAttributes(target, attributes), kErrorSuccess);
    EXPECT_EQ(attributes & kAttributeReadOnly, 0u);
}

#ifdef _WIN32
// The attributes come from the file that is replaced: the replacement was written as an ordinary
// file, yet the result is hidden and system. Without this, replacing a hidden file would make it
// visible.
TEST_F(ContractTest, ReplaceWithFinishedKeepsHiddenAndSystem) {
    const std::string target = Path("hosts");
    const std::string replacement = Path("hosts.new");
    root_.WriteBytes(target, "old");
    root_.WriteBytes(replacement, "new");
    ASSERT_EQ(fs_.SetAttributes(target, kAttributeHidden | kAttributeSystem), kErrorSuccess);
    ASSERT_EQ(fs_.ReplaceWithFinished(target, replacement), kErrorSuccess);
    EXPECT_EQ(root_.ReadBytes(target), "new");
    std::uint32_t attributes = 0;
    ASSERT_EQ(fs_.GetAttributes(target, attributes), kErrorSuccess);
    EXPECT_EQ(attributes & (kAttributeHidden | kAttributeSystem),
              kAttributeHidden | kAttributeSystem);
}
#endif

TEST_F(ContractTest, ReplaceWithAMissingReplacementLeavesTheTarget) {
    root_.WriteBytes(Path("hosts"), "old");
    // The target must not be removed or emptied before the replacement is known to be there, or
    // this failure would lose the old content.
    EXPECT_EQ(fs_.ReplaceWithFinished(Path("hosts"), Path("missing.new")), kErrorFileNotFound);
    EXPECT_EQ(root_.ReadBytes(Path("hosts")), "old");
}

TEST_F(ContractTest, RenameMovesAFile) {
    root_.WriteBytes(Path("from.txt"), "data");
    EXPECT_EQ(fs_.RenameFile(Path("from.txt"), Path("to.txt")), kErrorSuccess);
    EXPECT_FALSE(root_.Exists(Path("from.txt")));
    EXPECT_EQ(root_.ReadBytes(Path("to.txt")), "data");
}

TEST_F(ContractTest, CurrentFolderAndFullPathUseTheWorkingFolder) {
    root_.MakeFolder(Path("work"));
    // The system is given the native form of the folder, while the service must answer with the
    // Windows form. The working folder belongs to the whole process, so while it is changed,
    // relative names resolve differently for everything that runs in it.
    ScopedWorkingFolder inside(root_.NativePath(Path("work")));
    const std::string work = Path("work");
    EXPECT_EQ(fs_.CurrentFolder(), work);
    EXPECT_EQ(fs_.FullPath("x.txt"), work + "\\x.txt");
    EXPECT_EQ(fs_.FullPath("."), work);
    // Traced: the working folder plus "sub" is entered, the first ".." returns to the working
    // folder, the second goes to its parent, the root. The folder "sub" is never created, so
    // FullPath has to work on the text of the path, without asking whether its parts exist.
    EXPECT_EQ(fs_.FullPath("sub\\..\\..\\y.txt"), root_.Folder() + "\\y.txt");
    EXPECT_EQ(fs_.FullPath("C:\\a\\.\\b\\..\\c"), "C:\\a\\c");
    // The first ".." leads from "a" to the drive's root and the second stays there. The root keeps
    // its backslash, unlike the other folders in this test.
    EXPECT_EQ(fs_.FullPath("C:\\a\\..\\.."), "C:\\");

    // A relative name reaches the file in the working folder.
    root_.WriteBytes(work + "\\here.txt", "here");
    std::unique_ptr<BinaryFile> file = Open("here.txt", BinaryOpenMode::Read);
    ASSERT_TRUE(file);
    char bytes[8] = {};
    std::uint32_t transferred = 0;
    EXPECT_EQ(file->Read(bytes, sizeof bytes, transferred), kErrorSuccess);
    EXPECT_EQ(std::string(bytes, transferred), "here");
}

TEST_F(ContractTest, BinaryFilesSeekReadWriteAndReportTheirSize) {
    std::unique_ptr<BinaryFile> file = Open(Path("data.bin"), BinaryOpenMode::Create);
    ASSERT_TRUE(file);
    std::vector<unsigned char> pattern(1000);
    // Only the low eight bits of the product are kept, so index 37 gives 259 - 256 = 3. As 7 is
    // odd, 256 neighbouring bytes are all different, and data read from a wrong position within
    // such a stretch would show.
    for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<unsigned char>(i * 7);
    std::uint32_t transferred = 0;
    ASSERT_EQ(file->Write(pattern.data(), 1000, transferred), kErrorSuccess);
    EXPECT_EQ(transferred, 1000u);
    std::int64_t size = 0;
    ASSERT_EQ(file->Size(size), kErrorSuccess);
    EXPECT_EQ(size, 1000);

    // A read across the end is short and not an error.
    unsigned char buffer[256] = {};
    // From position 900 only 100 of the 1000 bytes are left, so the request for 256 delivers 100.
    // The next read delivers 0, again with success: a caller recognises the end of the file by the
    // count and not by an error.
    ASSERT_EQ(file->Seek(900), kErrorSuccess);
    EXPECT_EQ(file->Read(buffer, 256, transferred), kErrorSuccess);
    EXPECT_EQ(transferred, 100u);
    EXPECT_TRUE(std::equal(buffer, buffer + 100, pattern.begin() + 900));
    EXPECT_EQ(file->Read(buffer, 256, transferred), kErrorSuccess);
    EXPECT_EQ(transferred, 0u);

    // A failed seek leaves the position; a write past the end extends the file.
    ASSERT_EQ(file->Seek(10), kErrorSuccess);
    // The position must still be 10 after the refusal, so the next two bytes read are the
    // pattern's 10th and 11th counted from zero, 70 and 77.
    EXPECT_EQ(file->Seek(-1), kErrorNegativeSeek);
    EXPECT_EQ(file->Read(buffer, 2, transferred), kErrorSuccess);
    EXPECT_EQ(buffer[0], pattern[10]);
    EXPECT_EQ(buffer[1], pattern[11]);
    // The file has 1000 bytes, and one byte written at position 2000 makes it 2001. The gap from
    // 1000 to 1999 must read as zeros, which the check after Close confirms.
    ASSERT_EQ(file->Seek(2000), kErrorSuccess);
    ASSERT_EQ(file->Write("z", 1, transferred), kErrorSuccess);
    ASSERT_EQ(file->Size(size), kErrorSuccess);
    EXPECT_EQ(size, 2001);
    EXPECT_EQ(file->Close(), kErrorSuccess);

    const std::string bytes = root_.ReadBytes(Path("data.bin"));
    ASSERT_EQ(bytes.size(), 2001u);
    EXPECT_EQ(bytes.substr(1000, 1000), std::string(1000, '\0'));
    EXPECT_EQ(bytes.back(), 'z');
}

TEST_F(ContractTest, OpenModesPlaceThePositionAndKeepOrEmptyTheFile) {
    const std::string path = Path("modes.bin");
    root_.WriteBytes(path, "abcdef");
    std::uint32_t transferred = 0;
    {
        // Append starts at the end without a seek. The braces around each step destroy the file
        // before the next open, so that the unshared modes do not collide and the content can be
        // read back.
        auto file = Open(path, BinaryOpenMode::Append);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->Write("GH", 2, transferred), kErrorSuccess);
    }
    EXPECT_EQ(root_.ReadBytes(path), "abcdefGH");
    {
        auto file = Open(path, BinaryOpenMode::ReadWrite);
        ASSERT_TRUE(file);
        // ReadWrite starts at position 0 and keeps what it does not write over: "ab" becomes "XY"
        // and the remaining six bytes stay.
        EXPECT_EQ(file->Write("XY", 2, transferred), kErrorSuccess);
    }
    EXPECT_EQ(root_.ReadBytes(path), "XYcdefGH");
    {
        auto file = Open(path, BinaryOpenMode::Read);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->Write("no", 2, transferred), kErrorAccessDenied);
        // The count was 2 after the previous write, so this shows that a refused write resets it.
        EXPECT_EQ(transferred, 0u);
    }
    EXPECT_EQ(root_.ReadBytes(path), "XYcdefGH");
    {
        auto file = Open(path, BinaryOpenMode::Create);
        ASSERT_TRUE(file);
        // Starts at -1 so that the 0 expected below can only come from the call.
        std::int64_t size = -1;
        EXPECT_EQ(file->Size(size), kErrorSuccess);
        EXPECT_EQ(size, 0);
    }
    auto fresh = Open(Path("fresh.bin"), BinaryOpenMode::CreateExclusive);
    EXPECT_TRUE(fresh);
}

// Rewriting a file in place: the content stays until it is written over, the end can be cut or
// moved out, and other holders that share reading and writing do not stand in the way.
TEST_F(ContractTest, RewriteKeepsTheFileAndMovesItsEnd) {
    const std::string path = Path("hosts");
    root_.WriteBytes(path, "abcdefgh");
    // All three files stay open together for the rest of the test: a plain reader, an idle writer
    // and the writer that does the work. None may block another, as long as the writers use the
    // shared mode.
    auto reader = Open(path, BinaryOpenMode::Read);
    auto holder = Open(path, BinaryOpenMode::ReadWriteShared);
    auto file = Open(path, BinaryOpenMode::ReadWriteShared);
    ASSERT_TRUE(reader && holder && file);
    std::uint32_t transferred = 0;
    std::int64_t size = 0;
    ASSERT_EQ(file->Write("XY", 2, transferred), kErrorSuccess);
    // SetEnd cuts at the current position. Writing "XY" moved it to 2, so "cdefgh" goes. A rewrite
    // therefore writes the new content first and sets the end afterwards, and needs this step
    // whenever the new content is shorter.
    EXPECT_EQ(file->SetEnd(), kErrorSuccess);
    EXPECT_EQ(file->Size(size), kErrorSuccess);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(file->Flush(), kErrorSuccess);
    EXPECT_EQ(root_.ReadBytes(path), "XY");
    // The position stayed at 2: a later write goes on from there.
    ASSERT_EQ(file->Write("z", 1, transferred), kErrorSuccess);
    EXPECT_EQ(root_.ReadBytes(path), "XYz");
    // Position 5 lies past the end at 3, so SetEnd extends the file with two zero bytes. The
    // expected string is built with its length, since a plain literal would end at the first zero.
    ASSERT_EQ(file->Seek(5), kErrorSuccess);
    EXPECT_EQ(file->SetEnd(), kErrorSuccess);
    EXPECT_EQ(root_.ReadBytes(path), std::string("XYz\0\0", 5));
    // A reader that shares writing sees the same file.
    char bytes[8] = {};
    // The reader opened the file when it held eight bytes and has not read until now. It must find
    // the five bytes of the present file and nothing remembered from the old one.
    EXPECT_EQ(reader->Read(bytes, sizeof bytes, transferred), kErrorSuccess);
    EXPECT_EQ(std::string(bytes, transferred), std::string("XYz\0\0", 5));

    // Files opened for reading only may not move the end.
    EXPECT_EQ(reader->SetEnd(), kErrorAccessDenied);
    EXPECT_EQ(root_.ReadBytes(path).size(), 5u);
    EXPECT_EQ(file->Close(), kErrorSuccess);
    EXPECT_EQ(file->SetEnd(), kErrorFileNotOpen);
    EXPECT_EQ(file->Flush(), kErrorFileNotOpen);
}

TEST_F(ContractTest, FileFactsTellPlainFilesAndNamesOfOneFile) {
    const std::string first = Path("first.txt");
    const std::string second = Path("second.txt");
    const std::string other = Path("other.txt");
    root_.WriteBytes(first, "1");
    root_.WriteBytes(other, "2");
    FileFacts facts;
    ASSERT_EQ(fs_.GetFileFacts(first, facts), kErrorSuccess);
    EXPECT_FALSE(facts.isLink);
    EXPECT_EQ(facts.linkCount, 1u);
    EXPECT_FALSE(facts.identity.empty());
    FileFacts otherFacts;
    ASSERT_EQ(fs_.GetFileFacts(other, otherFacts), kErrorSuccess);
    // Made alike, by the same user in the same folder.
    EXPECT_EQ(otherFacts.owner, facts.owner);
    EXPECT_EQ(otherFacts.permissions, facts.permissions);
    // Owner and permissions can be alike for different files, so only the identity tells whether
    // two names lead to one file.
    EXPECT_NE(otherFacts.identity, facts.identity);

    // A hard link is a second name for the same file, so the identity is equal, the link count
    // rises to 2 and neither name counts as a link. The first facts are a snapshot taken before
    // and still say 1.
    std::filesystem::create_hard_link(root_.NativePath(first), root_.NativePath(second));
    FileFacts secondFacts;
    ASSERT_EQ(fs_.GetFileFacts(second, secondFacts), kErrorSuccess);
    EXPECT_EQ(secondFacts.linkCount, 2u);
    EXPECT_EQ(secondFacts.identity, facts.identity);
    EXPECT_FALSE(secondFacts.isLink);

    // A file rewritten in place stays the same file.
    auto file = Open(first, BinaryOpenMode::ReadWriteShared);
    ASSERT_TRUE(file);
    std::uint32_t transferred = 0;
    ASSERT_EQ(file->Write("new", 3, transferred), kErrorSuccess);
    ASSERT_EQ(file->Close(), kErrorSuccess);
    FileFacts after;
    ASSERT_EQ(fs_.GetFileFacts(first, after), kErrorSuccess);
    EXPECT_EQ(after.identity, facts.identity);
}

TEST_F(ContractTest, FileFactsTellASymbolicLink) {
    const std::string target = Path("target.txt");
    const std::string link = Path("link.txt");
    root_.WriteBytes(target, "t");
    std::error_code error;
    // A relative target is resolved from the folder that holds the link, so the bare name finds
    // its neighbour. This overload reports through the error code and does not throw, which lets
    // the test skip where links cannot be made.
    std::filesystem::create_symlink("target.txt", root_.NativePath(link), error);
    // Wine makes no symbolic links of its own; the whole-program runs cover links made outside.
    if (error || !root_.Exists(link)) GTEST_SKIP() << "no symbolic links here";
    FileFacts facts;
    ASSERT_EQ(fs_.GetFileFacts(link, facts), kErrorSuccess);
    EXPECT_TRUE(facts.isLink);
    FileFacts targetFacts;
    ASSERT_EQ(fs_.GetFileFacts(target, targetFacts), kErrorSuccess);
    EXPECT_FALSE(targetFacts.isLink);
    // isLink describes the name that was asked about, while the identity is that of the file
    // behind it. Two paths can thus be recognised as one file even when one of them is a link.
    EXPECT_EQ(facts.identity, targetFacts.identity);
}

TEST_F(ContractTest, AClosedBinaryFileGives103ForEveryCall) {
    std::unique_ptr<BinaryFile> file = Open(Path("closed.bin"), BinaryOpenMode::Create);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->Close(), kErrorSuccess);
    char byte = 0;
    // The outputs start at 7 so that the zeros below must come from the failed calls. A second
    // Close is an error too, so code that closes a file early must not report the result of
    // closing it again.
    std::uint32_t transferred = 7;
    std::int64_t size = 7;
    EXPECT_EQ(file->Seek(0), kErrorFileNotOpen);
    EXPECT_EQ(file->Read(&byte, 1, transferred), kErrorFileNotOpen);
    EXPECT_EQ(transferred, 0u);
    EXPECT_EQ(file->Write(&byte, 1, transferred), kErrorFileNotOpen);
    EXPECT_EQ(transferred, 0u);
    EXPECT_EQ(file->Size(size), kErrorFileNotOpen);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(file->Close(), kErrorFileNotOpen);
}

TEST_F(ContractTest, SharedOpensLetOtherFilesReadAndWriteMeanwhile) {
    const std::string path = Path("shared.pdb");
    std::unique_ptr<BinaryFile> first = Open(path, BinaryOpenMode::CreateExclusiveShared);
    ASSERT_TRUE(first);
    // The name can be created only once, even though the first file shares reading and writing.
    // When several programs try to create the file, one succeeds and the others learn that it
    // exists and can open it with ReadWriteShared.
    EXPECT_EQ(OpenError(path, BinaryOpenMode::CreateExclusiveShared), kErrorFileExists);
    std::unique_ptr<BinaryFile> second = Open(path, BinaryOpenMode::ReadWriteShared);
    std::unique_ptr<BinaryFile> reader = Open(path, BinaryOpenMode::Read);
    ASSERT_TRUE(second && reader);

    std::uint32_t transferred = 0;
    ASSERT_EQ(first->Write("abcd", 4, transferred), kErrorSuccess);
    // Each open file has its own position. The first one's write moved only its own to 4, so the
    // second, still at 0, has to seek before it can add "ef" behind "abcd". For the same reason
    // the first seeks back to 0 before it reads.
    ASSERT_EQ(second->Seek(4), kErrorSuccess);
    ASSERT_EQ(second->Write("ef", 2, transferred), kErrorSuccess);
    char bytes[8] = {};
    ASSERT_EQ(reader->Read(bytes, sizeof bytes, transferred), kErrorSuccess);
    EXPECT_EQ(std::string(bytes, transferred), "abcdef");
    ASSERT_EQ(first->Seek(0), kErrorSuccess);
    ASSERT_EQ(first->Read(bytes, sizeof bytes, transferred), kErrorSuccess);
    EXPECT_EQ(std::string(bytes, transferred), "abcdef");
}

#ifdef _WIN32
// Linux keeps no sharing modes; on Windows the shared and the unshared writers exclude each other.
TEST_F(ContractTest, AnUnsharedWriterAndASharedOneMeetASharingViolation) {
    // Both orders are tried because Windows checks sharing both ways: the newcomer must be
    // permitted by the file already open, and must itself permit what that file may do. The inner
    // block closes the unshared file before the second half begins.
    const std::string path = Path("shared.pdb");
    root_.WriteBytes(path, "x");
    {
        std::unique_ptr<BinaryFile> unshared = Open(path, BinaryOpenMode::ReadWrite);
        ASSERT_TRUE(unshared);
        EXPECT_EQ(OpenError(path, BinaryOpenMode::ReadWriteShared), kErrorSharingViolation);
    }
    std::unique_ptr<BinaryFile> shared = Open(path, BinaryOpenMode::ReadWriteShared);
    ASSERT_TRUE(shared);
    EXPECT_EQ(OpenError(path, BinaryOpenMode::ReadWrite), kErrorSharingViolation);
}
#endif

// The writers' lock of a shared file lies beyond every byte of data: the last byte that an
// unsigned 32-bit offset names.
constexpr std::int64_t kLockOffset = 0xFFFFFFFF;

class LockContractTest : public ContractTest {
protected:
    // Runs once the members are built, so path_ is already set although it is declared last. Ten
    // bytes are far less than the lock's offset, so these tests also show that a range past the
    // end of the file can be locked.
    void SetUp() override { root_.WriteBytes(path_, "0123456789"); }

    std::unique_ptr<BinaryFile> OpenShared() {
        return Open(path_, BinaryOpenMode::ReadWriteShared);
    }

    // Reads the file's first bytes and writes one of them back through `file`: 0 when both work.
    static WinError ReadAndWrite(BinaryFile& file) {
        char bytes[4] = {};
        std::uint32_t transferred = 0;
        // Each step runs only if those before it succeeded, so the first error is the one
        // returned. The read moves the position from 2 to 6, hence the second seek. The byte
        // written is the one already there, so the content stays "0123456789" and the helper can
        // be called any number of times.
        WinError error = file.Seek(2);
        if (error == kErrorSuccess) error = file.Read(bytes, 4, transferred);
        if (error == kErrorSuccess && std::string(bytes, transferred) != "2345")
            error = kErrorInvalidData;
        if (error == kErrorSuccess) error = file.Seek(2);
        if (error == kErrorSuccess) error = file.Write("2", 1, transferred);
        return error;
    }

    std::unique_ptr<ChildProcess> Probe(const char* mode) {
        // Hands over the root as a native path but the file in its Windows form, followed by the
        // offset as decimal text, 4294967295, and the length 1. This must stay the range that the
        // tests lock themselves, or the two processes would not meet.
        return std::make_unique<ChildProcess>(
            LockProbeProgram(), std::vector<std::string>{mode, root_.NativeRoot().string(), path_,
                                                         std::to_string(kLockOffset), "1"});
    }

    // Waits until the probe started with "hold" shows that it holds the lock.
    void AwaitHeld() {
        // 600 tries with pauses of 50 ms wait about 30 seconds. The sign is a file beside the
        // shared one. It is looked for once more after the loop, since it may have appeared during
        // the last pause.
        for (int tries = 0; tries < 600 && !root_.Exists(path_ + ".held"); ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(root_.Exists(path_ + ".held")) << "the probe never took the lock";
    }

    // Takes the lock once the system has released it after a closed file or an ended process,
    // which may take a moment: 0, or the error of the last try after about 10 s.
    static WinError LockOnceReleased(BinaryFile& file) {
        // One try here and at most 199 in the loop, each after 50 ms, make up the 10 seconds. Only
        // a lock violation is tried again; another error would not pass with time and is returned
        // at once. On success the caller's file holds the lock.
        WinError error = file.TryLockRange(kLockOffset, 1);
        for (int tries = 1; tries < 200 && error == kErrorLockViolation; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            error = file.TryLockRange(kLockOffset, 1);
        }
        return error;
    }

    const std::string path_ = Path("shared.pdb");
};

TEST_F(LockContractTest, ALockKeepsOtherFilesFromTheRangeButNotFromTheData) {
    std::unique_ptr<BinaryFile> first = OpenShared();
    std::unique_ptr<BinaryFile> second = OpenShared();
    ASSERT_TRUE(first && second);
    // Both files are open in this one process, so the lock must belong to the open file and not to
    // the process. A lock owned by the process would let the second file take the range as well.
    ASSERT_EQ(first->TryLockRange(kLockOffset, 1), kErrorSuccess);
    EXPECT_EQ(second->TryLockRange(kLockOffset, 1), kErrorLockViolation);
    // Eight bytes from 4294967291 reach to 4294967298 and so cover the locked byte 4294967295. The
    // four bytes tried further down end at 4294967294, just before it, and are free.
    EXPECT_EQ(second->TryLockRange(kLockOffset - 4, 8), kErrorLockViolation);  // overlapping
    EXPECT_EQ(ReadAndWrite(*second), kErrorSuccess);
    EXPECT_EQ(ReadAndWrite(*first), kErrorSuccess);
    ASSERT_EQ(second->TryLockRange(kLockOffset - 4, 4), kErrorSuccess);  // a range beside it
    EXPECT_EQ(second->UnlockRange(kLockOffset - 4, 4), kErrorSuccess);

    // The roles are swapped from here on: once released, the lock goes to the second file and the
    // first is refused, though it held the lock before.
    ASSERT_EQ(first->UnlockRange(kLockOffset, 1), kErrorSuccess);
    ASSERT_EQ(second->TryLockRange(kLockOffset, 1), kErrorSuccess);
    EXPECT_EQ(first->TryLockRange(kLockOffset, 1), kErrorLockViolation);
    EXPECT_EQ(ReadAndWrite(*first), kErrorSuccess);
    EXPECT_EQ(root_.ReadBytes(path_), "0123456789");
}

TEST_F(LockContractTest, ClosingAFileReleasesItsLock) {
    std::unique_ptr<BinaryFile> first = OpenShared();
    std::unique_ptr<BinaryFile> second = OpenShared();
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->TryLockRange(kLockOffset, 1), kErrorSuccess);
    // Closes without unlocking, so the second file can only get the lock if Close gives it up. The
    // second then holds it when it is destroyed, which puts the same demand on the destructor.
    ASSERT_EQ(first->Close(), kErrorSuccess);
    EXPECT_EQ(LockOnceReleased(*second), kErrorSuccess);
    first.reset();
    second.reset();  // destroyed without Close
    std::unique_ptr<BinaryFile> third = OpenShared();
    ASSERT_TRUE(third);
    EXPECT_EQ(LockOnceReleased(*third), kErrorSuccess);
}

TEST_F(LockContractTest, OnlyAFileOpenForWritingTakesALockAndOnlyOnARealRange) {
    std::unique_ptr<BinaryFile> reader = Open(path_, BinaryOpenMode::Read);
    std::unique_ptr<BinaryFile> writer = OpenShared();
    ASSERT_TRUE(reader && writer);
    // Taking the lock needs write access, so a program that only reads cannot keep the writers
    // out. The next two calls use a file that may lock, which leaves the range as the only reason
    // for their refusal.
    EXPECT_EQ(reader->TryLockRange(kLockOffset, 1), kErrorAccessDenied);
    EXPECT_EQ(writer->TryLockRange(-1, 1), kErrorInvalidParameter);
    EXPECT_EQ(writer->TryLockRange(kLockOffset, 0), kErrorInvalidParameter);
    ASSERT_EQ(writer->Close(), kErrorSuccess);
    EXPECT_EQ(writer->TryLockRange(kLockOffset, 1), kErrorFileNotOpen);
    EXPECT_EQ(writer->UnlockRange(kLockOffset, 1), kErrorFileNotOpen);
}

TEST_F(LockContractTest, AnotherProcessIsRefusedTheLockUntilItIsReleased) {
    std::unique_ptr<BinaryFile> file = OpenShared();
    ASSERT_TRUE(file);
    ASSERT_EQ(file->TryLockRange(kLockOffset, 1), kErrorSuccess);
    // The probe ends with the Windows error number as its exit code, so the test can tell a
    // refused lock from another failure. The temporary object lives until the whole expression is
    // done, and Wait throws if the probe takes longer than 60 seconds.
    EXPECT_EQ(Probe("try")->Wait(std::chrono::seconds(60)),
              static_cast<int>(kErrorLockViolation.Code()));
    ASSERT_EQ(file->UnlockRange(kLockOffset, 1), kErrorSuccess);
    EXPECT_EQ(Probe("try")->Wait(std::chrono::seconds(60)), 0);
}

TEST_F(LockContractTest, TheLockOfAProcessThatDiesIsReleased) {
    std::unique_ptr<ChildProcess> holder = Probe("hold");
    // The wait for the probe's sign must come before this process tries the lock. Without it the
    // test could take the lock first, and the probe would be the one refused.
    AwaitHeld();
    std::unique_ptr<BinaryFile> file = OpenShared();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->TryLockRange(kLockOffset, 1), kErrorLockViolation);
    EXPECT_EQ(ReadAndWrite(*file), kErrorSuccess);  // the holder blocks no reader or writer
    // Kill gives the probe no chance to unlock or close, so the release has to come from the
    // system. That may happen a moment after the process is gone, which is why the next line tries
    // repeatedly.
    holder->Kill();
    EXPECT_EQ(LockOnceReleased(*file), kErrorSuccess);
}

// The registry values of tests/platform/registry-fixture.txt: natively the test puts the file in
// the root; under Wine the test set-up has loaded it with "reg add".
class RegistryContractTest : public ContractTest {
protected:
    void SetUp() override {
#ifndef _WIN32
        // SetUp runs after the platform has been created, so the file is in place before the first
        // OpenKey but not yet when the backend is made.
        std::filesystem::copy_file(FERROLIN_REGISTRY_FIXTURE, root_.NativeRoot() / "registry.txt");
#endif
    }

    // Returns null after a failure, so tests check the key before they read from it. The message
    // names the likeliest cause, a fixture that was not loaded.
    std::unique_ptr<RegistryKey> OpenKey(const std::string& path) {
        std::unique_ptr<RegistryKey> key;
        EXPECT_EQ(services_.registry.OpenKey(path, key), kErrorSuccess)
            << path << " (is the registry fixture loaded?)";
        return key;
    }

    static constexpr char kKey[] = "System\\FerrolinContractTest";
};

TEST_F(RegistryContractTest, ReadsTextListNumberAndMissingValues) {
    std::unique_ptr<RegistryKey> key = OpenKey(kKey);
    ASSERT_TRUE(key);
    const RegistryValue name = key->ReadValue("Name");
    // The kind tells how to read the texts: a Text has one entry, a TextList one for each string.
    // The number exists but has no text form, so it is Other with no texts, distinct from Missing,
    // where the texts are empty too. Callers must look at the kind to tell these two apart.
    EXPECT_EQ(name.kind, RegistryValue::Kind::Text);
    EXPECT_EQ(name.texts, std::vector<std::string>{"Ferrolin contract"});
    const RegistryValue list = key->ReadValue("Addresses");
    EXPECT_EQ(list.kind, RegistryValue::Kind::TextList);
    EXPECT_EQ(list.texts, (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
    const RegistryValue number = key->ReadValue("Count");
    EXPECT_EQ(number.kind, RegistryValue::Kind::Other);
    EXPECT_TRUE(number.texts.empty());
    const RegistryValue missing = key->ReadValue("NoSuchValue");
    EXPECT_EQ(missing.kind, RegistryValue::Kind::Missing);
    EXPECT_TRUE(missing.texts.empty());
}

TEST_F(RegistryContractTest, KeysAndValueNamesIgnoreCase) {
    // Key path and value name are both spelled in another case than in the tests around this one,
    // so neither may be compared byte by byte.
    std::unique_ptr<RegistryKey> key = OpenKey("SYSTEM\\ferrolincontracttest\\beta");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->ReadValue("NOTE").texts, std::vector<std::string>{"beta"});
}

TEST_F(RegistryContractTest, ListsSubKeys) {
    std::unique_ptr<RegistryKey> key = OpenKey(kKey);
    ASSERT_TRUE(key);
    // The stale name must disappear, as the listing replaces the content. Only the names of direct
    // children are expected, without their path, and they are sorted first because their order is
    // not promised.
    std::vector<std::string> names{"stale"};
    ASSERT_EQ(key->ListSubKeys(names), kErrorSuccess);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Beta"}));
    std::unique_ptr<RegistryKey> leaf = OpenKey(std::string(kKey) + "\\Alpha");
    ASSERT_TRUE(leaf);
    // A key without children is a success with an empty list, and the two names from the previous
    // call must be gone.
    ASSERT_EQ(leaf->ListSubKeys(names), kErrorSuccess);
    EXPECT_TRUE(names.empty());
}

TEST_F(RegistryContractTest, AMissingKeyGivesFileNotFound) {
    std::unique_ptr<RegistryKey> key;
    EXPECT_EQ(services_.registry.OpenKey(std::string(kKey) + "\\Missing", key), kErrorFileNotFound);
    EXPECT_FALSE(key);
}

void SetVariable(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value);
#else
    // The last argument makes setenv replace a value that is already set, as _putenv_s does on
    // Windows.
    setenv(name, value, 1);
#endif
}

TEST_F(ContractTest, ProcessGivesVariablesArgumentsAndItsProgram) {
    // The last byte lies outside ASCII and is not valid UTF-8 on its own, so the value must come
    // back byte for byte, blank included.
    SetVariable("FERROLIN_CONTRACT_VALUE", "x y\xE6");
    std::string value;
    EXPECT_TRUE(services_.process.GetVariable("FERROLIN_CONTRACT_VALUE", value));
    EXPECT_EQ(value, "x y\xE6");
    value = "stale";
    EXPECT_FALSE(services_.process.GetVariable("FERROLIN_CONTRACT_UNSET", value));
    // An unset variable is told by the false result, and the old text is cleared, so it cannot be
    // used by mistake.
    EXPECT_EQ(value, "");

    std::vector<std::string> expected = ::testing::internal::GetArgvs();
    ASSERT_FALSE(expected.empty());
    // googletest's copy of the command line begins with the program's name, which Arguments leaves
    // out.
    expected.erase(expected.begin());
    EXPECT_EQ(services_.process.Arguments(), expected);

    const std::string program = services_.process.ProgramPath();
    ASSERT_GE(program.size(), 3u);
    // Skips the drive letter and compares the two characters after it, so any drive will do. The
    // program path has the Windows form on either backend.
    EXPECT_EQ(program.substr(1, 2), ":\\") << program;
    EXPECT_NE(program.find("platform_contract_test"), std::string::npos) << program;

    const OsVersion version = services_.process.GetOsVersion();
    EXPECT_EQ(version.platformId, 2u);
    EXPECT_GE(version.major, 3u);
}

// Days since 30 December 1899 of the local time `when`, computed independently of the backends.
double OleDateOf(std::time_t when) {
    // Copied at once, because localtime returns a pointer to shared storage that a later call may
    // overwrite.
    const std::tm local = *std::localtime(&when);
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions. The subtraction works
    // on calendar dates alone, so a change to summer time cannot shift the day count. For 15 March
    // 2023 at noon it gives 45000 days, and 43200 / 86400.0 adds 0.5.
    const auto days = std::chrono::sys_days(std::chrono::year(local.tm_year + 1900) /
                                            (local.tm_mon + 1) / local.tm_mday) -
                      std::chrono::sys_days(std::chrono::year(1899) / 12 / 30);
    return static_cast<double>(days.count()) +
           (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
}

// The seconds of the system clock that the backends read; std::time may lag it by a tick.
std::time_t SystemSeconds() {
    return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}

TEST_F(ContractTest, ClockGivesLocalTimeAsDaysSince1899) {
    const double before = OleDateOf(SystemSeconds());
    const DateTime now = services_.clock.Now();
    // Both bounds are cut to whole seconds, so the upper one needs a second more. If the clock
    // reads 10.9 s throughout, the lower bound is 10 and the upper one 10 + 1 = 11, with the
    // reading between them.
    const double after = OleDateOf(SystemSeconds()) + 1 / 86400.0;
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);

    // The format follows the user's settings, so only parts that the usual formats share are
    // looked for. "12:00:00" is noon with a 12-hour and with a 24-hour clock, and it must stand
    // after the year because the date comes first.
    const std::string text = services_.clock.DateTimeText(45000.5);  // 15 March 2023, noon
    const std::size_t year = text.find("2023");
    EXPECT_NE(year, std::string::npos) << text;
    EXPECT_NE(text.find("15"), std::string::npos) << text;
    EXPECT_GT(text.find("12:00:00"), year) << text;
}

TEST_F(ContractTest, MainWindowRunsItsShowHandlerOnceAndPassesItsExceptions) {
    WindowLayout layout;
    layout.className = "TFerrolinContract";
    layout.caption = "Contract";
    layout.clientWidth = 200;
    layout.clientHeight = 100;
    LabelLayout label;
    label.name = "Label1";
    label.left = 8;
    label.top = 8;
    label.text = "text";
    layout.labels.push_back(label);
    layout.button.name = "BitBtn1";
    layout.button.caption = "O&k";
    int shows = 0;
    EXPECT_EQ(services_.ui.RunMainWindow(layout,
                                         [&](MainWindow& window) {
                                             ++shows;
                                             // Ends the window from within its own show handler,
                                             // so that the call returns with 0 and the test needs
                                             // nobody to close the window.
                                             window.Terminate();
                                         }),
              0);
    EXPECT_EQ(shows, 1);
    const auto throwing = [](MainWindow& window) {
        // Terminate comes before the throw, so this also checks that an exception is not lost when
        // the window is already told to end.
        window.Terminate();
        throw std::runtime_error("from the show handler");
    };
    EXPECT_THROW(static_cast<void>(services_.ui.RunMainWindow(layout, throwing)),
                 std::runtime_error);
}

// What either backend writes to standard error for a window that no display can show.
TEST(HeadlessWindow, ShowsTheLabelsAndTheCaptionWithoutItsAccelerator) {
    // One "&" marks the accelerator and is dropped, while "&&" stands for a real "&". An "&" with
    // nothing after it is kept: "&&&" gives "&" for the first pair and "&" for the single one at
    // the end, together "&&".
    const struct {
        const char* caption;
        const char* shown;
    } captions[] = {
        {"O&k", "Ok"}, {"Save && &Quit", "Save & Quit"}, {"&&Lagre&", "&Lagre&"}, {"&&&", "&&"},
        {"", ""},
    };
    for (const auto& c : captions) EXPECT_EQ(CaptionWithoutAccelerator(c.caption), c.shown);

    WindowLayout layout;
    // The second text holds three bytes outside ASCII, which must reach the output unchanged.
    for (const char* text : {"Bruk: ferrolin", "\xE6\xF8\xE5"}) {
        LabelLayout label;
        label.text = text;
        layout.labels.push_back(label);
    }
    layout.button.caption = "O&k";
    int shows = 0;
    // The labels come in the order of the layout and the button's caption last, each ending in a
    // line break.
    EXPECT_EQ(RunHeadlessWindow(layout, [&](MainWindow&) { ++shows; }),
              "Bruk: ferrolin\n\xE6\xF8\xE5\nOk\n");
    // A window that its show handler terminates is never shown, so there is no text to write. The
    // handler still ran, as the count of 2 over both calls confirms.
    EXPECT_EQ(RunHeadlessWindow(layout,
                                [&](MainWindow& window) {
                                    ++shows;
                                    window.Terminate();
                                }),
              "");
    EXPECT_EQ(shows, 2);
    // The handler's exception must reach the caller here too, as it does from RunMainWindow, so
    // that a failed start is not taken for an empty window.
    EXPECT_THROW(RunHeadlessWindow(layout, [](MainWindow&) { throw std::runtime_error("x"); }),
                 std::runtime_error);
}

}  // namespace
}  // namespace ferrolin
