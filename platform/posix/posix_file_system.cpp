/*
 * Carries out file and folder operations with Linux calls and answers in Windows error numbers. A
 * caller's path is first mapped by paths_.ToNative; stat or lstat checks then refuse what Windows
 * would refuse, and only after them comes the call that changes the disk. Failures not mapped on
 * the spot go through LastError, which reads errno and so must run before another call can
 * overwrite it. Refusals decided here leave systemError_ as it was. OpenBinary and CreateFileLike
 * wrap the descriptor they open in a PosixBinaryFile.
 */
#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/posix/posix_attributes.h"
#include "platform/posix/posix_binary_file.h"
#include "platform/posix/posix_errors.h"

namespace ferrolin::posix {

namespace {

// The leading dot of this last part decides whether a file is hidden: "/r/c/.x" gives ".x". A path
// without a slash comes back whole.
std::string BaseName(const std::string& nativePath) {
    const std::size_t slash = nativePath.find_last_of('/');
    return slash == std::string::npos ? nativePath : nativePath.substr(slash + 1);
}

// Uses stat, so a link to a folder counts as one and a dangling link does not.
bool IsFolder(const std::string& nativePath) {
    struct stat info {};
    return stat(nativePath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The open flags together with the access they grant, so that the PosixBinaryFile is told the same
// rights the descriptor has.
struct OpenRequest {
    int flags;
    bool canRead;
    bool canWrite;
};

// Only the Create modes carry O_CREAT, so ReadWrite and Append fail on a missing file. O_EXCL
// makes the kernel refuse an existing name in the same step that creates the file.
OpenRequest RequestFor(BinaryOpenMode mode) {
    switch (mode) {
        case BinaryOpenMode::Read:
            return {O_RDONLY, true, false};
        case BinaryOpenMode::ReadWrite:
            return {O_RDWR, true, true};
        case BinaryOpenMode::Create:
            return {O_RDWR | O_CREAT | O_TRUNC, true, true};
        case BinaryOpenMode::CreateExclusive:
            return {O_RDWR | O_CREAT | O_EXCL, true, true};
        case BinaryOpenMode::Append:
            return {O_WRONLY, false, true};
        // Linux files are always shared; only the lock serialises writers.
        case BinaryOpenMode::ReadWriteShared:
            return {O_RDWR, true, true};
        case BinaryOpenMode::CreateExclusiveShared:
            return {O_RDWR | O_CREAT | O_EXCL, true, true};
    }
    // Reached only by a value outside the enumerators; it gets read access and creates nothing.
    return {O_RDONLY, true, false};
}

// What Windows refuses before the file is touched: folders, and writing to read-only files.
WinError CheckOpenable(const std::string& native, BinaryOpenMode mode) {
    struct stat info {};
    if (stat(native.c_str(), &info) != 0) return kErrorSuccess;  // open reports the reason
    // Tested before the folder check, so an existing folder also gives kErrorFileExists in the
    // exclusive modes.
    if (mode == BinaryOpenMode::CreateExclusive || mode == BinaryOpenMode::CreateExclusiveShared) {
        return kErrorFileExists;
    }
    if (S_ISDIR(info.st_mode)) return kErrorAccessDenied;
    // Root may write whatever the permission bits say, so open alone would not refuse here. The
    // check also comes before O_TRUNC could empty a read-only file.
    if (RequestFor(mode).canWrite && IsReadOnlyMode(info.st_mode)) return kErrorAccessDenied;
    return kErrorSuccess;
}

}  // namespace

// A later success does not reset systemError_; it keeps the errno of the last failure that came
// through here.
WinError PosixFileSystem::LastError(const std::string& nativePath) {
    systemError_ = errno;
    return TranslateErrno(systemError_, nativePath);
}

// Makes one folder of a tree; an existing folder is fine.
WinError PosixFileSystem::MakeFolderStep(const std::string& native) {
    if (mkdir(native.c_str(), 0777) == 0) return kErrorSuccess;
    // EEXIST does not tell what holds the name: a folder, or a link to one, will do for the tree,
    // while a file stands in the way.
    if (errno == EEXIST) return IsFolder(native) ? kErrorSuccess : kErrorAlreadyExists;
    return LastError(native);
}

bool PosixFileSystem::FileExists(const std::string& path) {
    struct stat info {};
    return stat(paths_.ToNative(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool PosixFileSystem::FolderExists(const std::string& path) {
    return IsFolder(paths_.ToNative(path));
}

WinError PosixFileSystem::CreateFolder(const std::string& path) {
    const std::string native = paths_.ToNative(path);
    if (mkdir(native.c_str(), 0777) == 0) return kErrorSuccess;
    return LastError(native);
}

// Walks the path from the root downwards, making one folder per round. With root "/r" and native
// path "/r/c/a/b", next starts at 3 and the steps are "/r/c", "/r/c/a" and "/r/c/a/b". The root
// itself is not made. Folders made before a failing step stay.
WinError PosixFileSystem::CreateFolderTree(const std::string& path) {
    const std::string native = paths_.ToNative(path);
    // The drive folder itself (<root>/c) is made too, so a fresh root works at once.
    std::size_t next = paths_.Root().size() + 1;
    for (;;) {
        const std::size_t slash = native.find('/', next);
        const std::string step = native.substr(0, slash);
        const WinError error = MakeFolderStep(step);
        if (error != kErrorSuccess) {
            // A file in the middle of the path means the path cannot exist, hence
            // kErrorPathNotFound; a file at the last name keeps kErrorAlreadyExists.
            return slash == std::string::npos || error != kErrorAlreadyExists ? error
                                                                              : kErrorPathNotFound;
        }
        if (slash == std::string::npos) return kErrorSuccess;
        next = slash + 1;
    }
}

WinError PosixFileSystem::RemoveFolder(const std::string& path) {
    const std::string native = paths_.ToNative(path);
    struct stat info {};
    // lstat looks at the name itself; stat would hide that it is a link, and rmdir does not remove
    // links.
    if (lstat(native.c_str(), &info) != 0) return LastError(native);
    if (S_ISLNK(info.st_mode)) {
        // A link to a folder goes like a folder on Windows: the link, never what it leads to.
        if (!IsFolder(native)) return kErrorDirectory;
        return unlink(native.c_str()) == 0 ? kErrorSuccess : LastError(native);
    }
    if (!S_ISDIR(info.st_mode)) return kErrorDirectory;
    if (rmdir(native.c_str()) == 0) return kErrorSuccess;
    return errno == EEXIST ? kErrorDirNotEmpty : LastError(native);
}

WinError PosixFileSystem::RemoveFile(const std::string& path) {
    const std::string native = paths_.ToNative(path);
    struct stat info {};
    if (lstat(native.c_str(), &info) != 0) return LastError(native);
    if (S_ISDIR(info.st_mode)) return kErrorAccessDenied;
    // Linux asks for write permission on the folder, not on the file, so unlink would delete a
    // read-only file. Links are exempt because lstat gives their own mode, not that of the file
    // they lead to.
    if (S_ISREG(info.st_mode) && IsReadOnlyMode(info.st_mode)) return kErrorAccessDenied;
    return unlink(native.c_str()) == 0 ? kErrorSuccess : LastError(native);
}

// Works for links to files, to folders and to nothing, since neither lstat nor unlink follows the
// last name.
WinError PosixFileSystem::RemoveLink(const std::string& path) {
    const std::string native = paths_.ToNative(path);
    struct stat info {};
    if (lstat(native.c_str(), &info) != 0) return LastError(native);
    if (!S_ISLNK(info.st_mode)) return kErrorNotAReparsePoint;
    return unlink(native.c_str()) == 0 ? kErrorSuccess : LastError(native);
}

// Needs an existing target. The replacement takes on the target's mode before the rename, so the
// target's name never shows the new content with other permissions.
WinError PosixFileSystem::ReplaceWithFinished(const std::string& target,
                                              const std::string& replacement) {
    const std::string nativeTarget = paths_.ToNative(target);
    const std::string nativeReplacement = paths_.ToNative(replacement);
    struct stat targetInfo {};
    struct stat replacementInfo {};
    if (stat(nativeTarget.c_str(), &targetInfo) != 0) return LastError(nativeTarget);
    if (S_ISDIR(targetInfo.st_mode)) return kErrorAccessDenied;
    // Windows' ReplaceFile refuses a read-only target; so does this one, for root too.
    if (IsReadOnlyMode(targetInfo.st_mode)) return kErrorAccessDenied;
    if (lstat(nativeReplacement.c_str(), &replacementInfo) != 0) {
        return LastError(nativeReplacement);
    }
    // A link is refused too: chmod would follow it and change some other file.
    if (!S_ISREG(replacementInfo.st_mode)) return kErrorAccessDenied;
    if (chmod(nativeReplacement.c_str(), targetInfo.st_mode & 07777) != 0) {
        return LastError(nativeReplacement);
    }
    if (rename(nativeReplacement.c_str(), nativeTarget.c_str()) != 0) {
        // The error is taken before the chmod that gives the replacement its old mode back, as
        // that call may change errno.
        const WinError error = LastError(nativeTarget);
        chmod(nativeReplacement.c_str(), replacementInfo.st_mode & 07777);
        return error;
    }
    return kErrorSuccess;
}

WinError PosixFileSystem::RenameFile(const std::string& from, const std::string& to) {
    const std::string nativeFrom = paths_.ToNative(from);
    const std::string nativeTo = paths_.ToNative(to);
    struct stat info {};
    // Reports a missing source against its own path; lstat lets a dangling link be renamed as
    // well.
    if (lstat(nativeFrom.c_str(), &info) != 0) return LastError(nativeFrom);
    // In one step, as Windows does: a file that another process puts there meanwhile is never
    // replaced. Only a file system that cannot do that gets the test and the rename apart.
    if (renameat2(AT_FDCWD, nativeFrom.c_str(), AT_FDCWD, nativeTo.c_str(), RENAME_NOREPLACE) == 0)
        return kErrorSuccess;
    if (errno == EEXIST) return kErrorAlreadyExists;
    // EINVAL also comes from moving a folder below itself; the plain rename further down then
    // fails with it again.
    if (errno != EINVAL && errno != ENOSYS) return LastError(nativeTo);
    if (lstat(nativeTo.c_str(), &info) == 0) return kErrorAlreadyExists;
    if (rename(nativeFrom.c_str(), nativeTo.c_str()) != 0) return LastError(nativeTo);
    return kErrorSuccess;
}

WinError PosixFileSystem::GetAttributes(const std::string& path, std::uint32_t& attributes) {
    attributes = 0;
    const std::string native = paths_.ToNative(path);
    struct stat info {};
    if (lstat(native.c_str(), &info) != 0) return LastError(native);
    attributes = AttributesOf(BaseName(native), info, native);
    return kErrorSuccess;
}

WinError PosixFileSystem::SetAttributes(const std::string& path, std::uint32_t attributes) {
    const std::string native = paths_.ToNative(path);
    struct stat info {};
    if (stat(native.c_str(), &info) != 0) return LastError(native);
    // Only the read-only bit of `attributes` counts. Setting it turns 0644 into 0444.
    const mode_t mode = ModeWithReadOnly(info.st_mode, (attributes & kAttributeReadOnly) != 0);
    // Skipping a chmod that changes nothing lets a caller who does not own the file succeed.
    if (mode == (info.st_mode & 07777)) return kErrorSuccess;
    return chmod(native.c_str(), mode) == 0 ? kErrorSuccess : LastError(native);
}

WinError PosixFileSystem::GetFileFacts(const std::string& path, FileFacts& facts) {
    facts = FileFacts{};
    const std::string native = paths_.ToNative(path);
    struct stat name {};
    struct stat file {};
    // `name` describes the path itself and `file` what it leads to, so a dangling link fails here.
    if (lstat(native.c_str(), &name) != 0 || stat(native.c_str(), &file) != 0) {
        return LastError(native);
    }
    char mode[16];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(file.st_mode & 07777));
    facts.isLink = S_ISLNK(name.st_mode);
    facts.linkCount = static_cast<std::uint32_t>(file.st_nlink);
    // Device and inode together identify a file: two hard links to it give the same text.
    facts.identity = std::to_string(file.st_dev) + ":" + std::to_string(file.st_ino);
    facts.owner = std::to_string(file.st_uid) + ":" + std::to_string(file.st_gid);
    facts.permissions = mode;
    return kErrorSuccess;
}

WinError PosixFileSystem::ListFolder(const std::string& path, std::vector<FolderEntry>& entries) {
    entries.clear();
    const std::string native = paths_.ToNative(path);
    DIR* folder = opendir(native.c_str());
    // Windows' search of a missing folder reports the path, not the file, as not found.
    if (folder == nullptr) return errno == ENOENT ? kErrorPathNotFound : LastError(native);
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string full = std::string(native).append("/").append(name);
        struct stat info {};
        // lstat keeps links in the list as links, dangling ones included.
        if (lstat(full.c_str(), &info) != 0) continue;  // gone since readdir saw it
        FolderEntry item;
        item.name = name;
        item.attributes = AttributesOf(name, info, full);
        item.isFolder = (item.attributes & kAttributeDirectory) != 0;
        item.isLink = S_ISLNK(info.st_mode);
        entries.push_back(std::move(item));
    }
    closedir(folder);
    return kErrorSuccess;
}

std::string PosixFileSystem::CurrentFolder() {
    return paths_.CurrentFolder();
}

std::string PosixFileSystem::FullPath(const std::string& name) {
    return paths_.FullPath(name);
}

WinError PosixFileSystem::OpenBinary(const std::string& path, BinaryOpenMode mode,
                                     std::unique_ptr<BinaryFile>& file) {
    file.reset();
    const std::string native = paths_.ToNative(path);
    const WinError refused = CheckOpenable(native, mode);
    if (refused != kErrorSuccess) return refused;
    const OpenRequest request = RequestFor(mode);
    // Not blocking: a pipe put there since the check must not hold the open.
    const int fd = open(native.c_str(), request.flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        if (errno == EEXIST) return kErrorFileExists;
        return LastError(native);
    }
    struct stat opened {};
    // The check on the path may be out of date by now; fstat asks about the file really opened,
    // and pipes and devices are turned away.
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        close(fd);
        return kErrorBadFileType;
    }
    // O_NONBLOCK was wanted for the open alone.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // O_APPEND is not used: the position is set to the end once, here.
    if (mode == BinaryOpenMode::Append && lseek(fd, 0, SEEK_END) < 0) {
        const WinError error = LastError(native);
        close(fd);
        return error;
    }
    file = std::make_unique<PosixBinaryFile>(fd, native, request.canRead, request.canWrite);
    return kErrorSuccess;
}

WinError PosixFileSystem::CreateFileLike(const std::string& path, const std::string& model,
                                         std::unique_ptr<BinaryFile>& file) {
    file.reset();
    const std::string native = paths_.ToNative(path);
    const std::string nativeModel = paths_.ToNative(model);
    struct stat modelInfo {};
    if (stat(nativeModel.c_str(), &modelInfo) != 0) return LastError(nativeModel);
    // Owner-only from the start, so that no one opens it while it is wider than the model.
    const int fd = open(native.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return errno == EEXIST ? kErrorFileExists : LastError(native);
    // Set-user-ID, set-group-ID and sticky bits are not taken over.
    mode_t mode = modelInfo.st_mode & 0777;
    struct stat made {};
    // The uid -1 leaves the owner alone. If the group cannot be read or changed, the file counts
    // as having another group, and a model of 0640 gives 0600.
    const bool sameGroup =
        fstat(fd, &made) == 0 && (made.st_gid == modelInfo.st_gid ||
                                  fchown(fd, static_cast<uid_t>(-1), modelInfo.st_gid) == 0);
    if (!sameGroup) mode &= ~mode_t{070};  // another group must not read what the model's may
    // Comes last, after the group is settled, and is not narrowed by the umask as a mode given to
    // open is. A read-only model is no obstacle, as the descriptor already has write access.
    if (fchmod(fd, mode) != 0) {
        const WinError error = LastError(native);
        close(fd);
        // O_EXCL guarantees that this call created the file, so removing it loses nobody's data.
        unlink(native.c_str());
        return error;
    }
    file = std::make_unique<PosixBinaryFile>(fd, native, true, true);
    return kErrorSuccess;
}

}  // namespace ferrolin::posix
