// Files and folders of the posix backend.
//
// Windows behaviour that tests rely on is kept by the backend itself, whoever runs it (root too):
// - Read-only: a file with no write permission bit (owner, group or other) has the read-only
//   attribute. Opening it for writing (ReadWrite, Create, Append) or deleting it gives
//   kErrorAccessDenied. Setting read-only clears every write bit; clearing it gives the owner the
//   write bit back.
// - Hidden: a name that starts with '.' is hidden. The attribute follows from the name and cannot
//   be set or cleared (SetAttributes ignores it).
// - System: not supported; never reported, ignored by SetAttributes. So is Archive when set;
//   files are reported with Archive, as Windows gives new files.
// - Symbolic links carry kAttributeReparsePoint and are never followed by ListFolder; a link to a
//   folder also counts as a folder (isFolder and kAttributeDirectory), as on Windows.
// - Opening a folder as a file gives kErrorAccessDenied. Sharing modes are not emulated.
// - File facts: a symbolic link is a link; owner "uid:gid" and the mode bits in octal are those
//   of the file a link leads to.
// Paths are mapped as described in posix_paths.h.
#pragma once

#include "platform/file_system.h"
#include "platform/posix/posix_paths.h"

namespace ferrolin::posix {

class PosixFileSystem final : public FileSystem {
public:
    explicit PosixFileSystem(const PosixPaths& paths) : paths_(paths) {}

    bool FileExists(const std::string& path) override;
    bool FolderExists(const std::string& path) override;
    WinError CreateFolder(const std::string& path) override;
    WinError CreateFolderTree(const std::string& path) override;
    WinError RemoveFolder(const std::string& path) override;
    WinError RemoveFile(const std::string& path) override;
    WinError RemoveLink(const std::string& path) override;
    WinError ReplaceWithFinished(const std::string& target,
                                 const std::string& replacement) override;
    WinError RenameFile(const std::string& from, const std::string& to) override;
    WinError GetAttributes(const std::string& path, std::uint32_t& attributes) override;
    WinError SetAttributes(const std::string& path, std::uint32_t attributes) override;
    WinError GetFileFacts(const std::string& path, FileFacts& facts) override;
    WinError ListFolder(const std::string& path, std::vector<FolderEntry>& entries) override;
    std::string CurrentFolder() override;
    std::string FullPath(const std::string& name) override;
    WinError OpenBinary(const std::string& path, BinaryOpenMode mode,
                        std::unique_ptr<BinaryFile>& file) override;
    WinError CreateFileLike(const std::string& path, const std::string& model,
                            std::unique_ptr<BinaryFile>& file) override;
    int LastSystemError() override { return systemError_; }

private:
    // Keeps errno and gives its Windows number for a call on `nativePath`.
    WinError LastError(const std::string& nativePath);
    // Makes one folder of a tree; an existing folder is fine.
    WinError MakeFolderStep(const std::string& native);

    const PosixPaths& paths_;
    int systemError_ = 0;
};

}  // namespace ferrolin::posix
