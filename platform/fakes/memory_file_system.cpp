/*
 * Keeps files in one map from a normalised path to an entry, and serves open files as cursors over
 * the entry's bytes. Lookups go through Key, so spellings that differ in case or in trailing
 * backslashes reach the same entry. OpenBinary gives each handle a shared pointer to the bytes: a
 * write shows at once to other handles on them, and the bytes outlive the removal of the entry.
 * Folders are not stored; they are inferred from the absence of a file, and ListFolder works from
 * key prefixes.
 */
#include "platform/fakes/memory_file_system.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace ferrolin {

namespace {

// "c:\temp\" becomes "C:\TEMP", while the size test keeps the backslash of "C:\". Nothing but
// trailing backslashes is dropped, so offsets in a key also fit the path it came from; ListFolder
// relies on that.
std::string Key(const std::string& path) {
    std::string key = path;
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    while (key.size() > 3 && key.back() == '\\') key.pop_back();
    return key;
}

class MemoryBinaryFile final : public BinaryFile {
public:
    MemoryBinaryFile(std::shared_ptr<std::string> bytes, bool writable, std::int64_t position)
        : bytes_(std::move(bytes)), writable_(writable), position_(position) {}

    // A position past the end is accepted and leaves the size alone until Write or SetEnd.
    WinError Seek(std::int64_t position) override {
        if (!open_) return kErrorFileNotOpen;
        if (position < 0) return kErrorNegativeSeek;
        position_ = position;
        return kErrorSuccess;
    }
    WinError Read(void* buffer, std::uint32_t length, std::uint32_t& transferred) override {
        transferred = 0;
        if (!open_) return kErrorFileNotOpen;
        const auto size = static_cast<std::int64_t>(bytes_->size());
        // At or past the end the read succeeds with 0 bytes, which is how a caller sees the end of
        // the file. With 10 bytes, position 8 and length 4, it transfers 2.
        if (position_ < size) {
            transferred =
                static_cast<std::uint32_t>(std::min<std::int64_t>(length, size - position_));
            std::memcpy(buffer, bytes_->data() + position_, transferred);
            position_ += transferred;
        }
        return kErrorSuccess;
    }
    WinError Write(const void* buffer, std::uint32_t length, std::uint32_t& transferred) override {
        transferred = 0;
        if (!open_) return kErrorFileNotOpen;
        if (!writable_) return kErrorAccessDenied;
        const auto end = static_cast<std::size_t>(position_) + length;
        // Growing fills any gap with zero bytes: 3 bytes, position 5 and length 2 give size 7,
        // with offsets 3 and 4 zero. It must precede data(), since resizing may move the buffer.
        if (bytes_->size() < end) bytes_->resize(end);
        std::memcpy(bytes_->data() + position_, buffer, length);
        position_ += length;
        transferred = length;
        return kErrorSuccess;
    }
    WinError Size(std::int64_t& size) override {
        size = open_ ? static_cast<std::int64_t>(bytes_->size()) : 0;
        return open_ ? kErrorSuccess : kErrorFileNotOpen;
    }
    WinError SetEnd() override {
        if (!open_) return kErrorFileNotOpen;
        if (!writable_) return kErrorAccessDenied;
        // Cuts or zero-extends the file to the current position, which itself stays put.
        bytes_->resize(static_cast<std::size_t>(position_));
        return kErrorSuccess;
    }
    WinError Flush() override {
        if (!open_) return kErrorFileNotOpen;
        return writable_ ? kErrorSuccess : kErrorAccessDenied;
    }
    WinError TryLockRange(std::int64_t, std::int64_t) override { return kErrorSuccess; }
    WinError UnlockRange(std::int64_t, std::int64_t) override { return kErrorSuccess; }
    WinError Close() override {
        if (!open_) return kErrorFileNotOpen;
        open_ = false;
        return kErrorSuccess;
    }

private:
    std::shared_ptr<std::string> bytes_;
    bool writable_;
    std::int64_t position_;
    bool open_ = true;
};

}  // namespace

bool MemoryFileSystem::FileExists(const std::string& path) {
    return files_.count(Key(path)) != 0;
}

bool MemoryFileSystem::FolderExists(const std::string& path) {
    return !FileExists(path);
}

WinError MemoryFileSystem::CreateFolder(const std::string& path) {
    return FileExists(path) ? kErrorAlreadyExists : kErrorSuccess;
}

WinError MemoryFileSystem::CreateFolderTree(const std::string& path) {
    return FileExists(path) ? kErrorAlreadyExists : kErrorSuccess;
}

// Success changes nothing, as there is no folder record to erase.
WinError MemoryFileSystem::RemoveFolder(const std::string& path) {
    std::vector<FolderEntry> entries;
    const WinError listed = ListFolder(path, entries);
    if (listed != kErrorSuccess) return listed;
    return entries.empty() ? kErrorSuccess : kErrorDirNotEmpty;
}

WinError MemoryFileSystem::RemoveFile(const std::string& path) {
    const auto it = files_.find(Key(path));
    if (it == files_.end()) return kErrorFileNotFound;
    if ((it->second.attributes & kAttributeReadOnly) != 0) return kErrorAccessDenied;
    files_.erase(it);
    return kErrorSuccess;
}

WinError MemoryFileSystem::RemoveLink(const std::string& path) {
    return FileExists(path) ? kErrorNotAReparsePoint : kErrorFileNotFound;
}

WinError MemoryFileSystem::ReplaceWithFinished(const std::string& target,
                                               const std::string& replacement) {
    const auto old = files_.find(Key(target));
    const auto finished = files_.find(Key(replacement));
    if (old == files_.end() || finished == files_.end()) return kErrorFileNotFound;
    // Hands over the pointer, not a copy, so the target keeps its own path and attributes. Handles
    // opened on the target earlier stay on the old bytes. This must come before the erase, which
    // invalidates `finished`.
    old->second.bytes = finished->second.bytes;
    files_.erase(finished);
    return kErrorSuccess;
}

WinError MemoryFileSystem::RenameFile(const std::string& from, const std::string& to) {
    const auto it = files_.find(Key(from));
    if (it == files_.end()) return kErrorFileNotFound;
    if (FileExists(to)) return kErrorAlreadyExists;
    // Moved out first because the erase destroys the element; the key of a map element cannot be
    // changed in place.
    Entry entry = std::move(it->second);
    files_.erase(it);
    entry.path = to;
    files_.emplace(Key(to), std::move(entry));
    return kErrorSuccess;
}

WinError MemoryFileSystem::GetAttributes(const std::string& path, std::uint32_t& attributes) {
    const auto it = files_.find(Key(path));
    // An unknown path counts as a folder, so this call does not fail.
    attributes = it == files_.end() ? kAttributeDirectory : it->second.attributes;
    return kErrorSuccess;
}

WinError MemoryFileSystem::SetAttributes(const std::string& path, std::uint32_t attributes) {
    const auto it = files_.find(Key(path));
    if (it == files_.end()) return kErrorSuccess;  // a folder's attributes are not kept
    it->second.attributes = attributes == kAttributeNormal ? 0 : attributes;
    return kErrorSuccess;
}

WinError MemoryFileSystem::GetFileFacts(const std::string& path, FileFacts& facts) {
    facts = FileFacts{};
    const std::string key = Key(path);
    if (files_.count(key) == 0) return kErrorFileNotFound;
    facts.linkCount = 1;
    facts.identity = key;
    return kErrorSuccess;
}

WinError MemoryFileSystem::ListFolder(const std::string& path, std::vector<FolderEntry>& entries) {
    entries.clear();
    // The closing backslash stops "C:\A" from matching files in "C:\AB"; a drive root already has
    // one.
    const std::string prefix = Key(path) + (Key(path).back() == '\\' ? "" : "\\");
    for (const auto& [key, entry] : files_) {
        // A further backslash after the prefix means a deeper file: for "C:\A", "C:\A\B.TXT" is
        // listed and "C:\A\D\E.TXT" is not.
        if (key.rfind(prefix, 0) != 0 || key.find('\\', prefix.size()) != std::string::npos) {
            continue;
        }
        // Cut from the stored path, so the name keeps its given case, though the order follows the
        // upper-case keys.
        entries.push_back({entry.path.substr(prefix.size()), false, false, entry.attributes});
    }
    return kErrorSuccess;
}

WinError MemoryFileSystem::OpenBinary(const std::string& path, BinaryOpenMode mode,
                                      std::unique_ptr<BinaryFile>& file) {
    file.reset();
    const std::string key = Key(path);
    auto it = files_.find(key);
    const bool creates = mode == BinaryOpenMode::Create ||
                         mode == BinaryOpenMode::CreateExclusive ||
                         mode == BinaryOpenMode::CreateExclusiveShared;
    const bool exclusive =
        mode == BinaryOpenMode::CreateExclusive || mode == BinaryOpenMode::CreateExclusiveShared;
    if (it != files_.end() && exclusive) return kErrorFileExists;
    if (it == files_.end()) {
        if (!creates) return kErrorFileNotFound;
        it = files_.emplace(key, Entry{path}).first;
    }
    const bool writable = mode != BinaryOpenMode::Read;
    // Tested before the clear below, so a refused Create leaves the content intact.
    if (writable && (it->second.attributes & kAttributeReadOnly) != 0) return kErrorAccessDenied;
    // Empties the shared string itself, so handles already open on it see the file shrink too.
    if (mode == BinaryOpenMode::Create) it->second.bytes->clear();
    // Append only sets the starting position; a later Seek can move writes elsewhere.
    const std::int64_t position =
        mode == BinaryOpenMode::Append ? static_cast<std::int64_t>(it->second.bytes->size()) : 0;
    file = std::make_unique<MemoryBinaryFile>(it->second.bytes, writable, position);
    return kErrorSuccess;
}

}  // namespace ferrolin
