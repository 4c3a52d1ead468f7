// A read cache in front of a binary file, for the database engine's access pattern: one small
// record at a time, a seek before every read, mostly in file order. Reads are served from a few
// blocks; writes go straight through to the file (every byte written is in the file when Write
// returns) and update the cached copies. Each read of the file is a round trip to the file server
// that holds it, so a block is read as large as the access pattern makes worth it: 64 KiB at
// first, the rest of a file whose size is known and small in one read, and twice the last block
// (up to kLargestRead) while the file is read in sequence. Results are those of the file itself:
// the same bytes, counts, positions and errors; only a failed read may have delivered fewer bytes
// before its error than the file alone would have.
//
// The cache assumes that nothing else writes the file or moves the wrapped handle meanwhile. Where
// other processes write the file too, they take turns by a lock on it: taking that lock through
// the cache drops every cached block, so that what the holder reads next comes from the file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/binary_file.h"

namespace ferrolin {

class CachedBinaryFile final : public BinaryFile {
public:
    static constexpr std::uint32_t kBlockSize = 64 * 1024;  // the smallest block, and their grain
    static constexpr std::uint32_t kLargestRead = 1024 * 1024;
    static constexpr std::size_t kBlockCount = 4;

    // REQUIRES: `file` is not empty.
    explicit CachedBinaryFile(std::unique_ptr<BinaryFile> file);

    // Only records the position; the file is positioned when it is next read or written.
    [[nodiscard]] WinError Seek(std::int64_t position) override;
    [[nodiscard]] WinError Read(void* buffer, std::uint32_t length,
                                std::uint32_t& transferred) override;
    [[nodiscard]] WinError Write(const void* buffer, std::uint32_t length,
                                 std::uint32_t& transferred) override;
    // Forwards to the file, and keeps the size for the length of the next block read.
    [[nodiscard]] WinError Size(std::int64_t& size) override;
    // Forwards to the file; once the lock is held, DropCachedBlocks.
    [[nodiscard]] WinError TryLockRange(std::int64_t offset, std::int64_t length) override;
    [[nodiscard]] WinError UnlockRange(std::int64_t offset, std::int64_t length) override;
    [[nodiscard]] WinError SetEnd() override;
    [[nodiscard]] WinError Flush() override;
    [[nodiscard]] WinError Close() override;
    int LastSystemError() override { return file_->LastSystemError(); }

    // Forgets every cached byte and where the file stands; later reads go to the file.
    void DropCachedBlocks();
    // While on, every read goes to the file as it is asked, and no block is filled: a few small
    // reads (a record or two under the write lock) cost the file server what they ask for, not a
    // block each. Turning it on drops the cached blocks, so that no read afterwards is served
    // from bytes read before.
    void SetDirectReads(bool on);

private:
    struct Block {
        std::int64_t start = -1;   // -1: empty
        std::uint32_t valid = 0;   // bytes of the file held, from start
        std::uint32_t length = 0;  // bytes the block stands for, from start; `bytes` may be longer
        std::uint64_t lastUse = 0;
        std::vector<std::uint8_t> bytes;
    };

    Block* Find(std::int64_t position);
    std::uint32_t FillLength(std::int64_t start) const;
    WinError Fill(std::int64_t position, Block*& block);
    WinError ReadThrough(std::uint8_t* buffer, std::uint32_t length, std::uint32_t& transferred);
    // Read beyond the block used last.
    WinError ReadBlocks(std::uint8_t* out, std::uint32_t length, std::uint32_t& transferred);
    WinError PositionFile(std::int64_t position);
    void Update(std::int64_t position, const std::uint8_t* bytes, std::uint32_t length);

    std::unique_ptr<BinaryFile> file_;
    std::int64_t position_ = 0;
    std::int64_t filePosition_ = -1;  // where the file itself stands; -1: unknown
    bool open_ = true;
    std::uint64_t useClock_ = 0;
    std::array<Block, kBlockCount> blocks_;
    Block* last_ = nullptr;             // the block the last read was served from
    std::int64_t sizeSeen_ = -1;        // the file's size as Size last gave it; -1: not known
    std::int64_t nextInSequence_ = -1;  // where the block read last ends
    std::uint32_t lastLength_ = 0;      // its length
    bool direct_ = false;
};

}  // namespace ferrolin
