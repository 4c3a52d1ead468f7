// A file system that forwards every call to a real one and counts the calls that reach the
// operating system for one file: what a program waits for when that file lies on a file server
// over a slow link, each call a round trip.
//
//     CountingFileSystem counted(real, "c:\\data\\hosts.pdb");
//     ... code under test uses `counted` ...
//     counted.Counts().RoundTrips();
//
// Counted for the watched name: existence and attribute queries, facts, opens, removals and
// renames (either name); for every file opened under it: reads, writes, size queries, locks,
// unlocks, flushes, end changes and closes. Seeks only move a position kept beside the open file
// and are counted apart. Names are compared as full paths, without regard to case. Files opened
// through it may outlive it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace ferrolin {

struct RoundTripCounts {
    std::uint32_t pathQueries = 0;  // FileExists, FolderExists, GetAttributes, GetFileFacts
    std::uint32_t pathChanges = 0;  // SetAttributes, RemoveFile, RenameFile, ReplaceWithFinished
    std::uint32_t opens = 0;        // OpenBinary, failed ones included
    std::uint32_t reads = 0;
    std::uint32_t writes = 0;
    std::uint32_t sizes = 0;
    std::uint32_t locks = 0;
    std::uint32_t unlocks = 0;
    std::uint32_t flushes = 0;
    std::uint32_t setEnds = 0;
    std::uint32_t closes = 0;
    std::uint32_t seeks = 0;  // not round trips
    std::uint64_t bytesRead = 0;
    std::uint64_t bytesReadLocked = 0;  // of bytesRead, by a file while it held a lock it took
    std::uint64_t bytesWritten = 0;

    // Every counted call but the seeks.
    std::uint32_t RoundTrips() const {
        return pathQueries + pathChanges + opens + reads + writes + sizes + locks + unlocks +
               flushes + setEnds + closes;
    }
};

namespace counting_detail {
struct Tally;  // the counts, shared by the file system and the files it opened
}

class CountingFileSystem final : public FileSystemWrapper {
public:
    // `real` must outlive this object and the files opened through it.
    CountingFileSystem(FileSystem& real, const std::string& watched);
    ~CountingFileSystem() override;

    const RoundTripCounts& Counts() const;
    void ResetCounts();

    bool FileExists(const std::string& path) override;
    bool FolderExists(const std::string& path) override;
    WinError GetAttributes(const std::string& path, std::uint32_t& attributes) override;
    WinError GetFileFacts(const std::string& path, FileFacts& facts) override;
    WinError SetAttributes(const std::string& path, std::uint32_t attributes) override;
    WinError RemoveFile(const std::string& path) override;
    WinError RenameFile(const std::string& from, const std::string& to) override;
    WinError ReplaceWithFinished(const std::string& target,
                                 const std::string& replacement) override;
    WinError OpenBinary(const std::string& path, BinaryOpenMode mode,
                        std::unique_ptr<BinaryFile>& file) override;

private:
    bool Watched(const std::string& path);
    void CountQuery(const std::string& path);
    void CountChange(const std::string& path);

    std::string watched_;  // full path, upper case
    std::shared_ptr<counting_detail::Tally> tally_;
};

}  // namespace ferrolin
