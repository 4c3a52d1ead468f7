#include "files/temporary_file.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <random>

namespace ferrolin {

namespace {

// With a random part per name a handful of tries is plenty.
constexpr int kTemporaryNameAttempts = 16;

std::uint32_t RandomNumber() {
    try {
        return std::random_device{}();
    } catch (const std::exception&) {
        // No random source: the clock still differs from one run to the next.
        return static_cast<std::uint32_t>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count());
    }
}

std::string TemporaryName(const std::string& path) {
    char part[16];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(RandomNumber()));
    return path + ".ferrolin-" + part + ".tmp";
}

}  // namespace

WinError CreateTemporaryFile(FileSystem& fs, const std::string& path, std::string& temporary,
                             std::unique_ptr<BinaryFile>& file) {
    WinError error = kErrorFileExists;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && error == kErrorFileExists;
         ++attempt) {
        temporary = TemporaryName(path);
        error = fs.OpenBinary(temporary, BinaryOpenMode::CreateExclusive, file);
    }
    return error;
}

}  // namespace ferrolin
