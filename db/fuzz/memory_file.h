// A database file held in memory, for the fuzzer and its replay test: a BinaryFile over a byte
// vector that the caller owns, behaving as the posix file does (reads past the end deliver
// nothing, positions may lie beyond the end), except that it takes no write that starts beyond
// its end or would make it larger than `maxSize`: such a write is refused, and counted as a
// broken contract of the engine above it, which only ever appends.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/binary_file.h"

namespace ferrolin {

class MemoryFile final : public BinaryFile {
public:
    explicit MemoryFile(std::vector<std::uint8_t>& bytes, std::size_t maxSize = 64 << 20)
        : bytes_(bytes), maxSize_(maxSize) {}

    WinError Seek(std::int64_t position) override;
    WinError Read(void* buffer, std::uint32_t length, std::uint32_t& transferred) override;
    WinError Write(const void* buffer, std::uint32_t length, std::uint32_t& transferred) override;
    WinError Size(std::int64_t& size) override;
    // Locks are kept for this one open file: a range overlapping one it holds is refused.
    WinError TryLockRange(std::int64_t offset, std::int64_t length) override;
    WinError UnlockRange(std::int64_t offset, std::int64_t length) override;
    // The engine never moves the end; a move beyond `maxSize` is refused and counted like a write.
    WinError SetEnd() override;
    WinError Flush() override;
    WinError Close() override;

    // The writes refused, each described in one line.
    std::vector<std::string> refusedWrites;

private:
    std::vector<std::uint8_t>& bytes_;
    std::size_t maxSize_;
    std::int64_t position_ = 0;
    bool open_ = true;
    std::vector<std::pair<std::int64_t, std::int64_t>> locks_;  // offset, length
};

}  // namespace ferrolin
