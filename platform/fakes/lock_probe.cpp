// Another process on a shared file, for the tests of file locks:
//
//     lock_probe try <root> <file> <offset> <length>
//         opens the file shared for reading and writing, tries once to lock the range and ends
//         with the result as its exit code (0: it got the lock; 33: another holds it).
//     lock_probe hold <root> <file> <offset> <length>
//         waits up to 20 s for the lock, then makes the file "<file>.held" as its sign and
//         keeps the lock until it is killed (or 120 s have passed); a failure ends it with the
//         error as its exit code.
//
// <root> is the platform's root (see CreateSystemPlatform), <file> a Windows path below it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/platform.h"

namespace ferrolin {
namespace {

int Fail(const char* step, WinError error) {
    std::fprintf(stderr, "lock_probe: %s: error %u\n", step, static_cast<unsigned>(error.Code()));
    return static_cast<int>(error.Code());
}

int Run(const std::string& mode, const std::string& root, const std::string& path,
        std::int64_t offset, std::int64_t length) {
    std::unique_ptr<SystemPlatform> system = CreateSystemPlatform(root);
    FileSystem& fs = system->Services().fileSystem;
    std::unique_ptr<BinaryFile> file;
    WinError error = fs.OpenBinary(path, BinaryOpenMode::ReadWriteShared, file);
    if (error != kErrorSuccess) return Fail("open", error);
    if (mode == "try") return static_cast<int>(file->TryLockRange(offset, length).Code());

    // The test may still hold the range for a moment: about 20 s of tries.
    error = file->TryLockRange(offset, length);
    for (int tries = 1; tries < 200 && error == kErrorLockViolation; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        error = file->TryLockRange(offset, length);
    }
    if (error != kErrorSuccess) return Fail("lock", error);
    std::unique_ptr<BinaryFile> sign;
    error = fs.OpenBinary(path + ".held", BinaryOpenMode::CreateExclusive, sign);
    if (error != kErrorSuccess) return Fail("sign", error);
    static_cast<void>(sign->Close());
    std::this_thread::sleep_for(std::chrono::seconds(120));
    return 0;
}

}  // namespace
}  // namespace ferrolin

int main(int argc, char** argv) {
    const std::string mode = argc == 6 ? argv[1] : "";
    if (mode != "try" && mode != "hold") {
        std::fprintf(stderr, "usage: lock_probe try|hold <root> <file> <offset> <length>\n");
        return 2;
    }
    return ferrolin::Run(mode, argv[2], argv[3], std::strtoll(argv[4], nullptr, 10),
                         std::strtoll(argv[5], nullptr, 10));
}
