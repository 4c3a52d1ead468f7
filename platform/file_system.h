// Files and folders. Paths are Windows paths in Windows-1252 ("c:\windows\hosts", "..\doc",
// "\\server\share\x"); the posix backend maps them onto its root folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/binary_file.h"
#include "platform/win_error.h"

namespace ferrolin {

// File attributes with their Windows values.
inline constexpr std::uint32_t kAttributeReadOnly = 0x1;
inline constexpr std::uint32_t kAttributeHidden = 0x2;
inline constexpr std::uint32_t kAttributeSystem = 0x4;
inline constexpr std::uint32_t kAttributeDirectory = 0x10;
inline constexpr std::uint32_t kAttributeArchive = 0x20;
inline constexpr std::uint32_t kAttributeNormal = 0x80;
inline constexpr std::uint32_t kAttributeReparsePoint = 0x400;

struct FolderEntry {
    std::string name;  // the bare name, without the folder
    bool isFolder = false;
    bool isLink = false;           // a symbolic link or junction: never followed by a deletion
    std::uint32_t attributes = 0;  // kAttribute... values
};

// What a file is, beyond its content: whether a rename in its place would keep it.
struct FileFacts {
    // The name is a symbolic link, junction or other reparse point, so that writing it changes
    // another file. On Windows also when the name reaches its file through a link above it.
    bool isLink = false;
    std::uint32_t linkCount = 0;  // names (hard links) of the file; 1 for a plain file
    // The file itself on its volume (posix device and inode, Windows volume serial number and
    // file index): two names with the same identity are one file, and a file rewritten in place
    // keeps it.
    std::string identity;
    // Who owns the file and who may do what with it, in the system's own terms (posix "uid:gid"
    // and the mode in octal; Windows the owner and group, and the access list, as SDDL text).
    // Only for comparing two files; empty where the system keeps no such thing.
    std::string owner;
    std::string permissions;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // True when `path` names an existing file (not a folder).
    virtual bool FileExists(const std::string& path) = 0;
    // True when `path` names an existing folder. A trailing backslash is allowed.
    virtual bool FolderExists(const std::string& path) = 0;

    // Creates one folder; its parent must exist. 0; kErrorAlreadyExists when the folder (or a file
    // of that name) exists; kErrorPathNotFound when the parent is missing; kErrorAccessDenied.
    [[nodiscard]] virtual WinError CreateFolder(const std::string& path) = 0;
    // Creates the folder and every missing folder above it. 0 also when it already existed.
    [[nodiscard]] virtual WinError CreateFolderTree(const std::string& path) = 0;
    // Removes an empty folder. kErrorDirNotEmpty, kErrorFileNotFound / kErrorPathNotFound, ...
    [[nodiscard]] virtual WinError RemoveFolder(const std::string& path) = 0;
    // Deletes a file. kErrorFileNotFound; kErrorAccessDenied for a read-only file or a folder.
    [[nodiscard]] virtual WinError RemoveFile(const std::string& path) = 0;
    // Removes the symbolic link or junction `path` itself (to a file or a folder; a trailing
    // backslash is ignored), never what it leads to. kErrorNotAReparsePoint, with nothing removed,
    // when `path` is no link, or when the system reaches only the link's target through that name
    // (Wine's view of a Unix symbolic link); kErrorFileNotFound / kErrorPathNotFound, ...
    [[nodiscard]] virtual WinError RemoveLink(const std::string& path) = 0;

    // Replaces the existing file `target` by the finished file `replacement` (same folder), keeping
    // the target's attributes and permissions; `replacement` is gone afterwards. On failure both
    // files are as they were (kErrorFileNotFound when `target` is missing, kErrorAccessDenied ...).
    [[nodiscard]] virtual WinError ReplaceWithFinished(const std::string& target,
                                                       const std::string& replacement) = 0;
    // Renames `from` to `to`, which must not exist (kErrorAlreadyExists when it does). The test
    // and the rename are one step: a file that another process creates as `to` meanwhile is
    // never replaced, so of several renames to one name at once exactly one succeeds.
    [[nodiscard]] virtual WinError RenameFile(const std::string& from, const std::string& to) = 0;

    // The attributes of a file or folder in `attributes`; 0 on failure.
    [[nodiscard]] virtual WinError GetAttributes(const std::string& path,
                                                 std::uint32_t& attributes) = 0;
    // Sets the attributes of a file or folder (kAttributeDirectory and kAttributeReparsePoint in
    // `attributes` are ignored). kAttributeNormal or 0 clears them all.
    [[nodiscard]] virtual WinError SetAttributes(const std::string& path,
                                                 std::uint32_t attributes) = 0;

    // The facts of the file `path`; owner, permissions and link count are those of the file the
    // name leads to. On failure `facts` is empty (kErrorFileNotFound, kErrorAccessDenied, ...).
    [[nodiscard]] virtual WinError GetFileFacts(const std::string& path, FileFacts& facts) = 0;

    // Lists the entries of a folder, without "." and "..", in the order the system gives them.
    // A symbolic link or junction is reported with isLink and kAttributeReparsePoint, also where
    // the system shows it as the file it leads to. `entries` is empty on failure.
    [[nodiscard]] virtual WinError ListFolder(const std::string& path,
                                              std::vector<FolderEntry>& entries) = 0;

    // The current folder, without a trailing backslash except at a drive root ("C:\").
    virtual std::string CurrentFolder() = 0;
    // The full, normalised path of `name` (relative to the current folder; "." and ".." resolved).
    virtual std::string FullPath(const std::string& name) = 0;

    // Opens a file addressed in bytes. On success `file` holds it; on failure `file` is empty and
    // the result says why (kErrorFileNotFound, kErrorPathNotFound, kErrorAccessDenied,
    // kErrorSharingViolation, kErrorFileExists for CreateExclusive, ...).
    [[nodiscard]] virtual WinError OpenBinary(const std::string& path, BinaryOpenMode mode,
                                              std::unique_ptr<BinaryFile>& file) = 0;
    // Creates the new file `path` as OpenBinary's CreateExclusive does, readable by no more
    // accounts than the existing file `model`, before any byte is in it: for a copy of `model`'s
    // content. Posix gives it `model`'s permission bits (without the group's when the group
    // differs). Elsewhere the file gets what the folder gives a new file, as `model` once did.
    [[nodiscard]] virtual WinError CreateFileLike(const std::string& path, const std::string& model,
                                                  std::unique_ptr<BinaryFile>& file) {
        static_cast<void>(model);
        return OpenBinary(path, BinaryOpenMode::CreateExclusive, file);
    }

    // The operating system's own number behind the last of this object's calls that failed in
    // the system, kept until the next such failure: errno on posix, where several numbers share
    // one Windows number and some have none (kErrorInvalidFunction), so that a log line can say
    // what really happened. 0 while none failed, and on win32, where the result already is the
    // system's own number.
    virtual int LastSystemError() { return 0; }
};

// Forwards every call to another file system, so that a test double overrides only what it fakes
// (a forwarding wrapper). `target` must outlive the wrapper.
class FileSystemWrapper : public FileSystem {
public:
    explicit FileSystemWrapper(FileSystem& target) : target_(target) {}

    bool FileExists(const std::string& path) override { return target_.FileExists(path); }
    bool FolderExists(const std::string& path) override { return target_.FolderExists(path); }
    WinError CreateFolder(const std::string& path) override { return target_.CreateFolder(path); }
    WinError CreateFolderTree(const std::string& path) override {
        return target_.CreateFolderTree(path);
    }
    WinError RemoveFolder(const std::string& path) override { return target_.RemoveFolder(path); }
    WinError RemoveFile(const std::string& path) override { return target_.RemoveFile(path); }
    WinError RemoveLink(const std::string& path) override { return target_.RemoveLink(path); }
    WinError ReplaceWithFinished(const std::string& target,
                                 const std::string& replacement) override {
        return target_.ReplaceWithFinished(target, replacement);
    }
    WinError RenameFile(const std::string& from, const std::string& to) override {
        return target_.RenameFile(from, to);
    }
    WinError GetAttributes(const std::string& path, std::uint32_t& attributes) override {
        return target_.GetAttributes(path, attributes);
    }
    WinError SetAttributes(const std::string& path, std::uint32_t attributes) override {
        return target_.SetAttributes(path, attributes);
    }
    WinError GetFileFacts(const std::string& path, FileFacts& facts) override {
        return target_.GetFileFacts(path, facts);
    }
    WinError ListFolder(const std::string& path, std::vector<FolderEntry>& entries) override {
        return target_.ListFolder(path, entries);
    }
    std::string CurrentFolder() override { return target_.CurrentFolder(); }
    std::string FullPath(const std::string& name) override { return target_.FullPath(name); }
    WinError OpenBinary(const std::string& path, BinaryOpenMode mode,
                        std::unique_ptr<BinaryFile>& file) override {
        return target_.OpenBinary(path, mode, file);
    }
    WinError CreateFileLike(const std::string& path, const std::string& model,
                            std::unique_ptr<BinaryFile>& file) override {
        return target_.CreateFileLike(path, model, file);
    }
    int LastSystemError() override { return target_.LastSystemError(); }

protected:
    FileSystem& Target() { return target_; }

private:
    FileSystem& target_;
};

}  // namespace ferrolin
