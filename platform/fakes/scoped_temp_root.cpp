/*
 * Makes a uniquely named folder under the system's temporary folder, and deletes it with all its
 * content in the destructor. The helpers turn a Windows path into a real one with NativePath and
 * then use the standard library directly, which lets a test check the backend's work
 * independently. Setup and file errors are thrown through Fail, while errors during removal are
 * ignored.
 */
#include "platform/fakes/scoped_temp_root.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

#ifndef _WIN32
#include "platform/posix/posix_paths.h"
#endif

namespace ferrolin {

namespace fs = std::filesystem;

namespace {

fs::path MakeUniqueFolder() {
    std::random_device seed;
    std::mt19937 random(seed());
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = base / ("ferrolin-test-" + std::to_string(random()));
        // create_directory returns false when the folder already exists, so a name taken by
        // another run leads to a new attempt and is never shared. canonical resolves links in the
        // temporary folder's own path.
        if (fs::create_directory(candidate)) return fs::canonical(candidate);
    }
    throw std::runtime_error("no fresh temporary folder under " + base.string());
}

// Gives the owner write access everywhere below `folder`, so that removal cannot be refused.
void AllowRemoval(const fs::path& folder) {
    std::error_code ignored;
    // Each folder gets its permissions before the iterator steps into it, so one that was closed
    // to its owner can still be searched. increment sets the error code anew, so a failed
    // permission change does not end the walk.
    for (fs::recursive_directory_iterator it(folder, ignored), end; !ignored && it != end;
         it.increment(ignored)) {
        // Changing permissions follows a link, and would alter a file that may lie outside the
        // folder.
        if (it->is_symlink(ignored)) continue;
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
}

void Fail(const std::string& what, const fs::path& path) {
    throw std::runtime_error(what + ": " + path.string());
}

}  // namespace

ScopedTempRoot::ScopedTempRoot() : nativeRoot_(MakeUniqueFolder()) {
#ifdef _WIN32
    folder_ = nativeRoot_.string();
#else
    folder_ = "C:\\test";
    MakeFolder(folder_);
#endif
}

// The order matters: the process leaves the folder first, because Windows does not remove a
// current folder, then write access is restored, and only then is everything deleted.
ScopedTempRoot::~ScopedTempRoot() {
    std::error_code ignored;
    fs::current_path(nativeRoot_.parent_path(), ignored);  // a test may have worked inside
    AllowRemoval(nativeRoot_);
    fs::remove_all(nativeRoot_, ignored);
}

std::unique_ptr<SystemPlatform> ScopedTempRoot::CreatePlatform() const {
    return CreateSystemPlatform(nativeRoot_.string());
}

std::string ScopedTempRoot::Path(const std::string& relative) const {
    return folder_ + '\\' + relative;
}

fs::path ScopedTempRoot::NativePath(const std::string& path) const {
#ifdef _WIN32
    return fs::path(path);
#else
    return fs::path(posix::PosixPaths(nativeRoot_.string()).ToNative(path));
#endif
}

void ScopedTempRoot::WriteBytes(const std::string& path, std::string_view bytes) const {
    const fs::path native = NativePath(path);
    std::error_code error;
    fs::create_directories(native.parent_path(), error);
    std::ofstream file(native, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // One check covers opening, writing and closing, since each leaves the stream in a failed
    // state. A folder that could not be made shows up here too, as the file then cannot be opened.
    if (!file) Fail("cannot write", native);
}

std::string ScopedTempRoot::ReadBytes(const std::string& path) const {
    const fs::path native = NativePath(path);
    // Binary mode keeps "\r\n" as two characters on Windows, so tests compare the exact bytes.
    std::ifstream file(native, std::ios::binary);
    if (!file) Fail("cannot read", native);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void ScopedTempRoot::MakeFolder(const std::string& path) const {
    const fs::path native = NativePath(path);
    std::error_code error;
    fs::create_directories(native, error);
    // An existing folder is no error; what counts is that a folder is there in the end.
    if (error || !fs::is_directory(native)) Fail("cannot make folder", native);
}

bool ScopedTempRoot::Exists(const std::string& path) const {
    std::error_code error;
    // Also false when the lookup itself fails, as errors are not thrown here.
    return fs::exists(NativePath(path), error);
}

void ScopedTempRoot::SetReadOnly(const std::string& path, bool readOnly) const {
    const fs::path native = NativePath(path);
    constexpr fs::perms kWrite =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    std::error_code error;
    if (readOnly) {
        fs::permissions(native, kWrite, fs::perm_options::remove, error);
    } else {
        // Gives back the owner's write permission only; those of group and others stay off after a
        // read-only spell. On Windows any write permission clears the read-only attribute.
        fs::permissions(native, fs::perms::owner_write, fs::perm_options::add, error);
    }
    if (error) Fail("cannot change the read-only state of", native);
}

}  // namespace ferrolin
