// Standard output in whole blocks. The C runtime writes a console unbuffered (under Wine one call
// for each byte) and a terminal line by line, so that a list of many hosts would cost a call for
// each line or each character; this buffer hands its bytes on 4 KiB at a time instead.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <streambuf>

namespace ferrolin {

inline constexpr std::size_t kOutputBlockSize = 4096;

class BlockOutputBuffer final : public std::streambuf {
public:
    // Hands on `size` bytes at `data`: true when all of them went out.
    using Sink = std::function<bool(const char* data, std::size_t size)>;

    // The sink that writes to `file` (standard output) with one call of the C runtime per block.
    static Sink FileSink(std::FILE* file);

    explicit BlockOutputBuffer(Sink sink);
    // Hands on what is left.
    ~BlockOutputBuffer() override;

    BlockOutputBuffer(const BlockOutputBuffer&) = delete;
    BlockOutputBuffer& operator=(const BlockOutputBuffer&) = delete;

protected:
    // A full block goes out, then `c` starts the next one.
    int_type overflow(int_type c) override;
    // What the block holds goes out now (a flush of the stream, or of a stream tied to it, such
    // as standard error before each of its messages): 0, or -1 when it did not all go out.
    int sync() override;

private:
    bool Drain();

    Sink sink_;
    char block_[kOutputBlockSize];
};

}  // namespace ferrolin
