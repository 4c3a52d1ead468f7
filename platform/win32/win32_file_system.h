// The FileSystem over the Win32 ANSI file functions.
#pragma once

#include "platform/file_system.h"
#include "platform/win32/win32_api.h"

namespace ferrolin {

class Win32FileSystem final : public FileSystem {
public:
    // `api` must outlive the file system and every file it opens.
    explicit Win32FileSystem(const Win32Api& api) : api_(api) {}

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

    Win32FileSystem(const Win32FileSystem&) = delete;
    Win32FileSystem& operator=(const Win32FileSystem&) = delete;

private:
    // The full path of `name`, or `name` itself when the system cannot make one.
    std::string FullOrGiven(const std::string& name);
    WinError ReadFolder(const std::string& path, std::vector<FolderEntry>& entries);

    const Win32Api& api_;
};

}  // namespace ferrolin
