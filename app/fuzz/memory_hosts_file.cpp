/*
 * Serves one string of bytes as a read-only file behind the FileSystem interface. OpenBinary
 * checks the path, then the mode, and hands out a MemoryReadFile that refers to the bytes kept in
 * MemoryHostsFile, so the file system must outlive the files it opened. Each opened file has its
 * own position and open state, so several can read side by side. Calls that would change something
 * return an error code and leave the bytes as they are.
 */
#include "app/fuzz/memory_hosts_file.h"

#include <algorithm>
#include <cstring>

#include "app/hosts_reader.h"
#include "platform/cp1252.h"

namespace ferrolin {

namespace {

// Upper-casing both sides makes the comparison ignore case. Nothing else is evened out: a relative
// path or one with forward slashes does not match, and FullPath does not resolve it either.
bool IsHostsFile(const std::string& path) {
    return UpperCase1252(path) == UpperCase1252(kWindowsHostsFile);
}

// A read-only view of the bytes, with the position and end-of-file rules of a real file.
class MemoryReadFile final : public BinaryFile {
public:
    // Keeps a reference and copies nothing, so the string must live as long as this object; a
    // temporary would leave it dangling.
    explicit MemoryReadFile(const std::string& bytes) : bytes_(bytes) {}

    // A position beyond the end is accepted, and the next Read then transfers nothing. A refused
    // seek leaves the position where it was.
    WinError Seek(std::int64_t position) override {
        if (!open_) return kErrorFileNotOpen;
        if (position < 0) return kErrorNegativeSeek;
        position_ = position;
        return kErrorSuccess;
    }
    // The end of the file is no error: it shows as success with fewer bytes than asked for, or
    // none. With 10 bytes and the position at 8, a read of 4 transfers 2 and moves to 10; the next
    // one transfers 0.
    WinError Read(void* buffer, std::uint32_t length, std::uint32_t& transferred) override {
        transferred = 0;
        if (!open_) return kErrorFileNotOpen;
        const auto size = static_cast<std::int64_t>(bytes_.size());
        // Also keeps size - position_ from going negative after a seek past the end, which the
        // cast below would turn into a huge count.
        if (position_ < size) {
            transferred =
                static_cast<std::uint32_t>(std::min<std::int64_t>(length, size - position_));
            std::memcpy(buffer, bytes_.data() + position_, transferred);
            position_ += transferred;
        }
        return kErrorSuccess;
    }
    // The count is cleared even on refusal, so a caller that adds it up sees no stale number.
    WinError Write(const void*, std::uint32_t, std::uint32_t& transferred) override {
        transferred = 0;
        return open_ ? kErrorAccessDenied : kErrorFileNotOpen;
    }
    WinError Size(std::int64_t& size) override {
        size = open_ ? static_cast<std::int64_t>(bytes_.size()) : 0;
        return open_ ? kErrorSuccess : kErrorFileNotOpen;
    }
    // Open for reading only: nothing to cut, flush or lock.
    WinError SetEnd() override { return open_ ? kErrorAccessDenied : kErrorFileNotOpen; }
    WinError Flush() override { return open_ ? kErrorAccessDenied : kErrorFileNotOpen; }
    WinError TryLockRange(std::int64_t, std::int64_t) override {
        return open_ ? kErrorAccessDenied : kErrorFileNotOpen;
    }
    WinError UnlockRange(std::int64_t, std::int64_t) override {
        return open_ ? kErrorAccessDenied : kErrorFileNotOpen;
    }
    // Only the first Close succeeds; after it every other call, a second Close included, returns
    // kErrorFileNotOpen.
    WinError Close() override {
        if (!open_) return kErrorFileNotOpen;
        open_ = false;
        return kErrorSuccess;
    }

private:
    const std::string& bytes_;
    std::int64_t position_ = 0;
    bool open_ = true;
};

}  // namespace

bool MemoryHostsFile::FileExists(const std::string& path) {
    return IsHostsFile(path);
}
// False even for the folder that the hosts file's own path names.
bool MemoryHostsFile::FolderExists(const std::string&) {
    return false;
}
WinError MemoryHostsFile::CreateFolder(const std::string&) {
    return kErrorAccessDenied;
}
WinError MemoryHostsFile::CreateFolderTree(const std::string&) {
    return kErrorAccessDenied;
}
WinError MemoryHostsFile::RemoveFolder(const std::string&) {
    return kErrorAccessDenied;
}
WinError MemoryHostsFile::RemoveFile(const std::string&) {
    return kErrorAccessDenied;
}
WinError MemoryHostsFile::RemoveLink(const std::string&) {
    return kErrorAccessDenied;
}
WinError MemoryHostsFile::ReplaceWithFinished(const std::string&, const std::string&) {
    return kErrorAccessDenied;
}
WinError MemoryHostsFile::RenameFile(const std::string&, const std::string&) {
    return kErrorAccessDenied;
}
// The attributes do not mark the file as read-only; a writer learns of it only from the refusal in
// OpenBinary.
WinError MemoryHostsFile::GetAttributes(const std::string& path, std::uint32_t& attributes) {
    attributes = IsHostsFile(path) ? kAttributeArchive : 0;
    return IsHostsFile(path) ? kErrorSuccess : kErrorFileNotFound;
}
WinError MemoryHostsFile::SetAttributes(const std::string&, std::uint32_t) {
    return kErrorAccessDenied;
}
WinError MemoryHostsFile::GetFileFacts(const std::string&, FileFacts& facts) {
    facts = {};
    return kErrorAccessDenied;
}
WinError MemoryHostsFile::ListFolder(const std::string&, std::vector<FolderEntry>& entries) {
    entries.clear();
    return kErrorPathNotFound;
}
std::string MemoryHostsFile::CurrentFolder() {
    return "C:\\";
}
std::string MemoryHostsFile::FullPath(const std::string& name) {
    return name;
}

WinError MemoryHostsFile::OpenBinary(const std::string& path, BinaryOpenMode mode,
                                     std::unique_ptr<BinaryFile>& file) {
    // Cleared before the checks, so that after a refusal the caller holds no file from an earlier
    // open.
    file.reset();
    // The path is tested before the mode, so creating any other file gives "not found" and not
    // "access denied".
    if (!IsHostsFile(path)) return kErrorFileNotFound;
    if (mode != BinaryOpenMode::Read) return kErrorAccessDenied;
    file = std::make_unique<MemoryReadFile>(bytes_);
    return kErrorSuccess;
}

}  // namespace ferrolin
