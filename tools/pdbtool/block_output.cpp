#include "tools/pdbtool/block_output.h"

#include <utility>

namespace ferrolin {

BlockOutputBuffer::Sink BlockOutputBuffer::FileSink(std::FILE* file) {
    // The C runtime's own buffer is one block too: a whole block then goes out in one call, and
    // the flush writes a part one at once.
    static char runtimeBuffer[kOutputBlockSize];
    std::setvbuf(file, runtimeBuffer, _IOFBF, sizeof runtimeBuffer);
    return [file](const char* data, std::size_t size) {
        return std::fwrite(data, 1, size, file) == size && std::fflush(file) == 0;
    };
}

BlockOutputBuffer::BlockOutputBuffer(Sink sink) : sink_(std::move(sink)) {
    setp(block_, block_ + sizeof block_);
}

BlockOutputBuffer::~BlockOutputBuffer() {
    try {
        static_cast<void>(Drain());  // nothing is left to tell of a failure
    } catch (...) {
        // A sink that throws loses the rest: a destructor must not throw.
    }
}

bool BlockOutputBuffer::Drain() {
    const auto size = static_cast<std::size_t>(pptr() - pbase());
    setp(block_, block_ + sizeof block_);
    return size == 0 || sink_(block_, size);
}

BlockOutputBuffer::int_type BlockOutputBuffer::overflow(int_type c) {
    if (!Drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int BlockOutputBuffer::sync() {
    return Drain() ? 0 : -1;
}

}  // namespace ferrolin
