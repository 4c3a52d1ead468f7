/*
 * Loops over BinaryFile::Write, advancing by the count it reports, until the buffer is out or a
 * call fails.
 */
#include "platform/binary_file.h"

#include <algorithm>
#include <limits>

namespace ferrolin {

WinError WriteAll(BinaryFile& file, std::string_view bytes, std::size_t& written) {
    constexpr std::size_t kLargestWrite = std::numeric_limits<std::uint32_t>::max();
    written = 0;
    while (written < bytes.size()) {
        const auto length =
            static_cast<std::uint32_t>(std::min(bytes.size() - written, kLargestWrite));
        std::uint32_t transferred = 0;
        const WinError error = file.Write(bytes.data() + written, length, transferred);
        // Added before the error check, so that a failed call's partial bytes count too;
        // TextWriter::Flush relies on this to drop exactly what was written.
        written += std::min(transferred, length);
        if (error != kErrorSuccess) return error;
        if (transferred != length) return kErrorDiskWrite;
    }
    return kErrorSuccess;
}

WinError WriteAll(BinaryFile& file, std::string_view bytes) {
    std::size_t written = 0;
    return WriteAll(file, bytes, written);
}

}  // namespace ferrolin
