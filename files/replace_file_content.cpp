#include "files/replace_file_content.h"

#include <memory>

#include "files/read_whole_file.h"
#include "files/temporary_file.h"

namespace ferrolin {

namespace {

// NoNewFile: not possible, for the folder takes no new file.
enum class Outcome { Done, Failed, NotPossible, NoNewFile };

void RecordFailure(UserFileFailure& failure, UserFileStep step, const std::string& path,
                   WinError error) {
    failure.error = error;
    failure.step = step;
    failure.path = path;
}

WinError Fail(UserFileFailure& failure, UserFileStep step, const std::string& path,
              WinError error) {
    RecordFailure(failure, step, path, error);
    return error;
}

// Makes `bytes` the file's whole content and flushes it: the steps of a rewrite in place.
WinError PutContent(BinaryFile& file, std::string_view bytes) {
    WinError error = file.Seek(0);
    if (error == kErrorSuccess) error = WriteAll(file, bytes);
    if (error == kErrorSuccess) error = file.SetEnd();
    if (error == kErrorSuccess) error = file.Flush();
    return error;
}

// Writes a new file to the end and closes it; on failure the file is closed.
WinError FinishNewFile(BinaryFile& file, std::string_view bytes, UserFileStep& step) {
    step = UserFileStep::Write;
    WinError error = WriteAll(file, bytes);
    if (error == kErrorSuccess) error = file.Flush();
    const WinError closed = file.Close();
    if (error == kErrorSuccess && closed != kErrorSuccess) {
        step = UserFileStep::Close;
        error = closed;
    }
    return error;
}

// Whether the finished file `made` would give `path` everything `old` has.
bool KeepsOwnerAndPermissions(FileSystem& fs, const std::string& made, const FileFacts& old) {
    FileFacts facts;
    return fs.GetFileFacts(made, facts) == kErrorSuccess && facts.owner == old.owner &&
           facts.permissions == old.permissions;
}

Outcome ReplaceByRename(FileSystem& fs, const std::string& path, const FileFacts& old,
                        std::string_view content, UserFileFailure& failure) {
    std::string temporary;
    std::unique_ptr<BinaryFile> file;
    // Refused, or a name too long for the system: the folder does not take the new file.
    if (CreateTemporaryFile(fs, path, temporary, file) != kErrorSuccess) return Outcome::NoNewFile;
    UserFileStep step = UserFileStep::Write;
    WinError error = FinishNewFile(*file, content, step);
    if (error != kErrorSuccess) {
        static_cast<void>(fs.RemoveFile(temporary));  // a failure leaves a temporary name, no more
        RecordFailure(failure, step, temporary, error);
        return Outcome::Failed;
    }
    if (!KeepsOwnerAndPermissions(fs, temporary, old)) {
        static_cast<void>(fs.RemoveFile(temporary));  // a failure leaves a temporary name, no more
        return Outcome::NotPossible;
    }
    error = fs.ReplaceWithFinished(path, temporary);
    if (error == kErrorSuccess) return Outcome::Done;
    static_cast<void>(fs.RemoveFile(temporary));  // a failure leaves a temporary name, no more
    // Denied, or held open by a program that does not share its deletion: a rewrite may still
    // be allowed.
    if (error == kErrorAccessDenied || error == kErrorSharingViolation) return Outcome::NotPossible;
    RecordFailure(failure, UserFileStep::Replace, path, error);
    return Outcome::Failed;
}

// Writes the old content back after a failed rewrite, reopening the file when `file` is closed.
bool PutBack(FileSystem& fs, const std::string& path, std::unique_ptr<BinaryFile>& file,
             const std::string& old) {
    if (!file && fs.OpenBinary(path, BinaryOpenMode::ReadWriteShared, file) != kErrorSuccess)
        return false;
    const WinError error = PutContent(*file, old);
    const WinError closed = file->Close();
    return error == kErrorSuccess && closed == kErrorSuccess;
}

// Writes `old` to the copy beside `path`: whole under its name, or not there at all.
bool KeepOldContent(FileSystem& fs, const std::string& path, std::string_view old) {
    const std::string copy = RewriteCopyName(path);
    std::string temporary;
    std::unique_ptr<BinaryFile> file;
    if (CreateTemporaryFile(fs, copy, temporary, file) != kErrorSuccess) return false;
    UserFileStep step = UserFileStep::Write;
    if (FinishNewFile(*file, old, step) == kErrorSuccess &&
        fs.RenameFile(temporary, copy) == kErrorSuccess) {
        return true;
    }
    static_cast<void>(fs.RemoveFile(temporary));  // a failure leaves a temporary name, no more
    return false;
}

WinError RewriteInPlace(FileSystem& fs, const std::string& path, std::string_view content,
                        const std::string* oldContent, bool folderTakesFiles,
                        UserFileFailure& failure) {
    std::string read;
    if (oldContent == nullptr) {
        const WinError error = ReadWholeFile(fs, path, read);
        if (error != kErrorSuccess) return Fail(failure, UserFileStep::Read, path, error);
    }
    const std::string& old = oldContent != nullptr ? *oldContent : read;

    std::unique_ptr<BinaryFile> file;
    WinError error = fs.OpenBinary(path, BinaryOpenMode::ReadWriteShared, file);
    if (error != kErrorSuccess) return Fail(failure, UserFileStep::Write, path, error);
    // A process killed during the rewrite leaves the new content over the tail of the old one; the
    // copy lets the next run put the old content back. A folder that takes no file goes without.
    const bool kept = folderTakesFiles && KeepOldContent(fs, path, old);
    UserFileStep step = UserFileStep::Write;
    error = PutContent(*file, content);
    if (error == kErrorSuccess) {
        error = file->Close();
        if (error == kErrorSuccess) {
            if (kept)
                static_cast<void>(fs.RemoveFile(
                    RewriteCopyName(path)));  // a copy left is taken for a torn rewrite and matches
            return kErrorSuccess;
        }
        step = UserFileStep::Close;
        file.reset();
    }
    failure.oldContentLost = !PutBack(fs, path, file, old);
    if (kept && !failure.oldContentLost)
        static_cast<void>(fs.RemoveFile(
            RewriteCopyName(path)));  // a copy left is taken for a torn rewrite and matches
    return Fail(failure, step, path, error);
}

// There is no file of that name yet: a temporary file renamed into place, or when the folder
// does not take one (its name too long) the file itself, removed again when it fails.
WinError CreateNewFile(FileSystem& fs, const std::string& path, std::string_view content,
                       UserFileFailure& failure) {
    std::string temporary;
    std::unique_ptr<BinaryFile> file;
    WinError created = CreateTemporaryFile(fs, path, temporary, file);
    const bool beside = created == kErrorSuccess;
    const std::string& made = beside ? temporary : path;
    if (created == kErrorFilenameTooLong) {
        created = fs.OpenBinary(path, BinaryOpenMode::CreateExclusive, file);
    }
    // Any other refusal of the temporary file holds for the file itself too.
    if (created != kErrorSuccess) return Fail(failure, UserFileStep::Create, path, created);
    UserFileStep step = UserFileStep::Write;
    WinError error = FinishNewFile(*file, content, step);
    if (error == kErrorSuccess && beside) {
        step = UserFileStep::Create;
        error = fs.RenameFile(temporary, path);
    }
    if (error == kErrorSuccess) return kErrorSuccess;
    static_cast<void>(fs.RemoveFile(made));  // a failure leaves a temporary name, no more
    return Fail(failure, step, step == UserFileStep::Create ? path : made, error);
}

}  // namespace

std::string RewriteCopyName(const std::string& path) {
    return path + std::string(kRewriteCopySuffix);
}

WinError RestoreInterruptedRewrite(FileSystem& fs, const std::string& path) {
    const std::string copy = RewriteCopyName(path);
    if (!fs.FileExists(copy)) return kErrorSuccess;
    std::string old;
    WinError error = ReadWholeFile(fs, copy, old);
    if (error != kErrorSuccess) return error;
    std::unique_ptr<BinaryFile> file;
    error = fs.OpenBinary(path, BinaryOpenMode::ReadWriteShared, file);
    if (error == kErrorSuccess) error = PutContent(*file, old);
    if (file) {
        const WinError closed = file->Close();
        if (error == kErrorSuccess) error = closed;
    }
    // The file itself gone since: the copy is no one's any more.
    if (error == kErrorFileNotFound) error = kErrorSuccess;
    if (error != kErrorSuccess) return error;
    return fs.RemoveFile(copy);
}

WinError WriteUserFile(FileSystem& fs, const std::string& path, std::string_view content,
                       const std::string* oldContent, UserFileFailure& failure) {
    failure = UserFileFailure{};
    // What a rewrite cut short left comes first: the old content is then what `path` holds.
    if (const WinError restored = RestoreInterruptedRewrite(fs, path); restored != kErrorSuccess) {
        return Fail(failure, UserFileStep::Write, path, restored);
    }
    RemoveLeftoverTemporaryFiles(fs, path);
    if (!fs.FileExists(path)) return CreateNewFile(fs, path, content, failure);
    // Windows refuses to write a read-only file, whoever asks; so does a replacement.
    if (IsReadOnlyFile(fs, path))
        return Fail(failure, UserFileStep::Write, path, kErrorAccessDenied);
    FileFacts facts;
    bool folderTakesFiles = true;
    if (fs.GetFileFacts(path, facts) == kErrorSuccess && !facts.isLink && facts.linkCount == 1) {
        const Outcome outcome = ReplaceByRename(fs, path, facts, content, failure);
        if (outcome == Outcome::Done) return kErrorSuccess;
        if (outcome == Outcome::Failed) return failure.error;
        folderTakesFiles = outcome != Outcome::NoNewFile;
    }
    return RewriteInPlace(fs, path, content, oldContent, folderTakesFiles, failure);
}

WinError ReplaceFileContent(FileSystem& fs, const std::string& path, std::string_view bytes) {
    UserFileFailure failure;
    return WriteUserFile(fs, path, bytes, nullptr, failure);
}

}  // namespace ferrolin
