// A file system held in memory, for fuzzers that must run a whole load-and-save cycle many
// thousand times a second. Paths are full Windows paths, compared without regard to (ASCII)
// case; every folder exists, and a folder holds the files whose paths continue it by one name.
// Files keep their bytes and attributes; a read-only one opens for reading only. No locks, no
// sharing rules, no time stamps.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace ferrolin {

class MemoryFileSystem final : public FileSystem {
public:
    bool FileExists(const std::string& path) override;
    bool FolderExists(const std::string& path) override;
    WinError CreateFolder(const std::string& path) override;
    WinError CreateFolderTree(const std::string& path) override;
    WinError RemoveFolder(const std::string& path) override;
    WinError RemoveFile(const std::string& path) override;
    // There are no links: kErrorNotAReparsePoint for a file, kErrorFileNotFound otherwise.
    WinError RemoveLink(const std::string& path) override;
    WinError ReplaceWithFinished(const std::string& target,
                                 const std::string& replacement) override;
    WinError RenameFile(const std::string& from, const std::string& to) override;
    WinError GetAttributes(const std::string& path, std::uint32_t& attributes) override;
    WinError SetAttributes(const std::string& path, std::uint32_t attributes) override;
    // A file is one name with no owner or permissions; its identity is its upper-case path.
    WinError GetFileFacts(const std::string& path, FileFacts& facts) override;
    WinError ListFolder(const std::string& path, std::vector<FolderEntry>& entries) override;
    std::string CurrentFolder() override { return "C:\\"; }
    std::string FullPath(const std::string& name) override { return name; }
    WinError OpenBinary(const std::string& path, BinaryOpenMode mode,
                        std::unique_ptr<BinaryFile>& file) override;

    // Forgets every file.
    void Clear() { files_.clear(); }

private:
    struct Entry {
        std::string path;  // as first given
        std::shared_ptr<std::string> bytes = std::make_shared<std::string>();
        std::uint32_t attributes = kAttributeArchive;
    };

    std::map<std::string, Entry> files_;  // by upper-case path
};

}  // namespace ferrolin
