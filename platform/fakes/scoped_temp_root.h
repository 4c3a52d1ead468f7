// A fresh, empty folder for one test, removed again (read-only files included) when the object
// goes; the one scratch folder of the tests of both backends. The backend is made over it:
//
//     ScopedTempRoot root;
//     auto platform = root.CreatePlatform();
//     root.WriteBytes(root.Path("in.txt"), "a\r\n");
//     ... platform->Services().fileSystem.OpenBinary(root.Path("in.txt"), ...) ...
//     EXPECT_EQ(root.ReadBytes(root.Path("out.txt")), "b\r\n");
//
// posix: a new folder under the system's temporary folder is the root of the platform that
// CreatePlatform makes, with drive C: in it; Folder() is "C:\test", and "C:\windows" and friends
// can be made beside it. win32: a new folder under the real temporary folder; Folder() is its
// Windows path. Every helper takes Windows paths and works on the real files directly, not
// through the backend; failures throw std::runtime_error, which fails the test.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace ferrolin {

class ScopedTempRoot final {
public:
    ScopedTempRoot();
    ~ScopedTempRoot();
    ScopedTempRoot(const ScopedTempRoot&) = delete;
    ScopedTempRoot& operator=(const ScopedTempRoot&) = delete;

    // The fresh folder's Windows path, without a trailing backslash.
    const std::string& Folder() const { return folder_; }
    // Folder(), a backslash and `relative`.
    std::string Path(const std::string& relative) const;
    // The real file or folder behind the Windows path `path`.
    std::filesystem::path NativePath(const std::string& path) const;
    // posix: the backend's root folder, where its "registry.txt" lives. win32: the fresh folder.
    const std::filesystem::path& NativeRoot() const { return nativeRoot_; }
    // The backend's real services; on posix rooted in this folder, which outlives them here.
    std::unique_ptr<SystemPlatform> CreatePlatform() const;

    // Writes `bytes` to the file `path`, replacing it; missing folders above it are made.
    void WriteBytes(const std::string& path, std::string_view bytes) const;
    // The bytes of the file `path`.
    std::string ReadBytes(const std::string& path) const;
    // Makes the folder `path` and every missing folder above it.
    void MakeFolder(const std::string& path) const;
    bool Exists(const std::string& path) const;
    // Gives the file `path` the read-only attribute (no write permission) or takes it away.
    void SetReadOnly(const std::string& path, bool readOnly) const;

private:
    std::filesystem::path nativeRoot_;
    std::string folder_;
};

}  // namespace ferrolin
