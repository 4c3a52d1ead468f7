/*
 * Repeats a file operation while it reports a busy file; opening and range locking are both handed
 * as lambdas to the same bounded loop.
 */
#include "files/busy_retry.h"

#include <thread>

namespace ferrolin {

bool IsBusy(WinError error) {
    return error == kErrorSharingViolation || error == kErrorLockViolation;
}

WinError RetryWhileBusy(const BusyRetry& retry, const std::function<WinError()>& attempt) {
    WinError error = attempt();
    // The call above is the first try, so `attempts` of 0 or 1 gives one call. Sleeping comes
    // before each further try, never after the last.
    for (std::uint32_t tries = 1; tries < retry.attempts && IsBusy(error); ++tries) {
        std::this_thread::sleep_for(retry.pause);
        error = attempt();
    }
    return error;
}

WinError OpenBinaryRetrying(FileSystem& fs, const std::string& path, BinaryOpenMode mode,
                            std::unique_ptr<BinaryFile>& file, const BusyRetry& retry) {
    return RetryWhileBusy(retry, [&] { return fs.OpenBinary(path, mode, file); });
}

WinError LockRangeRetrying(BinaryFile& file, std::int64_t offset, std::int64_t length,
                           const BusyRetry& retry) {
    return RetryWhileBusy(retry, [&] { return file.TryLockRange(offset, length); });
}

}  // namespace ferrolin
