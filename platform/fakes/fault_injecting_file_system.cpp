/*
 * Forwards file system calls to a real implementation while counting them and making chosen ones
 * fail or fall short. Each switch is stored as a fault in a shared plan, tied to the number of a
 * future call; each counted call first takes the next number, then looks for a fault bearing it.
 * Opening a file wraps the real one in an object that holds the same plan, so switches and counts
 * cover every open file at once. Failures by path work differently: their rules stay in the file
 * system object and apply to every matching call until cleared.
 */
#include "platform/fakes/fault_injecting_file_system.h"

#include <algorithm>
#include <utility>

#include "platform/cp1252.h"

namespace ferrolin {

namespace fault_detail {

// ShortWrite and ShortRead share the counters of Write and Read, so a failure and a shortening can
// be set for the same call number; the failure is then looked up first and wins. Seek, Size and
// UnlockRange have no kind because they are only counted.
enum class Kind { Open, Write, ShortWrite, Read, ShortRead, Lock, Close, SetEnd, Flush, Replace };

struct Fault {
    Kind kind;
    std::uint64_t number;  // the call it hits, counted in Plan::totals
    // Only FailWrite and FailLock can set this; the other switches hit a single call.
    bool andLater;
    WinError error;
    // For Write and Read, the bytes passed through before the error; for the short kinds, the
    // upper limit of a call that may succeed. The other kinds store 0 and do not look at it.
    std::uint32_t bytes;
};

// A stop belongs to a path and a byte position, not to a call number, so it hits every read that
// reaches the position until ClearFaults removes it.
struct ReadStop {
    std::string fullPath;  // upper case
    std::int64_t fromByte;
    WinError error;
};

struct Plan {
    std::vector<ReadStop> readStops;
    // What Counts() shows to the test. It is raised side by side with the totals, but only this
    // one goes back to zero.
    IoCounts counts;
    IoCounts totals;  // never reset, so ResetCounts does not move a pending fault
    std::vector<Fault> faults;

    // Turns "the nth from now" into an absolute number. With 5 writes already made, nth 2 gives 7:
    // the next write is number 6 and passes, the one after it is hit. An nth of 0 names a call
    // already past, so it matches nothing unless `andLater` is set, which then hits every call
    // from the next one on. Adding in 64 bits keeps a large nth from wrapping round to a small
    // number.
    void Add(Kind kind, std::uint32_t totalSoFar, std::uint32_t nth, bool andLater, WinError error,
             std::uint32_t bytes) {
        faults.push_back({kind, std::uint64_t{totalSoFar} + nth, andLater, error, bytes});
    }

    // The fault of `kind` for the call numbered `number`, or null.
    const Fault* Match(Kind kind, std::uint64_t number) const {
        // Faults are tried in the order they were set, so the first match wins. A fault stays in
        // the list after it has hit. The pointer returned leads into the vector, so it must be
        // used before another fault is added or the list is cleared.
        for (const Fault& fault : faults) {
            if (fault.kind != kind) continue;
            if (fault.number == number || (fault.andLater && number > fault.number)) return &fault;
        }
        return nullptr;
    }
};

}  // namespace fault_detail

using fault_detail::Kind;

// The plan is held by shared pointer because each opened file keeps a copy of it; that is what
// lets a file go on counting and failing after this object is gone. The real file system is only
// referred to and must live longer.
FaultInjectingFileSystem::FaultInjectingFileSystem(FileSystem& real)
    : FileSystemWrapper(real), plan_(std::make_shared<fault_detail::Plan>()) {}

FaultInjectingFileSystem::~FaultInjectingFileSystem() = default;

void FaultInjectingFileSystem::FailOpen(std::uint32_t nth, WinError error) {
    plan_->Add(Kind::Open, plan_->totals.opens, nth, false, error, 0);
}

// The path is brought to the same form as in PathFault, full and upper case, so that the two can
// be compared as plain strings. The rules are searched in order: a second rule for the same call
// and path has no effect while the first one stands.
void FaultInjectingFileSystem::FailCallsOn(FileCall call, const std::string& path, WinError error) {
    pathRules_.push_back({call, UpperCase1252(FullPath(path)), error});
}

void FaultInjectingFileSystem::FailWrite(std::uint32_t nth, WinError error,
                                         std::uint32_t bytesFirst, bool andLater) {
    plan_->Add(Kind::Write, plan_->totals.writes, nth, andLater, error, bytesFirst);
}

// The error stays kErrorSuccess and is not read for this kind: the result of the shortened call is
// whatever the real file returns.
void FaultInjectingFileSystem::ShortenWrite(std::uint32_t nth, std::uint32_t maxBytes) {
    plan_->Add(Kind::ShortWrite, plan_->totals.writes, nth, false, kErrorSuccess, maxBytes);
}

void FaultInjectingFileSystem::FailRead(std::uint32_t nth, WinError error,
                                        std::uint32_t bytesFirst) {
    plan_->Add(Kind::Read, plan_->totals.reads, nth, false, error, bytesFirst);
}

void FaultInjectingFileSystem::ShortenRead(std::uint32_t nth, std::uint32_t maxBytes) {
    plan_->Add(Kind::ShortRead, plan_->totals.reads, nth, false, kErrorSuccess, maxBytes);
}

// The stop goes into the shared plan, not into `pathRules_`, because it is the open files that
// check it, including those opened before this call.
void FaultInjectingFileSystem::FailReadsOf(const std::string& path, std::int64_t fromByte,
                                           WinError error) {
    plan_->readStops.push_back({UpperCase1252(FullPath(path)), fromByte, error});
}

void FaultInjectingFileSystem::FailLock(std::uint32_t nth, WinError error, bool andLater) {
    plan_->Add(Kind::Lock, plan_->totals.locks, nth, andLater, error, 0);
}

void FaultInjectingFileSystem::FailClose(std::uint32_t nth, WinError error) {
    plan_->Add(Kind::Close, plan_->totals.closes, nth, false, error, 0);
}

void FaultInjectingFileSystem::FailSetEnd(std::uint32_t nth, WinError error) {
    plan_->Add(Kind::SetEnd, plan_->totals.setEnds, nth, false, error, 0);
}

void FaultInjectingFileSystem::FailFlush(std::uint32_t nth, WinError error) {
    plan_->Add(Kind::Flush, plan_->totals.flushes, nth, false, error, 0);
}

void FaultInjectingFileSystem::FailReplace(std::uint32_t nth, WinError error) {
    plan_->Add(Kind::Replace, plan_->totals.replaces, nth, false, error, 0);
}

// Clearing the plan's lists also frees the files that are already open, since they look into the
// same plan at each call.
void FaultInjectingFileSystem::ClearFaults() {
    plan_->faults.clear();
    plan_->readStops.clear();
    pathRules_.clear();
}

// The reference shows live values: it changes with later calls and with ResetCounts. Copy the
// struct to compare a state before and after.
const IoCounts& FaultInjectingFileSystem::Counts() const {
    return plan_->counts;
}

// The totals are left alone because pending faults are numbered by them. After 3 writes and
// FailWrite(2), the fault waits for number 5; a reset here still leaves it two writes away.
void FaultInjectingFileSystem::ResetCounts() {
    plan_->counts = IoCounts{};
}

WinError FaultInjectingFileSystem::PathFault(FileCall call, const std::string& path) {
    // Without rules there is no need to work out the full path, so ordinary calls cost nothing
    // extra.
    if (pathRules_.empty()) return kErrorSuccess;
    const std::string wanted = UpperCase1252(FullPath(path));
    for (const PathRule& rule : pathRules_) {
        if (rule.call == call && rule.fullPath == wanted) return rule.error;
    }
    return kErrorSuccess;
}

// The folder, removal and attribute calls all follow this pattern: no counting, only a path rule,
// and a rule's error returns before the real file system is touched.
WinError FaultInjectingFileSystem::CreateFolder(const std::string& path) {
    const WinError fault = PathFault(FileCall::CreateFolder, path);
    return fault != kErrorSuccess ? fault : Target().CreateFolder(path);
}

WinError FaultInjectingFileSystem::CreateFolderTree(const std::string& path) {
    const WinError fault = PathFault(FileCall::CreateFolderTree, path);
    return fault != kErrorSuccess ? fault : Target().CreateFolderTree(path);
}

WinError FaultInjectingFileSystem::RemoveFolder(const std::string& path) {
    const WinError fault = PathFault(FileCall::RemoveFolder, path);
    return fault != kErrorSuccess ? fault : Target().RemoveFolder(path);
}

WinError FaultInjectingFileSystem::RemoveFile(const std::string& path) {
    const WinError fault = PathFault(FileCall::RemoveFile, path);
    return fault != kErrorSuccess ? fault : Target().RemoveFile(path);
}

WinError FaultInjectingFileSystem::RemoveLink(const std::string& path) {
    const WinError fault = PathFault(FileCall::RemoveLink, path);
    return fault != kErrorSuccess ? fault : Target().RemoveLink(path);
}

// Both replacing calls take their number from this one counter, so FailReplace(2) hits a
// RenameFile that follows a ReplaceWithFinished.
WinError FaultInjectingFileSystem::ReplaceFault() {
    ++plan_->counts.replaces;
    const std::uint64_t number = ++plan_->totals.replaces;
    const fault_detail::Fault* fault = plan_->Match(Kind::Replace, number);
    return fault != nullptr ? fault->error : kErrorSuccess;
}

WinError FaultInjectingFileSystem::ReplaceWithFinished(const std::string& target,
                                                       const std::string& replacement) {
    // Counting comes first, so a call that a path rule then fails has still used up its number.
    // When both apply, the counted fault's error is returned.
    if (const WinError counted = ReplaceFault(); counted != kErrorSuccess) return counted;
    const WinError fault = PathFault(FileCall::ReplaceWithFinished, target);
    return fault != kErrorSuccess ? fault : Target().ReplaceWithFinished(target, replacement);
}

WinError FaultInjectingFileSystem::RenameFile(const std::string& from, const std::string& to) {
    if (const WinError counted = ReplaceFault(); counted != kErrorSuccess) return counted;
    const WinError fault = PathFault(FileCall::RenameFile, from);
    return fault != kErrorSuccess ? fault : Target().RenameFile(from, to);
}

WinError FaultInjectingFileSystem::GetAttributes(const std::string& path,
                                                 std::uint32_t& attributes) {
    // Set before the fault check, so that the caller finds 0 and not an old value when the call is
    // failed here.
    attributes = 0;
    const WinError fault = PathFault(FileCall::GetAttributes, path);
    return fault != kErrorSuccess ? fault : Target().GetAttributes(path, attributes);
}

WinError FaultInjectingFileSystem::SetAttributes(const std::string& path,
                                                 std::uint32_t attributes) {
    const WinError fault = PathFault(FileCall::SetAttributes, path);
    return fault != kErrorSuccess ? fault : Target().SetAttributes(path, attributes);
}

WinError FaultInjectingFileSystem::GetFileFacts(const std::string& path, FileFacts& facts) {
    facts = FileFacts{};
    const WinError fault = PathFault(FileCall::GetFileFacts, path);
    return fault != kErrorSuccess ? fault : Target().GetFileFacts(path, facts);
}

WinError FaultInjectingFileSystem::ListFolder(const std::string& path,
                                              std::vector<FolderEntry>& entries) {
    // Emptied first, so a failed listing leaves no entries of an earlier one behind.
    entries.clear();
    const WinError fault = PathFault(FileCall::ListFolder, path);
    return fault != kErrorSuccess ? fault : Target().ListFolder(path, entries);
}

WinError FaultInjectingFileSystem::OpenBinary(const std::string& path, BinaryOpenMode mode,
                                              std::unique_ptr<BinaryFile>& file) {
    return Open(path, file, [&](std::unique_ptr<BinaryFile>& real) {
        return Target().OpenBinary(path, mode, real);
    });
}

WinError FaultInjectingFileSystem::CreateFileLike(const std::string& path, const std::string& model,
                                                  std::unique_ptr<BinaryFile>& file) {
    // Goes through the same Open as OpenBinary: it shares the open counter and obeys the
    // FileCall::OpenBinary rules for `path`; rules for `model` are not looked at.
    return Open(path, file, [&](std::unique_ptr<BinaryFile>& real) {
        return Target().CreateFileLike(path, model, real);
    });
}

WinError FaultInjectingFileSystem::Open(
    const std::string& path, std::unique_ptr<BinaryFile>& file,
    const std::function<WinError(std::unique_ptr<BinaryFile>&)>& open) {
    // Lets go of any file the caller still had in the pointer before the new open is tried, and
    // leaves it null on every failure below.
    file.reset();
    ++plan_->counts.opens;
    const std::uint64_t number = ++plan_->totals.opens;
    if (const fault_detail::Fault* fault = plan_->Match(Kind::Open, number)) return fault->error;
    const WinError pathFault = PathFault(FileCall::OpenBinary, path);
    if (pathFault != kErrorSuccess) return pathFault;
    std::unique_ptr<BinaryFile> real;
    const WinError error = open(real);
    if (error == kErrorSuccess) {
        // Only a successful open is wrapped. The full path is stored in the same upper-case form
        // as in the read stops, since Read compares the two directly.
        file = std::make_unique<FaultInjectingBinaryFile>(std::move(real), plan_,
                                                          UpperCase1252(FullPath(path)));
    }
    return error;
}

FaultInjectingBinaryFile::FaultInjectingBinaryFile(std::unique_ptr<BinaryFile> real,
                                                   std::shared_ptr<fault_detail::Plan> plan,
                                                   std::string fullPath)
    : BinaryFileWrapper(std::move(real)), plan_(std::move(plan)), fullPath_(std::move(fullPath)) {}

WinError FaultInjectingBinaryFile::Seek(std::int64_t position) {
    ++plan_->counts.seeks;
    ++plan_->totals.seeks;
    const WinError error = Target().Seek(position);
    // A failed seek leaves the tracked position alone. It must follow the real file's position,
    // because read stops are worked out from it.
    if (error == kErrorSuccess) position_ = position;
    return error;
}

WinError FaultInjectingBinaryFile::Read(void* buffer, std::uint32_t length,
                                        std::uint32_t& transferred) {
    transferred = 0;
    ++plan_->counts.reads;
    const std::uint64_t number = ++plan_->totals.reads;
    WinError error = kErrorSuccess;
    // Takes the first stop set for this file that the read would pass. A read ending exactly at
    // the stop goes through: from 90 with length 10 it gives 100, which is not greater than a
    // `fromByte` of 100. Stops go before counted faults, but the read has already taken its
    // number.
    const auto stop = std::find_if(
        plan_->readStops.begin(), plan_->readStops.end(), [&](const fault_detail::ReadStop& rule) {
            return rule.fullPath == fullPath_ && position_ + length > rule.fromByte;
        });
    if (stop != plan_->readStops.end()) {
        // From position 90 with length 20 and a stop at 100, 10 bytes are read for real before the
        // error. From position 120 the difference is -20, raised to 0, so nothing is read. The
        // cast loses nothing, as the part is always less than `length`.
        const auto part =
            static_cast<std::uint32_t>(std::max<std::int64_t>(stop->fromByte - position_, 0));
        error = part > 0 ? Target().Read(buffer, part, transferred) : kErrorSuccess;
        // An error of the real file is kept; the injected one is returned only if the real part
        // went well or was skipped.
        if (error == kErrorSuccess) error = stop->error;
    } else if (const fault_detail::Fault* fault = plan_->Match(Kind::Read, number)) {
        const std::uint32_t part = std::min(fault->bytes, length);
        error = part > 0 ? Target().Read(buffer, part, transferred) : kErrorSuccess;
        if (error == kErrorSuccess) error = fault->error;
    } else if (const fault_detail::Fault* shortRead = plan_->Match(Kind::ShortRead, number)) {
        error = Target().Read(buffer, std::min(shortRead->bytes, length), transferred);
    } else {
        error = Target().Read(buffer, length, transferred);
    }
    // Moves on by what was really read, also when the call returns an error, so that the next stop
    // check starts from the right byte.
    position_ += transferred;
    plan_->counts.bytesRead += transferred;
    plan_->totals.bytesRead += transferred;
    return error;
}

WinError FaultInjectingBinaryFile::Write(const void* buffer, std::uint32_t length,
                                         std::uint32_t& transferred) {
    transferred = 0;
    ++plan_->counts.writes;
    const std::uint64_t number = ++plan_->totals.writes;
    WinError error = kErrorSuccess;
    if (const fault_detail::Fault* fault = plan_->Match(Kind::Write, number)) {
        // A `bytes` greater than the length means the whole buffer is written and the call still
        // fails: with 10 asked for and a length of 4, all 4 bytes reach the file.
        const std::uint32_t part = std::min(fault->bytes, length);
        error = part > 0 ? Target().Write(buffer, part, transferred) : kErrorSuccess;
        if (error == kErrorSuccess) error = fault->error;
    } else if (const fault_detail::Fault* shortWrite = plan_->Match(Kind::ShortWrite, number)) {
        // The caller gets the real result with a smaller `transferred`, so this tests whether it
        // notices that bytes are left over.
        error = Target().Write(buffer, std::min(shortWrite->bytes, length), transferred);
    } else {
        error = Target().Write(buffer, length, transferred);
    }
    position_ += transferred;
    plan_->counts.bytesWritten += transferred;
    plan_->totals.bytesWritten += transferred;
    return error;
}

WinError FaultInjectingBinaryFile::Size(std::int64_t& size) {
    ++plan_->counts.sizes;
    ++plan_->totals.sizes;
    return Target().Size(size);
}

WinError FaultInjectingBinaryFile::SetEnd() {
    ++plan_->counts.setEnds;
    const std::uint64_t number = ++plan_->totals.setEnds;
    // Returns before the real call, so the file keeps its size.
    if (const fault_detail::Fault* fault = plan_->Match(Kind::SetEnd, number)) return fault->error;
    return Target().SetEnd();
}

WinError FaultInjectingBinaryFile::Flush() {
    ++plan_->counts.flushes;
    const std::uint64_t number = ++plan_->totals.flushes;
    // The real flush comes first and its own error wins; the injected error replaces only a
    // success.
    const WinError error = Target().Flush();
    const fault_detail::Fault* fault = plan_->Match(Kind::Flush, number);
    return fault != nullptr && error == kErrorSuccess ? fault->error : error;
}

WinError FaultInjectingBinaryFile::TryLockRange(std::int64_t offset, std::int64_t length) {
    ++plan_->counts.locks;
    const std::uint64_t number = ++plan_->totals.locks;
    // No real lock is taken on this path, so there is nothing for the caller to unlock.
    if (const fault_detail::Fault* fault = plan_->Match(Kind::Lock, number)) return fault->error;
    return Target().TryLockRange(offset, length);
}

WinError FaultInjectingBinaryFile::UnlockRange(std::int64_t offset, std::int64_t length) {
    ++plan_->counts.unlocks;
    ++plan_->totals.unlocks;
    return Target().UnlockRange(offset, length);
}

WinError FaultInjectingBinaryFile::Close() {
    ++plan_->counts.closes;
    const std::uint64_t number = ++plan_->totals.closes;
    // The real file is closed even when a fault is due, so that a failed Close does not leave it
    // open and get in the way of later steps of the test. As in Flush, a real error goes before
    // the injected one.
    const WinError error = Target().Close();
    const fault_detail::Fault* fault = plan_->Match(Kind::Close, number);
    return fault != nullptr && error == kErrorSuccess ? fault->error : error;
}

}  // namespace ferrolin
