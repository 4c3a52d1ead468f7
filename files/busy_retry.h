// Trying again while a file is busy: another program holds it open without sharing (a sharing
// violation, 32) or holds a lock on it (a lock violation, 33). Both pass after a while, so an
// operation that meets them is tried a bounded number of times, with a pause in between, before
// its failure stands.
//
//     std::unique_ptr<BinaryFile> file;
//     WinError error = OpenBinaryRetrying(fs, name, BinaryOpenMode::ReadWriteShared, file);
//     ...
//     error = LockRangeRetrying(*file, offset, 1);  // up to about 30 s
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/binary_file.h"
#include "platform/file_system.h"
#include "platform/win_error.h"

namespace ferrolin {

// `attempts` tries in all (at least one), `pause` between two of them.
struct BusyRetry {
    std::uint32_t attempts = 1;
    std::chrono::milliseconds pause{0};
};

// Opening a file that another program has open: about 5 s.
inline constexpr BusyRetry kOpenBusyRetry{21, std::chrono::milliseconds(250)};
// Waiting for a lock that another writer holds: about 30 s.
inline constexpr BusyRetry kLockBusyRetry{301, std::chrono::milliseconds(100)};

// True for the errors that pass by themselves: kErrorSharingViolation and kErrorLockViolation.
[[nodiscard]] bool IsBusy(WinError error);

// Calls `attempt` until it returns something other than a busy error or `retry.attempts` calls
// have been made, pausing `retry.pause` after each busy result but the last. Returns the last
// result.
[[nodiscard]] WinError RetryWhileBusy(const BusyRetry& retry,
                                      const std::function<WinError()>& attempt);

// FileSystem::OpenBinary, tried again while it fails with a busy error. The result and `file` are
// those of the last try: on failure `file` is empty.
[[nodiscard]] WinError OpenBinaryRetrying(FileSystem& fs, const std::string& path,
                                          BinaryOpenMode mode, std::unique_ptr<BinaryFile>& file,
                                          const BusyRetry& retry = kOpenBusyRetry);

// BinaryFile::TryLockRange, tried again while another file holds the range. 0 once the lock is
// held; kErrorLockViolation when it was held by another for every try; another error at once.
[[nodiscard]] WinError LockRangeRetrying(BinaryFile& file, std::int64_t offset, std::int64_t length,
                                         const BusyRetry& retry = kLockBusyRetry);

}  // namespace ferrolin
