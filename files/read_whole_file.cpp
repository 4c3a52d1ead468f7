/*
 * Reads a file into a string block by block, and checks a file's read-only attribute.
 */
#include "files/read_whole_file.h"

#include <cstdint>
#include <memory>

namespace ferrolin {

WinError ReadWholeFile(FileSystem& fs, const std::string& path, std::string& bytes) {
    bytes.clear();
    std::unique_ptr<BinaryFile> file;
    WinError error = fs.OpenBinary(path, BinaryOpenMode::Read, file);
    if (error != kErrorSuccess) return error;
    char buffer[16 * 1024];
    // Starts full so that the loop is entered; a short read ends it. A file of exactly 16 KB takes
    // a second read that gets 0 bytes.
    std::uint32_t got = sizeof buffer;
    while (error == kErrorSuccess && got == sizeof buffer) {
        error = file->Read(buffer, sizeof buffer, got);
        bytes.append(buffer, got);
    }
    const WinError closed = file->Close();
    // A read error outranks one from closing.
    return error != kErrorSuccess ? error : closed;
}

bool IsReadOnlyFile(FileSystem& fs, const std::string& path) {
    std::uint32_t attributes = 0;
    return fs.GetAttributes(path, attributes) == kErrorSuccess &&
           (attributes & kAttributeReadOnly) != 0;
}

}  // namespace ferrolin
