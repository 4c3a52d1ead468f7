// The PC's hosts file held in memory, for the reader's fuzz target and its replay test: a file
// system with the one file "c:\windows\hosts" (the first name the reader looks for), open for
// reading only. Every other file is missing and every change is refused with kErrorAccessDenied.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace ferrolin {

class MemoryHostsFile final : public FileSystem {
public:
    explicit MemoryHostsFile(std::string bytes) : bytes_(std::move(bytes)) {}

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

private:
    std::string bytes_;
};

}  // namespace ferrolin
