/*
 * Each path call compares its full name with the watched one, adds to a shared tally on a match,
 * and is then forwarded to the real file system. A successful open of the watched name hands out
 * the real file inside a wrapper that holds the same tally, so calls on the open file need no
 * further name check. Call counters go up before forwarding, so failed calls count as well; byte
 * totals are added afterwards, from what the real file reports.
 */
#include "platform/fakes/counting_file_system.h"

#include <utility>

#include "platform/cp1252.h"

namespace ferrolin {

namespace counting_detail {
// Held by shared pointer from the file system and from its wrapped files, so a file closed after
// the file system is gone still has counters to write to.
struct Tally {
    RoundTripCounts counts;
};
}  // namespace counting_detail

namespace {

using counting_detail::Tally;

class CountingBinaryFile final : public BinaryFileWrapper {
public:
    CountingBinaryFile(std::unique_ptr<BinaryFile> real, std::shared_ptr<Tally> tally)
        : BinaryFileWrapper(std::move(real)), tally_(std::move(tally)) {}

    WinError Seek(std::int64_t position) override {
        ++Counts().seeks;
        return Target().Seek(position);
    }
    WinError Read(void* buffer, std::uint32_t length, std::uint32_t& transferred) override {
        ++Counts().reads;
        const WinError error = Target().Read(buffer, length, transferred);
        // Added whatever `error` says, so the real file must set `transferred` on failure too;
        // otherwise the caller's earlier value would be added.
        Counts().bytesRead += transferred;
        // The test is for the file, not the range: a read of bytes 0 to 3 counts as locked while
        // byte 100 is the one held.
        if (locked_) Counts().bytesReadLocked += transferred;
        return error;
    }
    WinError Write(const void* buffer, std::uint32_t length, std::uint32_t& transferred) override {
        ++Counts().writes;
        const WinError error = Target().Write(buffer, length, transferred);
        Counts().bytesWritten += transferred;
        return error;
    }
    WinError Size(std::int64_t& size) override {
        ++Counts().sizes;
        return Target().Size(size);
    }
    WinError TryLockRange(std::int64_t offset, std::int64_t length) override {
        ++Counts().locks;
        const WinError error = Target().TryLockRange(offset, length);
        // A refused attempt raises `locks` but leaves the flag as it was.
        if (error == kErrorSuccess) locked_ = true;
        return error;
    }
    WinError UnlockRange(std::int64_t offset, std::int64_t length) override {
        ++Counts().unlocks;
        locked_ = false;
        return Target().UnlockRange(offset, length);
    }
    WinError SetEnd() override {
        ++Counts().setEnds;
        return Target().SetEnd();
    }
    WinError Flush() override {
        ++Counts().flushes;
        return Target().Flush();
    }
    WinError Close() override {
        ++Counts().closes;
        locked_ = false;
        return Target().Close();
    }

private:
    RoundTripCounts& Counts() { return tally_->counts; }

    std::shared_ptr<Tally> tally_;
    bool locked_ = false;  // a lock of its own is held
};

}  // namespace

// The watched name is resolved once, here, and upper-cased in the same way as `Watched` treats its
// argument; the two must stay alike or nothing matches.
CountingFileSystem::CountingFileSystem(FileSystem& real, const std::string& watched)
    : FileSystemWrapper(real),
      watched_(UpperCase1252(real.FullPath(watched))),
      tally_(std::make_shared<Tally>()) {}

CountingFileSystem::~CountingFileSystem() = default;

// A reference to the live counters: copy the struct to keep a snapshot.
const RoundTripCounts& CountingFileSystem::Counts() const {
    return tally_->counts;
}

// Assigns into the existing tally instead of making a new one, so files already open go on
// counting where `Counts` looks.
void CountingFileSystem::ResetCounts() {
    tally_->counts = RoundTripCounts{};
}

bool CountingFileSystem::Watched(const std::string& path) {
    return UpperCase1252(FullPath(path)) == watched_;
}

void CountingFileSystem::CountQuery(const std::string& path) {
    if (Watched(path)) ++tally_->counts.pathQueries;
}

void CountingFileSystem::CountChange(const std::string& path) {
    if (Watched(path)) ++tally_->counts.pathChanges;
}

bool CountingFileSystem::FileExists(const std::string& path) {
    CountQuery(path);
    return Target().FileExists(path);
}

bool CountingFileSystem::FolderExists(const std::string& path) {
    CountQuery(path);
    return Target().FolderExists(path);
}

WinError CountingFileSystem::GetAttributes(const std::string& path, std::uint32_t& attributes) {
    CountQuery(path);
    return Target().GetAttributes(path, attributes);
}

WinError CountingFileSystem::GetFileFacts(const std::string& path, FileFacts& facts) {
    CountQuery(path);
    return Target().GetFileFacts(path, facts);
}

WinError CountingFileSystem::SetAttributes(const std::string& path, std::uint32_t attributes) {
    CountChange(path);
    return Target().SetAttributes(path, attributes);
}

WinError CountingFileSystem::RemoveFile(const std::string& path) {
    CountChange(path);
    return Target().RemoveFile(path);
}

WinError CountingFileSystem::RenameFile(const std::string& from, const std::string& to) {
    // One call adds one, even when both names are the watched file.
    if (Watched(from) || Watched(to)) ++tally_->counts.pathChanges;
    return Target().RenameFile(from, to);
}

WinError CountingFileSystem::ReplaceWithFinished(const std::string& target,
                                                 const std::string& replacement) {
    if (Watched(target) || Watched(replacement)) ++tally_->counts.pathChanges;
    return Target().ReplaceWithFinished(target, replacement);
}

WinError CountingFileSystem::OpenBinary(const std::string& path, BinaryOpenMode mode,
                                        std::unique_ptr<BinaryFile>& file) {
    // Other files are handed out unwrapped, so their later calls never touch the tally.
    if (!Watched(path)) return Target().OpenBinary(path, mode, file);
    ++tally_->counts.opens;
    std::unique_ptr<BinaryFile> real;
    const WinError error = Target().OpenBinary(path, mode, real);
    // The caller's previous file is released only after the open was tried, and `file` ends up
    // empty on failure.
    file.reset();
    if (error == kErrorSuccess)
        file = std::make_unique<CountingBinaryFile>(std::move(real), tally_);
    return error;
}

}  // namespace ferrolin
