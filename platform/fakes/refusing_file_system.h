// A file system in which nothing exists and every change is refused (access denied): the base of
// the tests' file systems that fake only a call or two and must not touch a real disk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace ferrolin {

// Meant to be derived from: a test overrides the calls it needs and the rest keep refusing.
// Changes and queries answer kErrorAccessDenied, not kErrorFileNotFound, so code that treats a
// missing file as normal takes its error path here. CreateFileLike is not overridden; the base
// class sends it to OpenBinary, so it is refused too, and an override of OpenBinary also serves
// it.
class RefusingFileSystem : public FileSystem {
public:
    bool FileExists(const std::string&) override { return false; }
    bool FolderExists(const std::string&) override { return false; }
    WinError CreateFolder(const std::string&) override { return kErrorAccessDenied; }
    WinError CreateFolderTree(const std::string&) override { return kErrorAccessDenied; }
    WinError RemoveFolder(const std::string&) override { return kErrorAccessDenied; }
    WinError RemoveFile(const std::string&) override { return kErrorAccessDenied; }
    WinError RemoveLink(const std::string&) override { return kErrorAccessDenied; }
    WinError ReplaceWithFinished(const std::string&, const std::string&) override {
        return kErrorAccessDenied;
    }
    WinError RenameFile(const std::string&, const std::string&) override {
        return kErrorAccessDenied;
    }
    WinError GetAttributes(const std::string&, std::uint32_t& attributes) override {
        // Output arguments are reset before refusing, as the interface promises for a failure, so
        // a caller's old value cannot pass for a result.
        attributes = 0;
        return kErrorAccessDenied;
    }
    WinError SetAttributes(const std::string&, std::uint32_t) override {
        return kErrorAccessDenied;
    }
    WinError GetFileFacts(const std::string&, FileFacts& facts) override {
        facts = FileFacts{};
        return kErrorAccessDenied;
    }
    WinError ListFolder(const std::string&, std::vector<FolderEntry>& entries) override {
        entries.clear();
        return kErrorAccessDenied;
    }
    std::string CurrentFolder() override { return "C:\\"; }
    // Returns the name as it is; relative names and ".." are not resolved.
    std::string FullPath(const std::string& name) override { return name; }
    WinError OpenBinary(const std::string&, BinaryOpenMode,
                        std::unique_ptr<BinaryFile>& file) override {
        // Releases whatever file the caller's pointer still held.
        file.reset();
        return kErrorAccessDenied;
    }
};

}  // namespace ferrolin
