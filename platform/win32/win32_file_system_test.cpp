// The win32 file system against Wine's: the error numbers as Windows gives them, sharing between
// open files, and the failures that only a replaced function in the table can force.
#include <gtest/gtest.h>

#include <windows.h>

#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_test_support.h"

namespace ferrolin {
namespace {

using test::AttributesOf;
using test::ReadWholeFile;
using test::ScratchFolder;
using test::WriteWholeFile;

class Win32FileSystemTest : public ::testing::Test {
protected:
    std::unique_ptr<Win32Platform> platform_ = CreateWin32Platform();
    Win32Api& api_ = platform_->Api();
    FileSystem& fs_ = platform_->Services().fileSystem;
    ScratchFolder folder_;
};

TEST_F(Win32FileSystemTest, ReportsTheSystemsErrorNumbers) {
    WriteWholeFile(folder_ / "file", "x");
    WriteWholeFile(folder_ / "locked", "x");
    SetFileAttributesA((folder_ / "locked").c_str(), FILE_ATTRIBUTE_READONLY);
    CreateDirectoryA((folder_ / "full").c_str(), nullptr);
    WriteWholeFile(folder_ / "full\\inner", "x");
    std::unique_ptr<BinaryFile> file;

    EXPECT_EQ(fs_.CreateFolder(folder_ / "full"), kErrorAlreadyExists);
    EXPECT_EQ(fs_.CreateFolder(folder_ / "file"), kErrorAlreadyExists);
    EXPECT_EQ(fs_.CreateFolder(folder_ / "none\\new"), kErrorPathNotFound);
    EXPECT_EQ(fs_.RemoveFolder(folder_ / "full"), kErrorDirNotEmpty);
    EXPECT_EQ(fs_.RemoveFolder(folder_ / "none"), kErrorFileNotFound);
    EXPECT_EQ(fs_.RemoveFile(folder_ / "none"), kErrorFileNotFound);
    EXPECT_EQ(fs_.RemoveFile(folder_ / "locked"), kErrorAccessDenied);
    EXPECT_EQ(fs_.RemoveFile(folder_ / "full"), kErrorAccessDenied);
    EXPECT_EQ(fs_.RenameFile(folder_ / "file", folder_ / "locked"), kErrorAlreadyExists);
    EXPECT_EQ(fs_.OpenBinary(folder_ / "none", BinaryOpenMode::Read, file), kErrorFileNotFound);
    EXPECT_EQ(fs_.OpenBinary(folder_ / "none\\x", BinaryOpenMode::Read, file), kErrorPathNotFound);
    EXPECT_EQ(fs_.OpenBinary(folder_ / "file", BinaryOpenMode::CreateExclusive, file),
              kErrorFileExists);
    EXPECT_EQ(fs_.OpenBinary(folder_ / "locked", BinaryOpenMode::ReadWrite, file),
              kErrorAccessDenied);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(ReadWholeFile(folder_ / "file"), "x");
}

TEST_F(Win32FileSystemTest, WritersShutOutOtherWritersButNotReaders) {
    struct Case {
        BinaryOpenMode first;
        BinaryOpenMode second;
        WinError expected;
    };
    const Case cases[] = {
        {BinaryOpenMode::ReadWrite, BinaryOpenMode::ReadWrite, kErrorSharingViolation},
        {BinaryOpenMode::Append, BinaryOpenMode::Create, kErrorSharingViolation},
        {BinaryOpenMode::ReadWrite, BinaryOpenMode::Read, kErrorSuccess},
        {BinaryOpenMode::Read, BinaryOpenMode::Append, kErrorSuccess},
        {BinaryOpenMode::Read, BinaryOpenMode::Read, kErrorSuccess},
    };
    WriteWholeFile(folder_ / "shared", "abc");
    for (const Case& c : cases) {
        std::unique_ptr<BinaryFile> first;
        std::unique_ptr<BinaryFile> second;
        ASSERT_EQ(fs_.OpenBinary(folder_ / "shared", c.first, first), kErrorSuccess);
        EXPECT_EQ(fs_.OpenBinary(folder_ / "shared", c.second, second), c.expected)
            << static_cast<int>(c.first) << " then " << static_cast<int>(c.second);
    }
}

TEST_F(Win32FileSystemTest, ReplacingKeepsHiddenAndSystemAttributes) {
    WriteWholeFile(folder_ / "hosts", "old");
    WriteWholeFile(folder_ / "hosts.new", "new");
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    ASSERT_TRUE(SetFileAttributesA((folder_ / "hosts").c_str(), kept));

    EXPECT_EQ(fs_.ReplaceWithFinished(folder_ / "hosts", folder_ / "hosts.new"), kErrorSuccess);
    EXPECT_EQ(ReadWholeFile(folder_ / "hosts"), "new");
    EXPECT_EQ(AttributesOf(folder_ / "hosts") & (kept | FILE_ATTRIBUTE_READONLY), kept);
    EXPECT_EQ(AttributesOf(folder_ / "hosts.new"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Win32FileSystemTest, AFailedReplaceLeavesBothFilesAsTheyWere) {
    WriteWholeFile(folder_ / "hosts", "old");
    WriteWholeFile(folder_ / "hosts.new", "new");
    ASSERT_TRUE(SetFileAttributesA((folder_ / "hosts").c_str(), FILE_ATTRIBUTE_HIDDEN));
    api_.ReplaceFileA = [](LPCSTR, LPCSTR, LPCSTR, DWORD, LPVOID, LPVOID) {
        SetLastError(ERROR_UNABLE_TO_REMOVE_REPLACED);
        return FALSE;
    };

    EXPECT_EQ(fs_.ReplaceWithFinished(folder_ / "hosts", folder_ / "hosts.new"),
              WinError{ERROR_UNABLE_TO_REMOVE_REPLACED});
    EXPECT_EQ(fs_.ReplaceWithFinished(folder_ / "missing", folder_ / "hosts.new"),
              kErrorFileNotFound);
    EXPECT_EQ(ReadWholeFile(folder_ / "hosts"), "old");
    EXPECT_EQ(ReadWholeFile(folder_ / "hosts.new"), "new");
    EXPECT_EQ(AttributesOf(folder_ / "hosts") & FILE_ATTRIBUTE_HIDDEN, DWORD{FILE_ATTRIBUTE_HIDDEN});
}

TEST_F(Win32FileSystemTest, ASharingViolationForcedOnOpenLeavesNoFile) {
    api_.CreateFileA = [](LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    };
    std::unique_ptr<BinaryFile> file;
    EXPECT_EQ(fs_.OpenBinary(folder_ / "db", BinaryOpenMode::Create, file), kErrorSharingViolation);
    EXPECT_EQ(file, nullptr);
    EXPECT_FALSE(fs_.FileExists(folder_ / "db"));
}

TEST_F(Win32FileSystemTest, AFullDiskReportsWhatWasWritten) {
    std::unique_ptr<BinaryFile> file;
    ASSERT_EQ(fs_.OpenBinary(folder_ / "db", BinaryOpenMode::Create, file), kErrorSuccess);
    const auto realWrite = api_.WriteFile;
    // The disk takes four bytes, then is full.
    api_.WriteFile = [realWrite](HANDLE handle, LPCVOID data, DWORD length, LPDWORD done,
                                 LPOVERLAPPED overlapped) {
        if (!realWrite(handle, data, length < 4 ? length : 4, done, overlapped)) return FALSE;
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    };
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
    EXPECT_EQ(ReadWholeFile(folder_ / "db"), "0123");
}

TEST_F(Win32FileSystemTest, AClosedFileAnswersFileNotOpen) {
    std::unique_ptr<BinaryFile> file;
    ASSERT_EQ(fs_.OpenBinary(folder_ / "db", BinaryOpenMode::Create, file), kErrorSuccess);
    ASSERT_EQ(file->Close(), kErrorSuccess);
    char byte = 0;
    std::uint32_t moved = 7;
    std::int64_t size = 7;
    EXPECT_EQ(file->Seek(0), kErrorFileNotOpen);
    EXPECT_EQ(file->Read(&byte, 1, moved), kErrorFileNotOpen);
    EXPECT_EQ(moved, 0u);
    EXPECT_EQ(file->Write(&byte, 1, moved), kErrorFileNotOpen);
    EXPECT_EQ(file->Size(size), kErrorFileNotOpen);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(file->Close(), kErrorFileNotOpen);
}

TEST_F(Win32FileSystemTest, AppendWritesAfterTheLastByte) {
    WriteWholeFile(folder_ / "log", "line1\r\n");
    std::unique_ptr<BinaryFile> file;
    ASSERT_EQ(fs_.OpenBinary(folder_ / "log", BinaryOpenMode::Append, file), kErrorSuccess);
    std::uint32_t written = 0;
    EXPECT_EQ(file->Write("line2\r\n", 7, written), kErrorSuccess);
    file.reset();
    EXPECT_EQ(ReadWholeFile(folder_ / "log"), "line1\r\nline2\r\n");
}

TEST_F(Win32FileSystemTest, AFailingSearchGivesNoHalfList) {
    for (const char* name : {"a", "b", "c"}) WriteWholeFile(folder_ / name, "x");
    std::vector<FolderEntry> entries;
    ASSERT_EQ(fs_.ListFolder(folder_.Path() + "\\", entries), kErrorSuccess);
    EXPECT_EQ(entries.size(), 3u);  // without "." and ".."

    api_.FindNextFileA = [](HANDLE, LPWIN32_FIND_DATAA) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    };
    EXPECT_EQ(fs_.ListFolder(folder_.Path(), entries), kErrorAccessDenied);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(fs_.ListFolder(folder_ / "none", entries), kErrorPathNotFound);
}

TEST_F(Win32FileSystemTest, FolderTreesAndTrailingBackslashes) {
    EXPECT_EQ(fs_.CreateFolderTree(folder_ / "a\\b\\c\\"), kErrorSuccess);
    EXPECT_TRUE(fs_.FolderExists(folder_ / "a\\b\\c\\"));
    EXPECT_TRUE(fs_.FolderExists(folder_ / "a\\b\\c"));
    EXPECT_FALSE(fs_.FileExists(folder_ / "a\\b\\c"));
    EXPECT_EQ(fs_.CreateFolderTree(folder_ / "a\\b"), kErrorSuccess);
    EXPECT_TRUE(fs_.FolderExists("C:\\"));

    WriteWholeFile(folder_ / "a\\file", "x");
    EXPECT_EQ(fs_.CreateFolderTree(folder_ / "a\\file"), kErrorAlreadyExists);
    EXPECT_EQ(fs_.CreateFolderTree(folder_ / "a\\file\\below"), kErrorPathNotFound);
}

TEST_F(Win32FileSystemTest, PathsComeBackFull) {
    const std::string current = fs_.CurrentFolder();
    ASSERT_GE(current.size(), 3u);
    EXPECT_EQ(current[1], ':');
    EXPECT_NE(current.back(), '\\');
    EXPECT_EQ(fs_.FullPath("x\\..\\y.txt"), current + "\\y.txt");
    EXPECT_EQ(fs_.FullPath("C:\\a\\.\\b\\..\\c"), "C:\\a\\c");
}

}  // namespace
}  // namespace ferrolin
