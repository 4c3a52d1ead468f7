// The writers' lock of a database file that several processes use at once (every PC of a
// network opens the one database at logon). Readers never take it and are never held up by it;
// writers hold it around everything they append, so that two of them never take the same end of
// the file or the same last record of a list:
//
//     WriteLock lock(ark);
//     if (!lock.Held()) { ... nothing is written; lock.Result() says why ... }
//     ... find the end of the list again from the file, append, store ...
//     // the lock goes with `lock`
//
// Once the lock is held, the file's read cache is dropped (CachedBinaryFile does so when a lock is
// taken through it), so that every record the holder reads comes from the file as the previous
// holder left it. The database object's own images (its current record, header and stack) are
// not refreshed: load what you build on again after taking the lock.
#pragma once

#include <cstdint>

#include "db/data_ark.h"
#include "files/busy_retry.h"
#include "platform/binary_file.h"
#include "platform/win_error.h"

namespace ferrolin {

// The byte that the lock covers: the last one an unsigned 32-bit offset names. Positions in the
// file are signed 32-bit and a block is at most 2^31 - 1 bytes long, so nothing the engine
// stores or reads reaches beyond 2^32 - 3; on Windows a lock bars other files from the bytes it
// covers, so it must cover none that a reader asks for. An unsigned 32-bit offset still suits
// file servers that know no longer ones.
inline constexpr std::int64_t kWriteLockOffset = 0xFFFFFFFF;
inline constexpr std::int64_t kWriteLockLength = 1;

class WriteLock final {
public:
    // Takes the lock on the database file of `ark`, waiting for another holder as long as `wait`
    // allows, or the engine's WriteLockWait (about 30 s). The outcome is in Result; nothing is
    // logged or counted.
    explicit WriteLock(tDataArk& ark);
    WriteLock(tDataArk& ark, const BusyRetry& wait);
    // Releases the lock if it is still held.
    ~WriteLock();

    // 0 while the lock is held; kErrorLockViolation when another holder kept it through the whole
    // wait; kErrorFileNotOpen when `ark` has no file; the system's error otherwise.
    [[nodiscard]] WinError Result() const { return result_; }
    [[nodiscard]] bool Held() const { return result_ == kErrorSuccess; }

    // Releases the lock now: 0, or the system's error. Afterwards the lock is not held (Result is
    // kErrorNotLocked). Closing the database file releases the lock as well; a guard whose file
    // is gone or replaced releases nothing.
    [[nodiscard]] WinError Release();

    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    tDataArk& ark_;
    BinaryFile* file_;  // the file that was locked; owned by ark_
    WinError result_;
};

}  // namespace ferrolin
