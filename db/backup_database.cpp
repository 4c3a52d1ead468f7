#include "db/backup_database.h"

#include <memory>
#include <string>
#include <vector>

#include "db/report_codes.h"
#include "db/write_lock.h"
#include "files/busy_retry.h"
#include "files/read_whole_file.h"
#include "files/temporary_file.h"

namespace ferrolin {

namespace {

constexpr std::uint32_t kChunkSize = 8193;

bool Step(tDataArk& database, WinError error, std::int32_t codePosition, const char* task) {
    return database.RecordOutcome(IoErrorOf(error), codePosition, task);
}

// Copies `source` to `target` in chunks until the end of the source: the first error of a read
// or a write.
WinError CopyChunks(BinaryFile& source, BinaryFile& target) {
    std::int64_t left = 0;
    WinError error = source.Size(left);
    std::vector<std::uint8_t> buffer(kChunkSize);
    while (error == kErrorSuccess && left > 0) {
        std::uint32_t got = 0;
        error = source.Read(buffer.data(), kChunkSize, got);
        if (error != kErrorSuccess || got == 0)
            break;  // a file cut shorter meanwhile ends the copy
        std::uint32_t put = 0;
        error = target.Write(buffer.data(), got, put);
        if (error == kErrorSuccess && put != got) error = kErrorDiskWrite;
        left -= got;
    }
    return error;
}

// Puts the finished copy `temporary` in the place of the backup: over an older copy, or as the
// first one. On failure both files are as they were.
WinError PutInPlace(FileSystem& files, const std::string& temporary,
                    const std::string& backupName) {
    if (files.FileExists(backupName)) return files.ReplaceWithFinished(backupName, temporary);
    return files.RenameFile(temporary, backupName);
}

}  // namespace

void BackupDatabase(tDataArk& database, FileSystem& files) {
    std::unique_ptr<BinaryFile> source;
    // Other PCs may have the database open; so may a program that does not share it, for a while.
    WinError error = OpenBinaryRetrying(files, database.FileName, BinaryOpenMode::ReadWriteShared,
                                        source, database.Engine().OpenRetry);
    if (!Step(database, error, code_position::kBackupReset, "creating backupfile (reset)")) return;
    // Another PC may be appending: the copy is made under the write lock, so that it never holds
    // half of an append. Without the lock there is no copy, and an older one stays as it was.
    error = LockRangeRetrying(*source, kWriteLockOffset, kWriteLockLength,
                              database.Engine().WriteLockWait);
    if (error != kErrorSuccess) {
        Step(database, error, code_position::kWriteLock, "lock database for backup");
        static_cast<void>(source->Close());  // the lock step failed and is reported
        return;
    }

    // The copy goes into a file of its own beside the backup and takes the older copy's place
    // only once it is whole, so that a failure leaves the older copy as it was. An older copy
    // that may only be read is refused, as writing over it was.
    const std::string backupName = database.FileName + ".backup";
    // Under the write lock no other PC makes a backup: what lies beside it is a dead run's.
    RemoveLeftoverTemporaryFiles(files, backupName);
    std::string temporary;
    std::unique_ptr<BinaryFile> copy;
    error = IsReadOnlyFile(files, backupName)
                ? kErrorAccessDenied
                : CreateTemporaryFile(files, backupName, temporary, copy);
    if (!Step(database, error, code_position::kBackupRewrite, "creating backupfile (rewrite)")) {
        static_cast<void>(source->Close());  // the create step failed and is reported
        return;
    }

    error = CopyChunks(*source, *copy);
    if (error == kErrorSuccess) error = copy->Flush();
    if (error != kErrorSuccess) {
        Step(database, error, code_position::kBackupWrite, "write error");
        static_cast<void>(source->Close());  // the write step failed and is reported
        static_cast<void>(copy->Close());    // the write step failed and is reported
        // Should the removal fail, a file named as temporary stays beside the backup, and no more.
        static_cast<void>(
            files.RemoveFile(temporary));  // a failure leaves a temporary name, no more
        return;
    }

    const WinError copyClosed = copy->Close();
    // Still under the lock: of two PCs backing up at once, the later copy is the one that stays.
    const WinError replaced =
        copyClosed == kErrorSuccess ? PutInPlace(files, temporary, backupName) : kErrorSuccess;
    if (copyClosed != kErrorSuccess || replaced != kErrorSuccess)
        static_cast<void>(
            files.RemoveFile(temporary));  // a failure leaves a temporary name, no more
    // Released before the close, which on Windows may let it go only some time later.
    // A lock not let go here goes with the close.
    static_cast<void>(source->UnlockRange(kWriteLockOffset,
                                          kWriteLockLength));  // one not let go goes with the close
    const WinError sourceClosed = source->Close();
    if (replaced != kErrorSuccess) {
        Step(database, replaced, code_position::kBackupRewrite, "creating backupfile (replace)");
    }
    Step(database, sourceClosed != kErrorSuccess ? sourceClosed : copyClosed,
         code_position::kBackupClose, "closing file");
}

}  // namespace ferrolin
