#include "db/cached_binary_file.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace ferrolin {

CachedBinaryFile::CachedBinaryFile(std::unique_ptr<BinaryFile> file) : file_(std::move(file)) {
    // Tests the member, because the parameter is already empty after the move.
    assert(file_ != nullptr);
}

WinError CachedBinaryFile::Seek(std::int64_t position) {
    if (!open_) return kErrorFileNotOpen;
    if (position < 0) return kErrorNegativeSeek;
    position_ = position;
    return kErrorSuccess;
}

WinError CachedBinaryFile::PositionFile(std::int64_t position) {
    if (filePosition_ == position) return kErrorSuccess;
    const WinError error = file_->Seek(position);
    filePosition_ = error == kErrorSuccess ? position : -1;
    return error;
}

CachedBinaryFile::Block* CachedBinaryFile::Find(std::int64_t position) {
    for (Block& block : blocks_) {
        if (block.start >= 0 && position >= block.start &&
            position < block.start + static_cast<std::int64_t>(block.length)) {
            return &block;
        }
    }
    return nullptr;
}

// The length of the block read at `start`, a multiple of kBlockSize.
std::uint32_t CachedBinaryFile::FillLength(std::int64_t start) const {
    // A run in file order thus reads 64, 128, 256, 512 and then 1024 KiB at a time.
    if (start == nextInSequence_) return std::min(2 * lastLength_, kLargestRead);
    // With the size unknown (-1) the rest is negative and one plain block is read. For a size of
    // 200000 and start 0, the rest rounds up to four blocks, 262144 bytes.
    const std::int64_t rest = sizeSeen_ - start;
    if (rest <= kBlockSize || rest > kLargestRead) return kBlockSize;
    return static_cast<std::uint32_t>((rest + kBlockSize - 1) / kBlockSize * kBlockSize);
}

// Loads the block holding `position` into the least recently used slot.
WinError CachedBinaryFile::Fill(std::int64_t position, Block*& block) {
    block = Find(position);
    if (block == nullptr) {
        block = &*std::min_element(
            blocks_.begin(), blocks_.end(),
            [](const Block& a, const Block& b) { return a.lastUse < b.lastUse; });
    }
    block->start = position - position % kBlockSize;
    block->valid = 0;
    const std::uint32_t length = FillLength(block->start);
    // The room only grows: a block read shorter than the one before leaves the rest unused, and
    // a longer one is not zeroed first on every read.
    if (block->bytes.size() < length) block->bytes.resize(length);
    block->length = length;
    WinError error = PositionFile(block->start);
    std::uint32_t got = 0;
    if (error == kErrorSuccess) error = file_->Read(block->bytes.data(), length, got);
    filePosition_ = error == kErrorSuccess ? block->start + got : -1;
    if (error != kErrorSuccess) {
        block->start = -1;
        nextInSequence_ = -1;
        return error;
    }
    block->valid = got;
    nextInSequence_ = block->start + length;
    lastLength_ = length;
    return kErrorSuccess;
}

// Reads of a block or more go to the file as they are.
WinError CachedBinaryFile::ReadThrough(std::uint8_t* buffer, std::uint32_t length,
                                       std::uint32_t& transferred) {
    WinError error = PositionFile(position_);
    std::uint32_t got = 0;
    if (error == kErrorSuccess) error = file_->Read(buffer, length, got);
    filePosition_ = error == kErrorSuccess ? position_ + got : -1;
    transferred += got;
    position_ += got;
    return error;
}

WinError CachedBinaryFile::Read(void* buffer, std::uint32_t length, std::uint32_t& transferred) {
    // Most reads fall whole into the block used last: served here, the rest in ReadBlocks.
    // (Closed or reading directly, the cache has no block used last.)
    Block* last = last_;
    if (last != nullptr && last->start >= 0 && position_ >= last->start && length < kBlockSize &&
        position_ + length <= last->start + last->valid) {
        std::memcpy(buffer, last->bytes.data() + (position_ - last->start), length);
        last->lastUse = ++useClock_;
        transferred = length;
        position_ += length;
        return kErrorSuccess;
    }
    return ReadBlocks(static_cast<std::uint8_t*>(buffer), length, transferred);
}

WinError CachedBinaryFile::ReadBlocks(std::uint8_t* out, std::uint32_t length,
                                      std::uint32_t& transferred) {
    transferred = 0;
    if (!open_) return kErrorFileNotOpen;
    if (direct_ || length >= kBlockSize) return ReadThrough(out, length, transferred);
    while (transferred < length) {
        Block* block = Find(position_);
        if (block == nullptr || position_ >= block->start + block->valid) {
            const WinError error = Fill(position_, block);
            if (error != kErrorSuccess) return error;
        }
        block->lastUse = ++useClock_;
        last_ = block;
        const auto offset = static_cast<std::uint32_t>(position_ - block->start);
        if (offset >= block->valid) break;  // the end of the file
        const std::uint32_t count = std::min(block->valid - offset, length - transferred);
        std::memcpy(out + transferred, block->bytes.data() + offset, count);
        transferred += count;
        position_ += count;
    }
    return kErrorSuccess;
}

WinError CachedBinaryFile::Write(const void* buffer, std::uint32_t length,
                                 std::uint32_t& transferred) {
    transferred = 0;
    if (!open_) return kErrorFileNotOpen;
    WinError error = PositionFile(position_);
    if (error == kErrorSuccess) error = file_->Write(buffer, length, transferred);
    filePosition_ = error == kErrorSuccess ? position_ + transferred : -1;
    Update(position_, static_cast<const std::uint8_t*>(buffer), transferred);
    position_ += transferred;
    return error;
}

// Brings the cached copies in line with bytes just written to the file.
void CachedBinaryFile::Update(std::int64_t position, const std::uint8_t* bytes,
                              std::uint32_t length) {
    const std::int64_t end = position + length;
    for (Block& block : blocks_) {
        if (block.start < 0) continue;
        const std::int64_t from = std::max(position, block.start);
        const std::int64_t to =
            std::min(end, block.start + static_cast<std::int64_t>(block.length));
        if (from >= to) continue;
        if (from > block.start + block.valid) {
            block.start = -1;  // a gap the cache has not seen
            continue;
        }
        std::memcpy(block.bytes.data() + (from - block.start), bytes + (from - position),
                    static_cast<std::size_t>(to - from));
        block.valid = std::max(block.valid, static_cast<std::uint32_t>(to - block.start));
    }
}

WinError CachedBinaryFile::Size(std::int64_t& size) {
    size = 0;
    if (!open_) return kErrorFileNotOpen;
    const WinError error = file_->Size(size);
    sizeSeen_ = error == kErrorSuccess ? size : -1;
    return error;
}

WinError CachedBinaryFile::TryLockRange(std::int64_t offset, std::int64_t length) {
    if (!open_) return kErrorFileNotOpen;
    const WinError error = file_->TryLockRange(offset, length);
    // Others may have written the file while it was not locked.
    if (error == kErrorSuccess) DropCachedBlocks();
    return error;
}

WinError CachedBinaryFile::UnlockRange(std::int64_t offset, std::int64_t length) {
    if (!open_) return kErrorFileNotOpen;
    return file_->UnlockRange(offset, length);
}

// position_ is kept, so the caller reads on from the same place. last_ must be cleared along with
// the blocks, and the unknown filePosition_ makes the next access seek.
void CachedBinaryFile::DropCachedBlocks() {
    for (Block& block : blocks_) block = Block{};
    last_ = nullptr;
    filePosition_ = -1;
    nextInSequence_ = -1;
}

void CachedBinaryFile::SetDirectReads(bool on) {
    if (on) DropCachedBlocks();
    direct_ = on;
}

WinError CachedBinaryFile::SetEnd() {
    if (!open_) return kErrorFileNotOpen;
    WinError error = PositionFile(position_);
    if (error == kErrorSuccess) error = file_->SetEnd();
    // The cached copies may hold bytes that are gone now; they are read again when asked for.
    DropCachedBlocks();
    return error;
}

WinError CachedBinaryFile::Flush() {
    if (!open_) return kErrorFileNotOpen;
    return file_->Flush();
}

WinError CachedBinaryFile::Close() {
    if (!open_) return kErrorFileNotOpen;
    // Cleared before the file is closed, so a second Close gives kErrorFileNotOpen even if the
    // first one failed.
    open_ = false;
    DropCachedBlocks();
    return file_->Close();
}

}  // namespace ferrolin
