// What only the posix backend does: its path mapping, the attributes it derives from Linux files,
// its registry file, its text formats and its headless user interface.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"
#include "platform/posix/posix_binary_file.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_errors.h"
#include "platform/posix/posix_paths.h"
#include "platform/posix/posix_process.h"
#include "platform/posix/posix_user_interface.h"

namespace ferrolin::posix {
namespace {

namespace fs = std::filesystem;

// Moves the whole process into a folder for the length of a scope. The old folder is noted before
// the change, so if the change throws there is nothing to put back.
class WorkingFolder final {
public:
    explicit WorkingFolder(const fs::path& folder) : previous_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~WorkingFolder() {
        std::error_code ignored;
        // The overload with an error code does not throw on failure, which in a destructor would
        // end the test program.
        fs::current_path(previous_, ignored);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path previous_;
};

// The members build on each other in the order they are declared: the platform needs the root, the
// services come from the platform, and fs_ refers to one of them. They are destroyed in reverse,
// so the platform goes before its root.
class PosixBackendTest : public ::testing::Test {
protected:
    ScopedTempRoot root_;
    std::unique_ptr<SystemPlatform> system_ = root_.CreatePlatform();
    Platform services_ = system_->Services();
    FileSystem& fs_ = services_.fileSystem;
    const std::string nativeRoot_ = root_.NativeRoot().string();

    // Uses lstat, so a link would give its own bits and not those of its target. When lstat fails
    // the test is marked as failed but goes on with 0, from the zeroed struct.
    mode_t ModeOf(const std::string& path) {
        struct stat info {};
        EXPECT_EQ(lstat(root_.NativePath(path).c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }
};

TEST_F(PosixBackendTest, WindowsPathsMapBelowTheRoot) {
    // The folder has to exist before the process can move into it. It lies on D: so that relative
    // paths resolve to another drive than the C: cases.
    root_.MakeFolder("D:\\data\\work");
    WorkingFolder inside(nativeRoot_ + "/d/data/work");
    const PosixPaths paths(nativeRoot_);
    struct Case {
        const char* windows;
        const char* full;
        std::string native;
    };
    // Surplus ".." parts stop at the drive's root, so C:\a\..\..\b\.\c is C:\b\c. The drive letter
    // is lowered in the Linux path only, and the case of the other names is kept. "d:rel" starts
    // from the current folder because that is on D:, while "e:rel" starts at the root of E:, where
    // there is no current folder. For a network path the server and share stay in front, whatever
    // ".." removes.
    const Case cases[] = {
        {"C:\\windows\\hosts", "C:\\windows\\hosts", "/c/windows/hosts"},
        {"c:\\Windows\\Hosts", "c:\\Windows\\Hosts", "/c/Windows/Hosts"},
        {"C:/a/b/", "C:\\a\\b", "/c/a/b"},
        {"C:\\a\\..\\..\\b\\.\\c", "C:\\b\\c", "/c/b/c"},
        {"C:\\", "C:\\", "/c"},
        {"x.txt", "D:\\data\\work\\x.txt", "/d/data/work/x.txt"},
        {"..\\y", "D:\\data\\y", "/d/data/y"},
        {"\\top.txt", "D:\\top.txt", "/d/top.txt"},
        {"d:rel", "d:\\data\\work\\rel", "/d/data/work/rel"},
        {"e:rel", "e:\\rel", "/e/rel"},
        {"\\\\server\\share\\dir\\..\\f", "\\\\server\\share\\f", "/unc/server/share/f"},
        {"", "D:\\data\\work", "/d/data/work"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(paths.FullPath(c.windows), c.full) << c.windows;
        EXPECT_EQ(paths.ToNative(c.windows), nativeRoot_ + c.native) << c.windows;
    }
    EXPECT_EQ(paths.CurrentFolder(), "D:\\data\\work");
}

TEST_F(PosixBackendTest, LinuxPathsMapBackToWindowsForm) {
    const PosixPaths paths(nativeRoot_);
    struct Case {
        std::string native;
        const char* windows;
    };
    // A path outside the root, such as /usr/bin/tool, is shown as if it were on C:. The folder
    // "cc" lies below the root but is no drive, since a drive's folder has a single letter; its
    // null marks a path without a true Windows name.
    const Case cases[] = {
        {nativeRoot_ + "/c/work/x", "C:\\work\\x"},
        {nativeRoot_ + "/c", "C:\\"},
        {nativeRoot_ + "/unc/srv/share/x", "\\\\srv\\share\\x"},
        {"/usr/bin/tool", "C:\\usr\\bin\\tool"},
        {nativeRoot_ + "/cc/x", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> mapped = paths.ToWindows(c.native);
        if (c.windows == nullptr) {
            EXPECT_FALSE(mapped) << c.native;
            // WindowsFormOf still has to answer where ToWindows gives nothing, and only the start
            // of that answer is fixed here.
            EXPECT_EQ(paths.WindowsFormOf(c.native)[0], 'C') << c.native;
        } else {
            EXPECT_EQ(paths.WindowsFormOf(c.native), c.windows) << c.native;
        }
    }
}

TEST_F(PosixBackendTest, ReadOnlyFollowsTheWriteBitsWhoeverRuns) {
    const std::string path = root_.Path("locked.txt");
    root_.WriteBytes(path, "x");
    // A process run as root may open the file in spite of 0444, and Linux decides on deletion by
    // the folder's permissions, not the file's. Both refusals below therefore have to come from
    // the backend looking at the write bits itself.
    ASSERT_EQ(chmod(root_.NativePath(path).c_str(), 0444), 0);
    std::unique_ptr<BinaryFile> file;
    EXPECT_EQ(fs_.OpenBinary(path, BinaryOpenMode::ReadWrite, file), kErrorAccessDenied);
    EXPECT_EQ(fs_.RemoveFile(path), kErrorAccessDenied);
    // One write bit for anyone is enough to make it writable, as the system itself sees it.
    ASSERT_EQ(chmod(root_.NativePath(path).c_str(), 0446), 0);
    std::uint32_t attributes = 0;
    ASSERT_EQ(fs_.GetAttributes(path, attributes), kErrorSuccess);
    EXPECT_EQ(attributes & kAttributeReadOnly, 0u);
    // The round trip is 0640, then 0440 with the write bits cleared, then 0640 again because
    // making a file writable gives the owner's write bit back. Starting from 0666 it would not
    // return to the same mode: ModeWithReadOnly turns 0444 into 0644.
    ASSERT_EQ(chmod(root_.NativePath(path).c_str(), 0640), 0);
    ASSERT_EQ(fs_.SetAttributes(path, kAttributeReadOnly), kErrorSuccess);
    EXPECT_EQ(ModeOf(path), 0440u);
    ASSERT_EQ(fs_.SetAttributes(path, kAttributeNormal), kErrorSuccess);
    EXPECT_EQ(ModeOf(path), 0640u);
    // Every write bit goes, or anyone's would keep the file writable.
    ASSERT_EQ(chmod(root_.NativePath(path).c_str(), 0666), 0);
    ASSERT_EQ(fs_.SetAttributes(path, kAttributeReadOnly), kErrorSuccess);
    EXPECT_EQ(ModeOf(path), 0444u);
}

TEST_F(PosixBackendTest, DotNamesAreHiddenAndSystemIsNeverSet) {
    root_.WriteBytes(root_.Path(".profile"), "x");
    root_.WriteBytes(root_.Path("plain"), "x");
    std::uint32_t attributes = 0;
    ASSERT_EQ(fs_.GetAttributes(root_.Path(".profile"), attributes), kErrorSuccess);
    EXPECT_EQ(attributes, kAttributeHidden | kAttributeArchive);
    // Hidden follows from the leading dot alone and nothing stands for system, so the request is
    // accepted without effect. The comparison below is with the whole value, so a stray extra flag
    // would fail too.
    ASSERT_EQ(fs_.SetAttributes(root_.Path("plain"), kAttributeHidden | kAttributeSystem),
              kErrorSuccess);
    ASSERT_EQ(fs_.GetAttributes(root_.Path("plain"), attributes), kErrorSuccess);
    EXPECT_EQ(attributes, kAttributeArchive);
}

TEST_F(PosixBackendTest, LinksAreListedAsLinksAndRemovedWithoutFollowing) {
    root_.WriteBytes(root_.Path("target\\keep.txt"), "keep");
    root_.MakeFolder(root_.Path("list"));
    const std::string list = root_.NativePath(root_.Path("list")).string();
    const std::string target = root_.NativePath(root_.Path("target")).string();
    ASSERT_EQ(symlink(target.c_str(), (list + "/folder-link").c_str()), 0);
    ASSERT_EQ(symlink((target + "/keep.txt").c_str(), (list + "/file-link").c_str()), 0);
    // The target does not exist, so nothing can tell what kind of entry it would be; the link is
    // expected in the list all the same, as a file.
    ASSERT_EQ(symlink("/nowhere", (list + "/dangling").c_str()), 0);
    std::vector<FolderEntry> entries;
    ASSERT_EQ(fs_.ListFolder(root_.Path("list"), entries), kErrorSuccess);
    ASSERT_EQ(entries.size(), 3u);
    for (const FolderEntry& entry : entries) {
        EXPECT_TRUE(entry.isLink) << entry.name;
        EXPECT_NE(entry.attributes & kAttributeReparsePoint, 0u) << entry.name;
        EXPECT_EQ(entry.isFolder, entry.name == "folder-link") << entry.name;
    }
    // The call must fit what the link leads to: RemoveFolder for a link to a folder, RemoveFile
    // for the others, the dangling one included.
    EXPECT_EQ(fs_.RemoveFolder(root_.Path("list\\folder-link")), kErrorSuccess);
    EXPECT_EQ(fs_.RemoveFile(root_.Path("list\\file-link")), kErrorSuccess);
    EXPECT_EQ(fs_.RemoveFile(root_.Path("list\\dangling")), kErrorSuccess);
    // Had a removal followed its link, this file would be gone.
    EXPECT_EQ(root_.ReadBytes(root_.Path("target\\keep.txt")), "keep");
}

TEST_F(PosixBackendTest, ReplaceWithFinishedCopiesThePermissionBits) {
    const std::string target = root_.Path("hosts");
    const std::string replacement = root_.Path("hosts.new");
    root_.WriteBytes(target, "old");
    root_.WriteBytes(replacement, "new");
    // 0604 is a mode that a new file hardly gets from a usual umask (022 gives 0644), so finding
    // it afterwards shows that it was copied from the old file.
    ASSERT_EQ(chmod(root_.NativePath(target).c_str(), 0604), 0);
    ASSERT_EQ(fs_.ReplaceWithFinished(target, replacement), kErrorSuccess);
    EXPECT_EQ(ModeOf(target), 0604u);
    EXPECT_EQ(root_.ReadBytes(target), "new");
}

// A copy of a file is no more readable than the file, whatever the umask, and a name that is
// taken (by a link too, even one that leads nowhere) is never opened.
TEST_F(PosixBackendTest, CreateFileLikeGivesTheModelsPermissionBits) {
    // With no umask the system takes nothing away from the mode asked for, so a copy created with
    // too many bits would show them.
    const mode_t umaskBefore = umask(0);
    const std::string model = root_.Path("hosts");
    root_.WriteBytes(model, "old");
    // With 0444 the copy is read-only from the start, yet the write below must succeed: Linux
    // checks the permission bits when a file is opened, not at each write.
    for (const mode_t mode : {0600, 0640, 0604, 0444, 0664}) {
        ASSERT_EQ(chmod(root_.NativePath(model).c_str(), mode), 0);
        const std::string copy = root_.Path("hosts.backup");
        // CreateFileLike refuses a name that is taken, so the copy of the round before has to go
        // first.
        fs::remove(root_.NativePath(copy));
        std::unique_ptr<BinaryFile> file;
        ASSERT_EQ(fs_.CreateFileLike(copy, model, file), kErrorSuccess) << std::oct << mode;
        EXPECT_EQ(ModeOf(copy), mode);
        EXPECT_EQ(WriteAll(*file, "copied"), kErrorSuccess) << std::oct << mode;
        EXPECT_EQ(file->Close(), kErrorSuccess);
        EXPECT_EQ(root_.ReadBytes(copy), "copied");
    }
    umask(umaskBefore);

    const std::string link = root_.Path("dangling");
    // A relative link target is looked up from the link's own folder, so following the link would
    // create "elsewhere" right beside it; that is the name checked below.
    ASSERT_EQ(symlink("elsewhere", root_.NativePath(link).c_str()), 0);
    std::unique_ptr<BinaryFile> file;
    EXPECT_EQ(fs_.CreateFileLike(link, model, file), kErrorFileExists);
    EXPECT_FALSE(fs::exists(root_.NativePath(root_.Path("elsewhere"))));
    // A missing model has to be noticed before the copy is created, or an empty file would stay
    // behind.
    EXPECT_EQ(fs_.CreateFileLike(root_.Path("hosts.other"), root_.Path("missing"), file),
              kErrorFileNotFound);
    EXPECT_FALSE(fs::exists(root_.NativePath(root_.Path("hosts.other"))));
}

// Several processes moving a finished file into one missing name at once: one of them gets the
// name, the others are told it exists, and the winner's file is never replaced by a later one.
TEST_F(PosixBackendTest, OfRenamesToOneNameAtOnceExactlyOneSucceeds) {
    // The threads overlap differently each time, so one round could pass by luck; many rounds make
    // a gap between checking the name and renaming likely to show.
    constexpr int kRounds = 300;
    const std::string target = root_.Path("hosts.pdb");
    for (int round = 0; round < kRounds; ++round) {
        fs::remove(root_.NativePath(target));
        std::array<std::string, 2> sources = {root_.Path("a.tmp"), root_.Path("b.tmp")};
        // Each source holds its own path as content, so the target's bytes tell which of the two
        // was moved there.
        for (const std::string& source : sources) root_.WriteBytes(source, source);
        std::array<WinError, 2> results{};
        std::atomic<int> ready{0};
        // Each thread reports in and waits for the other, so that neither rename is over before
        // the second thread has started. The threads write to separate elements of results, which
        // needs no lock, and join comes before these are read.
        auto rename = [&](int i) {
            ++ready;
            while (ready.load() < 2) std::this_thread::yield();
            results[i] = fs_.RenameFile(sources[i], target);
        };
        std::thread first(rename, 0);
        std::thread second(rename, 1);
        first.join();
        second.join();
        // If both failed, index 1 is picked and the first check fails; if both succeeded, index 0
        // is picked and the second check catches the other success.
        const int winner = results[0] == kErrorSuccess ? 0 : 1;
        ASSERT_EQ(results[winner], kErrorSuccess) << "round " << round;
        ASSERT_EQ(results[1 - winner], kErrorAlreadyExists) << "round " << round;
        ASSERT_EQ(root_.ReadBytes(target), sources[winner]) << "round " << round;
        fs::remove(root_.NativePath(sources[1 - winner]));
    }
}

// A replacement on another file system cannot be renamed over the target: the rename fails after
// the replacement was given the target's permissions, and it gets its own back.
TEST_F(PosixBackendTest, AFailedReplaceGivesTheReplacementItsPermissionsBack) {
    const fs::path elsewhere = "/dev/shm";
    struct stat here {};
    struct stat there {};
    if (stat(nativeRoot_.c_str(), &here) != 0 || stat(elsewhere.c_str(), &there) != 0 ||
        here.st_dev == there.st_dev) {
        GTEST_SKIP() << "needs /dev/shm on a file system of its own";
    }
    char folder[] = "/dev/shm/ferrolin-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string target = root_.Path("hosts");
    root_.WriteBytes(target, "old");
    ASSERT_EQ(chmod(root_.NativePath(target).c_str(), 0604), 0);
    fs::create_directory_symlink(folder, root_.NativePath(root_.Path("out")));
    const std::string replacement = root_.Path("out\\hosts.new");
    root_.WriteBytes(replacement, "new");
    ASSERT_EQ(chmod(root_.NativePath(replacement).c_str(), 0640), 0);

    EXPECT_EQ(fs_.ReplaceWithFinished(target, replacement),
              kErrorNotSameDevice);  // not the same device
    EXPECT_EQ(ModeOf(replacement), 0640u);
    EXPECT_EQ(ModeOf(target), 0604u);
    EXPECT_EQ(root_.ReadBytes(target), "old");
    EXPECT_EQ(root_.ReadBytes(replacement), "new");
    fs::remove_all(folder);
}

TEST_F(PosixBackendTest, FolderCornerCases) {
    root_.WriteBytes(root_.Path("file"), "x");
    EXPECT_EQ(fs_.CreateFolderTree("E:\\fresh\\drive"), kErrorSuccess);  // makes <root>/e too
    EXPECT_TRUE(fs_.FolderExists("E:\\fresh\\drive"));
    EXPECT_EQ(fs_.CreateFolderTree(root_.Path("file\\below")), kErrorPathNotFound);
    EXPECT_EQ(fs_.CreateFolderTree(root_.Path("file")), kErrorAlreadyExists);
    EXPECT_EQ(fs_.RemoveFolder(root_.Path("file")), kErrorDirectory);
    std::unique_ptr<BinaryFile> file;
    EXPECT_EQ(fs_.OpenBinary(root_.Path(std::string(300, 'n')), BinaryOpenMode::Create, file),
              kErrorFilenameTooLong);
}

// What the system said stays known beside the Windows number, also where no Windows number fits.
TEST(PosixErrors, TheSystemsOwnNumberIsKeptBesideTheWindowsOne) {
    ScopedTempRoot root;
    auto platform = root.CreatePlatform();
    // Within this test the variable hides the namespace alias fs.
    FileSystem& fs = platform->Services().fileSystem;
    EXPECT_EQ(fs.LastSystemError(), 0);

    // A socket cannot be opened as a file: ENXIO, which has no Windows number of its own.
    const std::string socketPath = root.NativePath(root.Path("socket")).string();
    // Binding a Unix socket to a path creates an entry of that name, which stays when the
    // descriptor is closed. Opening it then fails with ENXIO.
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, so that one byte is left for the terminating zero. copy does not write one;
    // it comes from the zeroed address.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(listener);
    std::unique_ptr<BinaryFile> file;
    EXPECT_EQ(fs.OpenBinary(root.Path("socket"), BinaryOpenMode::Read, file),
              kErrorInvalidFunction);
    EXPECT_EQ(fs.LastSystemError(), ENXIO);
    // A second, different failure shows that the number is replaced by the latest one and does not
    // stick at the first.
    EXPECT_EQ(fs.RemoveFolder(root.Path("missing")), kErrorFileNotFound);
    EXPECT_EQ(fs.LastSystemError(), ENOENT);

    // A file over a folder's descriptor: reading it is EISDIR, access denied to Windows.
    const int fd = open(root.NativePath(root.Folder()).c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    PosixBinaryFile folder(fd, root.NativePath(root.Folder()).string(), true, false);
    // Still 0 although the file system object has just kept ENOENT: an open file has a number of
    // its own.
    EXPECT_EQ(folder.LastSystemError(), 0);
    char byte = 0;
    std::uint32_t got = 0;
    EXPECT_EQ(folder.Read(&byte, 1, got), kErrorAccessDenied);
    EXPECT_EQ(folder.LastSystemError(), EISDIR);
}

TEST(PosixErrors, TranslateErrnoIntoWindowsNumbers) {
    ScopedTempRoot root;
    const std::string existing = root.NativePath(root.Folder()).string();
    struct Case {
        int error;
        std::string path;
        WinError expected;
    };
    // ENOENT alone does not say which part of the path is missing, which is why the path is passed
    // along. With "/missing" the parent folder exists, so the file is what is not found; with
    // "/nodir/missing" the parent is gone too and the path is at fault.
    const Case cases[] = {
        {ENOENT, existing + "/missing", kErrorFileNotFound},
        {ENOENT, existing + "/nodir/missing", kErrorPathNotFound},
        {ENOTDIR, existing, kErrorPathNotFound},
        {EACCES, existing, kErrorAccessDenied},
        {EPERM, existing, kErrorAccessDenied},
        {EEXIST, existing, kErrorAlreadyExists},
        {ENOSPC, existing, kErrorDiskFull},
        {EBADF, existing, kErrorInvalidHandle},
        {ENOTEMPTY, existing, kErrorDirNotEmpty},
        {ENAMETOOLONG, existing, kErrorFilenameTooLong},
        {EMFILE, existing, kErrorTooManyOpenFiles},
    };
    for (const Case& c : cases) EXPECT_EQ(TranslateErrno(c.error, c.path), c.expected) << c.error;
}

class PosixRegistryTest : public PosixBackendTest {
protected:
    void WriteRegistry(const std::string& text) {
        // The stream is a temporary, so the text is flushed and the file closed at the end of this
        // statement, before a key can be opened. Each call replaces the former content.
        std::ofstream(root_.NativeRoot() / "registry.txt", std::ios::binary) << text;
    }
    // A failed open is recorded but does not stop the test, and the result may be null, so callers
    // assert on it before they use the key.
    std::unique_ptr<RegistryKey> Open(const std::string& path) {
        std::unique_ptr<RegistryKey> key;
        EXPECT_EQ(services_.registry.OpenKey(path, key), kErrorSuccess) << path;
        return key;
    }
};

TEST_F(PosixRegistryTest, ReadsItsFileEachTimeAKeyIsOpened) {
    std::unique_ptr<RegistryKey> key;
    // There is no registry.txt yet, and that has to look like a missing key.
    EXPECT_EQ(services_.registry.OpenKey("Software\\A", key), kErrorFileNotFound);
    WriteRegistry("Software\\A\tName\tsz\tfirst\n");
    ASSERT_TRUE(key = Open("Software\\A"));
    EXPECT_EQ(key->ReadValue("Name").texts, std::vector<std::string>{"first"});
    WriteRegistry("Software\\A\tName\tsz\tsecond\n");
    // A key keeps what it read on opening; to see the new text it has to be opened again.
    EXPECT_EQ(key->ReadValue("Name").texts, std::vector<std::string>{"first"});  // opened before
    ASSERT_TRUE(key = Open("Software\\A"));
    EXPECT_EQ(key->ReadValue("Name").texts, std::vector<std::string>{"second"});
}

TEST_F(PosixRegistryTest, ParsesCommentsLineEndsTabsAndImpliedKeys) {
    // Fields are separated by tabs, and tabs after the third belong to the value, as in
    // "one\ttwo". Zeta exists only through the line for its subkey Leaf, and "zeta" further down
    // is the same key in another case, so it must not be listed twice.
    WriteRegistry(
        "; a comment\r\n"
        "Top\\Deep\\Zeta\\Leaf\tTabbed\tsz\tone\ttwo\r\n"
        "\r\n"
        "Top\\Deep\\Alpha\tEmptyList\tmulti_sz\t\r\n"
        "Top\\Deep\\zeta\tOdd\r\n"
        "Top\\Deep\tDefault\tsz\t\r\n"
        "Top\\Deep\tBinary\tbinary\t00ff\r\n");
    // Backslashes at either end of the path do not count.
    std::unique_ptr<RegistryKey> deep = Open("\\Top\\Deep\\");
    ASSERT_TRUE(deep);
    std::vector<std::string> names;
    ASSERT_EQ(deep->ListSubKeys(names), kErrorSuccess);
    EXPECT_EQ(names, (std::vector<std::string>{"Zeta", "Alpha"}));  // order of first line
    // An empty sz is one empty text, whereas the empty multi_sz below is a list without texts.
    EXPECT_EQ(deep->ReadValue("Default").texts, std::vector<std::string>{""});
    EXPECT_EQ(deep->ReadValue("Binary").kind, RegistryValue::Kind::Other);
    EXPECT_EQ(deep->ReadValue("Odd").kind, RegistryValue::Kind::Missing);
    std::unique_ptr<RegistryKey> leaf = Open("top\\deep\\zeta\\leaf");
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->ReadValue("tabbed").texts, std::vector<std::string>{"one\ttwo"});
    std::unique_ptr<RegistryKey> alpha = Open("Top\\Deep\\Alpha");
    ASSERT_TRUE(alpha);
    const RegistryValue empty = alpha->ReadValue("EmptyList");
    EXPECT_EQ(empty.kind, RegistryValue::Kind::TextList);
    EXPECT_TRUE(empty.texts.empty());
    std::unique_ptr<RegistryKey> top = Open("Top");
    ASSERT_TRUE(top);
    ASSERT_EQ(top->ListSubKeys(names), kErrorSuccess);
    EXPECT_EQ(names, std::vector<std::string>{"Deep"});
    std::unique_ptr<RegistryKey> missing;
    // "Top\De" is the beginning of a line in the file but not a whole key name; keys have to match
    // part by part.
    EXPECT_EQ(services_.registry.OpenKey("Top\\De", missing), kErrorFileNotFound);
}

TEST(PosixClock, DateTimeTextIsDayMonthYearAnd24HourTime) {
    PosixClock clock;
    struct Case {
        double when;
        const char* text;
    };
    // 45000.9999999999 is about 9 microseconds before midnight and rounds up into the next day. 60
    // and 61 are neighbouring days because 1900 had no 29 February, while 2000 had one. In -1.25
    // the day counts back to 29 December and the quarter still counts forwards, to 06:00.
    const Case cases[] = {
        {0.0, "30.12.1899 00:00:00"},
        {45000.5, "15.03.2023 12:00:00"},
        {45000 + (13 * 3600 + 5 * 60 + 9) / 86400.0, "15.03.2023 13:05:09"},
        {45000.9999999999, "16.03.2023 00:00:00"},
        {60.0, "28.02.1900 00:00:00"},
        {61.0, "01.03.1900 00:00:00"},
        {36585.0, "29.02.2000 00:00:00"},
        {-1.25, "29.12.1899 06:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(clock.DateTimeText(c.when), c.text) << c.when;
}

TEST(PosixClock, NowAgreesWithTheLocalTime) {
    PosixClock clock;
    // The two readings enclose the call to Now, so the test also holds when the second changes
    // between them.
    const std::time_t before = std::time(nullptr);
    const std::string text = clock.DateTimeText(clock.Now());
    const std::time_t after = std::time(nullptr);
    // The text rounds to the millisecond first, so a moment less than half a millisecond before
    // the next second already shows that second.
    char expected[3][32];
    const std::time_t moments[3] = {before, after, after + 1};
    for (int i = 0; i < 3; ++i) {
        std::tm local{};
        localtime_r(&moments[i], &local);
        std::strftime(expected[i], sizeof expected[i], "%d.%m.%Y %H:%M:%S", &local);
    }
    EXPECT_TRUE(text == expected[0] || text == expected[1] || text == expected[2]) << text;
}

TEST(PosixProcess, VersionComesFromTheKernelRelease) {
    struct Case {
        const char* release;
        std::uint32_t major, minor, build;
    };
    const Case cases[] = {
        {"6.8.0-45-generic", 6, 8, 0},
        {"5.15.167.4-microsoft-standard-WSL2", 5, 15, 167},
        {"4.19", 4, 19, 0},
        {"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const OsVersion version = OsVersionOfRelease(c.release);
        EXPECT_EQ(version.platformId, 2u);
        EXPECT_EQ(version.major, c.major) << c.release;
        EXPECT_EQ(version.minor, c.minor) << c.release;
        EXPECT_EQ(version.build, c.build) << c.release;
    }
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    const PosixPaths paths("/");
    PosixProcess process(paths);
    // The process must report the version of the running kernel, so it is compared with what uname
    // gives here, read by the same function.
    EXPECT_EQ(process.GetOsVersion().major, OsVersionOfRelease(names.release).major);
    EXPECT_EQ(process.GetOsVersion().minor, OsVersionOfRelease(names.release).minor);
}

TEST(PosixUserInterface, WithoutTerminateTheWindowsTextsGoToStandardError) {
    PosixUserInterface ui;
    EXPECT_FALSE(ui.HasDisplay());
    WindowLayout layout;
    layout.labels.push_back(LabelLayout{"Label1", 0, 0, 0, 0, false, {}, {}, "Bruk: ferrolin"});
    // These bytes are not valid UTF-8 and have to reach standard error unchanged.
    layout.labels.push_back(LabelLayout{"Label2", 0, 0, 0, 0, false, {}, {}, "\xE6\xF8\xE5"});
    layout.button.caption = "O&k";
    int shows = 0;
    ::testing::internal::CaptureStderr();
    // The result is 0 here too, where Terminate was never called, and the counter checks that the
    // handler ran once and not again for the text.
    EXPECT_EQ(ui.RunMainWindow(layout, [&](MainWindow&) { ++shows; }), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Bruk: ferrolin\n\xE6\xF8\xE5\nOk\n");
    EXPECT_EQ(shows, 1);

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ui.RunMainWindow(layout, [](MainWindow& window) { window.Terminate(); }), 0);
    ui.ShowMessage("FEIL", "Feil under lukking av fil");
    // The capture holds the message alone, so the window's texts were held back once Terminate had
    // been called.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "FEIL: Feil under lukking av fil\n");
}

}  // namespace
}  // namespace ferrolin::posix
