// What only the win32 file system does: sharing between open files, and the failures that only a
// replaced function in the table can force. The contract suite covers what both backends share.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/fakes/scoped_temp_root.h"
#include "platform/win32/win32_platform.h"

namespace ferrolin {
namespace {

// Asks Windows directly, not through the table, so a function replaced in `api_` cannot colour the
// answer.
DWORD AttributesOf(const std::string& path) {
    return GetFileAttributesA(path.c_str());
}

// Each test gets a fresh fixture and with it a fresh platform, so a function replaced in `api_` is
// gone by the next test. The file system calls through this same table, which is why an assignment
// to `api_` takes effect in `fs_` at once. `platform_` must stay declared first, as the two
// references are taken from it.
class Win32FileSystemTest : public ::testing::Test {
protected:
    std::unique_ptr<Win32Platform> platform_ = CreateWin32Platform();
    Win32Api& api_ = platform_->Api();
    FileSystem& fs_ = platform_->Services().fileSystem;
    ScopedTempRoot root_;

    std::string Path(const std::string& name) const { return root_.Path(name); }
};

TEST_F(Win32FileSystemTest, WritersShutOutOtherWritersButNotReaders) {
    struct Case {
        BinaryOpenMode first;
        BinaryOpenMode second;
        WinError expected;
    };
    // Windows checks sharing both ways: the second open's access against what the first shares,
    // and the second's sharing against the access the first holds. Read then Append passes because
    // the reader shares writing and the appender shares reading; two writers fail because neither
    // shares writing.
    const Case cases[] = {
        {BinaryOpenMode::ReadWrite, BinaryOpenMode::ReadWrite, kErrorSharingViolation},
        {BinaryOpenMode::Append, BinaryOpenMode::Create, kErrorSharingViolation},
        {BinaryOpenMode::ReadWrite, BinaryOpenMode::Read, kErrorSuccess},
        {BinaryOpenMode::Read, BinaryOpenMode::Append, kErrorSuccess},
        {BinaryOpenMode::Read, BinaryOpenMode::Read, kErrorSuccess},
    };
    root_.WriteBytes(Path("shared"), "abc");
    for (const Case& c : cases) {
        // Declared inside the loop so that both files are closed before the next pair is tried.
        std::unique_ptr<BinaryFile> first;
        std::unique_ptr<BinaryFile> second;
        ASSERT_EQ(fs_.OpenBinary(Path("shared"), c.first, first), kErrorSuccess);
        EXPECT_EQ(fs_.OpenBinary(Path("shared"), c.second, second), c.expected)
            << static_cast<int>(c.first) << " then " << static_cast<int>(c.second);
    }
}

TEST_F(Win32FileSystemTest, AFailedReplaceLeavesBothFilesAsTheyWere) {
    root_.WriteBytes(Path("hosts"), "old");
    root_.WriteBytes(Path("hosts.new"), "new");
    // Gives the target an attribute that the replacement lacks, so that a copy left behind on the
    // replacement would show.
    ASSERT_TRUE(SetFileAttributesA((Path("hosts")).c_str(), FILE_ATTRIBUTE_HIDDEN));
    // The rename is the last step of a replace, so by the time it fails the replacement already
    // carries the target's attributes.
    api_.MoveFileExA = [](LPCSTR, LPCSTR, DWORD) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    };

    EXPECT_EQ(fs_.ReplaceWithFinished(Path("hosts"), Path("hosts.new")),
              WinError{ERROR_ACCESS_DENIED});
    // Ends at the first look at the target's attributes, before the failing rename, hence the
    // other error.
    EXPECT_EQ(fs_.ReplaceWithFinished(Path("missing"), Path("hosts.new")), kErrorFileNotFound);
    EXPECT_EQ(root_.ReadBytes(Path("hosts")), "old");
    EXPECT_EQ(root_.ReadBytes(Path("hosts.new")), "new");
    EXPECT_EQ(AttributesOf(Path("hosts")) & FILE_ATTRIBUTE_HIDDEN, DWORD{FILE_ATTRIBUTE_HIDDEN});
    // The hidden attribute was set on the replacement before the rename and has to be taken off
    // again after the failure.
    EXPECT_EQ(AttributesOf(Path("hosts.new")) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

// A process killed at any step of a replace, with no clean-up: the name holds the old file or the
// new one, whole, and a new one keeps the old one's attributes.
TEST_F(Win32FileSystemTest, AReplaceKilledAtAnyStepLeavesTheOldFileOrTheNewOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The dying child runs this test again from its start: it must work on the parent's files.
    char inherited[MAX_PATH] = {};
    // In the parent the variable is not set, so `inherited` stays empty and the parent's own
    // folder is used. The child inherits the variable and finds the parent's folder in it.
    if (GetEnvironmentVariableA("FERROLIN_KILLED_REPLACE", inherited, MAX_PATH) == 0) {
        SetEnvironmentVariableA("FERROLIN_KILLED_REPLACE", root_.Folder().c_str());
    }
    const std::string folder = inherited[0] != 0 ? std::string(inherited) : root_.Folder();
    const std::string hosts = folder + "\\hosts";
    const std::string replacement = folder + "\\hosts.new";
    enum class Step { BeforeAttributes, BeforeRename, AfterRename };
    // A child that is to die at a later step passes through the earlier rounds first, without
    // running their EXPECT_EXIT statements. Each round must therefore set up its files anew and
    // hold its own checks in the child too.
    for (const Step step : {Step::BeforeAttributes, Step::BeforeRename, Step::AfterRename}) {
        SCOPED_TRACE(static_cast<int>(step));
        root_.WriteBytes(hosts, "old");
        root_.WriteBytes(replacement, "new");
        ASSERT_TRUE(SetFileAttributesA(hosts.c_str(), FILE_ATTRIBUTE_HIDDEN));
        // TerminateProcess runs no destructors or exit handlers, as with a real kill. The 9 is the
        // exit code that EXPECT_EXIT looks for below.
        const auto kill = [] { TerminateProcess(GetCurrentProcess(), 9); };
        const auto setAttributes = api_.SetFileAttributesA;
        const auto move = api_.MoveFileExA;
        // ReplaceWithFinished sets attributes once before its rename, so dying here leaves both
        // files untouched. The real functions are captured by value, because the table entries now
        // hold these wrappers.
        api_.SetFileAttributesA = [=](LPCSTR path, DWORD attributes) {
            if (step == Step::BeforeAttributes) kill();
            return setAttributes(path, attributes);
        };
        api_.MoveFileExA = [=](LPCSTR from, LPCSTR to, DWORD flags) {
            if (step == Step::BeforeRename) kill();
            const BOOL moved = move(from, to, flags);
            if (step == Step::AfterRename) kill();
            return moved;
        };
        EXPECT_EXIT(static_cast<void>(fs_.ReplaceWithFinished(hosts, replacement)),
                    ::testing::ExitedWithCode(9), "");
        api_.SetFileAttributesA = setAttributes;
        api_.MoveFileExA = move;
        const std::string content = root_.ReadBytes(hosts);
        // Dying before the rename leaves "old" under the name even though the replacement is
        // already hidden; after the rename it is "new".
        EXPECT_EQ(content, step == Step::AfterRename ? "new" : "old");
        // In the last round this attribute can only have come with the replacement, which shows
        // that it was set before the rename.
        EXPECT_EQ(AttributesOf(hosts) & FILE_ATTRIBUTE_HIDDEN, DWORD{FILE_ATTRIBUTE_HIDDEN});
        // The hidden attribute could make the next round's write to the same name fail. After the
        // last step the replacement no longer exists, so the results of these calls are not
        // checked.
        SetFileAttributesA(hosts.c_str(), FILE_ATTRIBUTE_NORMAL);
        SetFileAttributesA(replacement.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(replacement.c_str());
    }
    // Left set, it would make a repeat of this test in the same process work in a folder of the
    // past run.
    SetEnvironmentVariableA("FERROLIN_KILLED_REPLACE", nullptr);
}

// Names relative to the current folder reach MoveFileEx as full paths.
TEST_F(Win32FileSystemTest, RelativeNamesAreReplacedAndRenamedAsFullPaths) {
    char before[MAX_PATH] = {};
    ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, before), 0u);
    ASSERT_TRUE(SetCurrentDirectoryA(root_.Folder().c_str()));
    root_.WriteBytes(Path("u.txt"), "old");
    root_.WriteBytes(Path("u.new"), "new");
    root_.WriteBytes(Path("a.tmp"), "a");
    std::vector<std::string> names;
    const auto realMove = api_.MoveFileExA;
    api_.MoveFileExA = [&](LPCSTR from, LPCSTR to, DWORD flags) {
        // The names are stored as strings because the pointers belong to temporaries of the caller
        // and end with the call.
        names.insert(names.end(), {from, to});
        return realMove(from, to, flags);
    };

    const WinError replaced = fs_.ReplaceWithFinished("u.txt", "u.new");
    // The ".\" must be gone from the recorded name, which shows that the path was resolved and not
    // just joined to the folder.
    const WinError renamed = fs_.RenameFile("a.tmp", ".\\b.tmp");
    // Windows does not remove a folder that is a process's current one, so the temporary root is
    // left before it is cleaned up.
    SetCurrentDirectoryA(before);

    EXPECT_EQ(replaced, kErrorSuccess);
    EXPECT_EQ(renamed, kErrorSuccess);
    EXPECT_EQ(root_.ReadBytes(Path("u.txt")), "new");
    EXPECT_FALSE(fs_.FileExists(Path("u.new")));
    EXPECT_EQ(root_.ReadBytes(Path("b.tmp")), "a");
    // The root goes through FullPath as well, so that both sides of the comparison are spelled the
    // same way.
    const std::string full = fs_.FullPath(root_.Folder());
    // Each move records its source before its target, so the replacement comes ahead of the file
    // it replaces.
    EXPECT_EQ(names, (std::vector<std::string>{full + "\\u.new", full + "\\u.txt", full + "\\a.tmp",
                                               full + "\\b.tmp"}));
}

TEST_F(Win32FileSystemTest, ASharingViolationForcedOnOpenLeavesNoFile) {
    api_.CreateFileA = [](LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    };
    std::unique_ptr<BinaryFile> file;
    // Create would make the file if the open reached the disk; the forced failure must come back
    // as it is, with no file object and nothing on the disk.
    EXPECT_EQ(fs_.OpenBinary(Path("db"), BinaryOpenMode::Create, file), kErrorSharingViolation);
    EXPECT_EQ(file, nullptr);
    EXPECT_FALSE(fs_.FileExists(Path("db")));
}

TEST_F(Win32FileSystemTest, AFullDiskReportsWhatWasWritten) {
    std::unique_ptr<BinaryFile> file;
    ASSERT_EQ(fs_.OpenBinary(Path("db"), BinaryOpenMode::Create, file), kErrorSuccess);
    const auto realWrite = api_.WriteFile;
    // The disk takes four bytes, then is full.
    api_.WriteFile = [realWrite](HANDLE handle, LPCVOID data, DWORD length, LPDWORD done,
                                 LPOVERLAPPED overlapped) {
        // Four bytes really reach the disk and are counted in `done`, though the call as a whole
        // fails. The error is set after the real write, which could otherwise change it.
        if (!realWrite(handle, data, length < 4 ? length : 4, done, overlapped)) return FALSE;
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    };
    // A value no write here can give, so a count that was never stored would be noticed.
    std::uint32_t written = 99;
    EXPECT_EQ(file->Write("0123456789", 10, written), kErrorDiskFull);
    EXPECT_EQ(written, 4u);

    // A write that claims success without taking a byte must not loop for ever.
    api_.WriteFile = [](HANDLE, LPCVOID, DWORD, LPDWORD done, LPOVERLAPPED) {
        *done = 0;
        return TRUE;
    };
    EXPECT_EQ(file->Write("89", 2, written), kErrorDiskFull);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(file->Close(), kErrorSuccess);
    // The second write added nothing, so the file holds the four bytes of the first.
    EXPECT_EQ(root_.ReadBytes(Path("db")), "0123");
}

// A file server's client may hand on part of a read before the end of the file: the read goes
// on, and a server that then fails is an error with what came before it, not a short file.
TEST_F(Win32FileSystemTest, AReadThatComesBackShortGoesOnToTheEndOrTheError) {
    root_.WriteBytes(Path("db"), "0123456789");
    std::unique_ptr<BinaryFile> file;
    ASSERT_EQ(fs_.OpenBinary(Path("db"), BinaryOpenMode::Read, file), kErrorSuccess);
    const auto realRead = api_.ReadFile;
    int calls = 0;
    api_.ReadFile = [&](HANDLE handle, LPVOID data, DWORD length, LPDWORD done,
                        LPOVERLAPPED overlapped) {
        ++calls;
        // At most three bytes a call, while the buffer has room for 16 and the file has ten: the
        // reader must ask again after the tenth byte to learn that the file has ended.
        return realRead(handle, data, length < 3 ? length : 3, done, overlapped);
    };
    char buffer[16] = {};
    std::uint32_t got = 0;
    EXPECT_EQ(file->Read(buffer, sizeof buffer, got), kErrorSuccess);
    EXPECT_EQ(std::string(buffer, got), "0123456789");
    EXPECT_EQ(calls, 5);  // 3, 3, 3, 1, then the end

    // The first read left the position at the end of the file.
    ASSERT_EQ(file->Seek(0), kErrorSuccess);
    calls = 0;
    api_.ReadFile = [&](HANDLE handle, LPVOID data, DWORD length, LPDWORD done,
                        LPOVERLAPPED overlapped) {
        // The first call hands over "0123", the second fails, so the error must arrive together
        // with a count of 4.
        if (++calls > 1) {
            *done = 0;
            SetLastError(ERROR_NETNAME_DELETED);
            return FALSE;
        }
        return realRead(handle, data, length < 4 ? length : 4, done, overlapped);
    };
    EXPECT_EQ(file->Read(buffer, sizeof buffer, got), kErrorNetNameDeleted);
    EXPECT_EQ(got, 4u);
    api_.ReadFile = realRead;
    EXPECT_EQ(file->Close(), kErrorSuccess);
}

TEST_F(Win32FileSystemTest, AFailingSearchGivesNoHalfList) {
    for (const char* name : {"a", "b", "c"}) root_.WriteBytes(Path(name), "x");
    std::vector<FolderEntry> entries;
    // The trailing separator takes the branch that adds "*" alone to the search pattern; the later
    // listing without it takes the other.
    ASSERT_EQ(fs_.ListFolder(root_.Folder() + "\\", entries), kErrorSuccess);
    EXPECT_EQ(entries.size(), 3u);  // without "." and ".."

    api_.FindNextFileA = [](HANDLE, LPWIN32_FIND_DATAA) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    };
    // `entries` still holds the three names from before, so an empty list proves that a failure
    // clears it.
    EXPECT_EQ(fs_.ListFolder(root_.Folder(), entries), kErrorAccessDenied);
    EXPECT_TRUE(entries.empty());
    // A missing folder must stay an error, unlike an existing folder in which the search finds
    // nothing.
    EXPECT_EQ(fs_.ListFolder(Path("none"), entries), kErrorPathNotFound);
}

}  // namespace
}  // namespace ferrolin
