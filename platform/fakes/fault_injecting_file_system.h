// A file system for tests that forwards every call to a real one and fails chosen calls on
// request, in the manner of the fault-injection environments of storage engines. It overrides
// only the calls it can fail or count; the forwarding base passes on the rest.
//
//     ScopedTempRoot root;
//     auto platform = root.CreatePlatform();
//     FaultInjectingFileSystem fs(platform->Services().fileSystem);
//     fs.FailWrite(2, kErrorDiskFull, 10);      // the 2nd write from now puts 10 bytes, then fails
//     ... code under test uses `fs` ...
//     EXPECT_EQ(fs.Counts().writes, 2u);
//
// "The nth" always counts from the moment the switch is set: 1 is the next such call. The counts
// cover every file opened through this file system, together. Files opened through it are
// FaultInjectingBinaryFile objects; they may outlive the file system.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace ferrolin {

// The calls of FileSystem that FailCallsOn can fail by path.
enum class FileCall {
    OpenBinary,
    CreateFolder,
    CreateFolderTree,
    RemoveFolder,
    RemoveFile,
    RemoveLink,
    ReplaceWithFinished,  // by the target's path
    RenameFile,           // by the source's path
    GetAttributes,
    SetAttributes,
    GetFileFacts,
    ListFolder,
};

// Calls seen since construction or the last ResetCounts, failed ones included.
struct IoCounts {
    std::uint32_t opens = 0;
    std::uint32_t seeks = 0;
    std::uint32_t reads = 0;
    std::uint32_t writes = 0;
    std::uint32_t sizes = 0;
    std::uint32_t closes = 0;
    std::uint32_t setEnds = 0;
    std::uint32_t flushes = 0;
    std::uint32_t replaces = 0;      // ReplaceWithFinished and RenameFile together
    std::uint32_t locks = 0;         // TryLockRange
    std::uint32_t unlocks = 0;       // UnlockRange
    std::uint64_t bytesRead = 0;     // bytes the callers received
    std::uint64_t bytesWritten = 0;  // bytes that reached the real file
};

namespace fault_detail {
struct Plan;  // the switches and counts, shared by the file system and the files it opened
}

class FaultInjectingFileSystem final : public FileSystemWrapper {
public:
    // `real` must outlive this object and the files opened through it.
    explicit FaultInjectingFileSystem(FileSystem& real);
    ~FaultInjectingFileSystem() override;

    // The nth OpenBinary or CreateFileLike fails with `error` without touching the real file
    // system.
    void FailOpen(std::uint32_t nth, WinError error);
    // Every later `call` on `path` fails with `error` without reaching the real file system.
    // Paths are compared as full paths, without regard to case.
    void FailCallsOn(FileCall call, const std::string& path, WinError error);
    // The nth Write first writes min(`bytesFirst`, length) bytes for real, then returns `error`
    // with `transferred` telling what was written. With `andLater` every later write fails too.
    void FailWrite(std::uint32_t nth, WinError error, std::uint32_t bytesFirst = 0,
                   bool andLater = false);
    // The nth Write writes min(`maxBytes`, length) bytes for real and succeeds, with
    // `transferred` telling how few it wrote.
    void ShortenWrite(std::uint32_t nth, std::uint32_t maxBytes);
    // The nth Read reads min(`bytesFirst`, length) bytes for real, then returns `error`.
    void FailRead(std::uint32_t nth, WinError error, std::uint32_t bytesFirst = 0);
    // The nth Read asks the real file for at most `maxBytes` bytes and succeeds with what it got.
    void ShortenRead(std::uint32_t nth, std::uint32_t maxBytes);
    // From now on every Read of the file at `path` (opened before or after) that reaches byte
    // `fromByte` reads what lies before it for real, then returns `error`: a file server gone
    // while a file is read (`fromByte` 0: no read at all gets through).
    void FailReadsOf(const std::string& path, std::int64_t fromByte, WinError error);
    // The nth TryLockRange returns `error` (kErrorLockViolation: as if another PC held the
    // range) without taking the lock; with `andLater` every later one fails too.
    void FailLock(std::uint32_t nth, WinError error, bool andLater = false);
    // The nth Close closes the real file (so no handle leaks) and returns `error`.
    void FailClose(std::uint32_t nth, WinError error);
    // The nth SetEnd fails with `error` and leaves the real file's size as it was.
    void FailSetEnd(std::uint32_t nth, WinError error);
    // The nth Flush flushes the real file, then returns `error`.
    void FailFlush(std::uint32_t nth, WinError error);
    // The nth ReplaceWithFinished or RenameFile (counted together) fails with `error` without
    // reaching the real file system.
    void FailReplace(std::uint32_t nth, WinError error);
    // Drops every switch set so far; the counts stay.
    void ClearFaults();

    const IoCounts& Counts() const;
    void ResetCounts();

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
    WinError OpenBinary(const std::string& path, BinaryOpenMode mode,
                        std::unique_ptr<BinaryFile>& file) override;
    // Counted and failed as OpenBinary on `path`.
    WinError CreateFileLike(const std::string& path, const std::string& model,
                            std::unique_ptr<BinaryFile>& file) override;

private:
    // An open by `open` on the real file system, counted and failed as the plan says.
    WinError Open(const std::string& path, std::unique_ptr<BinaryFile>& file,
                  const std::function<WinError(std::unique_ptr<BinaryFile>&)>& open);
    // The error that FailCallsOn set for `call` on `path`, or 0.
    WinError PathFault(FileCall call, const std::string& path);
    // Counts a ReplaceWithFinished or RenameFile: the error FailReplace set for it, or 0.
    WinError ReplaceFault();

    struct PathRule {
        FileCall call;
        std::string fullPath;  // upper case
        WinError error;
    };

    std::shared_ptr<fault_detail::Plan> plan_;
    std::vector<PathRule> pathRules_;
};

// A binary file that forwards to a real one, counting its calls and failing them as the plan of
// the FaultInjectingFileSystem that opened it says.
class FaultInjectingBinaryFile final : public BinaryFileWrapper {
public:
    // `fullPath` is the upper-case full path the file was opened by.
    FaultInjectingBinaryFile(std::unique_ptr<BinaryFile> real,
                             std::shared_ptr<fault_detail::Plan> plan, std::string fullPath = "");

    WinError Seek(std::int64_t position) override;
    WinError Read(void* buffer, std::uint32_t length, std::uint32_t& transferred) override;
    WinError Write(const void* buffer, std::uint32_t length, std::uint32_t& transferred) override;
    WinError Size(std::int64_t& size) override;
    WinError SetEnd() override;
    WinError Flush() override;
    WinError TryLockRange(std::int64_t offset, std::int64_t length) override;
    WinError UnlockRange(std::int64_t offset, std::int64_t length) override;
    WinError Close() override;

private:
    std::shared_ptr<fault_detail::Plan> plan_;
    std::string fullPath_;
    std::int64_t position_ = 0;  // where the next read or write starts
};

}  // namespace ferrolin
