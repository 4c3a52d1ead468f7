#include "db/write_lock.h"

namespace ferrolin {

WriteLock::WriteLock(tDataArk& ark) : WriteLock(ark, ark.Engine().WriteLockWait) {}

WriteLock::WriteLock(tDataArk& ark, const BusyRetry& wait)
    : ark_(ark), file_(ark.File()), result_(kErrorFileNotOpen) {
    if (file_ != nullptr) {
        result_ = LockRangeRetrying(*file_, kWriteLockOffset, kWriteLockLength, wait);
        if (result_ == kErrorSuccess) ark_.WriteLockTaken();
    }
}

WriteLock::~WriteLock() {
    // The range goes with the file at the latest; a destructor has nobody to tell.
    static_cast<void>(Release());  // nobody to tell; the range goes with the file
}

WinError WriteLock::Release() {
    if (!Held()) return kErrorSuccess;
    result_ = kErrorNotLocked;
    // A file closed meanwhile took its lock with it; a new one never had it.
    if (ark_.File() != file_) return kErrorSuccess;
    ark_.WriteLockReleased();
    return file_->UnlockRange(kWriteLockOffset, kWriteLockLength);
}

}  // namespace ferrolin
