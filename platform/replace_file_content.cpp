/*
 * Replaces a file's content in three steps: reserve a temporary name, write and close that file,
 * then move it over the target. Each step runs only if the one before succeeded, so the target is
 * not touched until the new content is complete.
 */
#include "platform/replace_file_content.h"

#include <cstdint>
#include <limits>
#include <memory>

namespace ferrolin {

namespace {

// Names left by earlier runs that died before cleaning up are skipped, up to this many.
constexpr int kTemporaryNameAttempts = 100;

std::string TemporaryName(const std::string& path, int attempt) {
    return path + ".ferrolin-" + std::to_string(attempt) + ".tmp";
}

WinError CreateTemporaryFile(FileSystem& fs, const std::string& path, std::string& temporaryPath,
                             std::unique_ptr<BinaryFile>& file) {
    // Starting with this error lets the loop begin. Only a taken name leads to another attempt;
    // other errors end the search, and after the last attempt kErrorFileExists is returned.
    WinError error = kErrorFileExists;
    for (int attempt = 1; attempt <= kTemporaryNameAttempts && error == kErrorFileExists;
         ++attempt) {
        temporaryPath = TemporaryName(path, attempt);
        error = fs.OpenBinary(temporaryPath, BinaryOpenMode::CreateExclusive, file);
    }
    return error;
}

// Writes and closes the temporary file, then puts it in the place of `path`.
WinError FinishAndReplace(FileSystem& fs, const std::string& path, const std::string& temporaryPath,
                          std::unique_ptr<BinaryFile> file, std::string_view bytes) {
    WinError error = WriteAll(*file, bytes);
    // Closes even after a failed write, and reports the write's error first. An error from closing
    // also prevents the replacement.
    const WinError closeError = file->Close();
    if (error == kErrorSuccess) error = closeError;
    if (error != kErrorSuccess) return error;
    return fs.FileExists(path) ? fs.ReplaceWithFinished(path, temporaryPath)
                               : fs.RenameFile(temporaryPath, path);
}

}  // namespace

WinError ReplaceFileContent(FileSystem& fs, const std::string& path, std::string_view bytes) {
    std::string temporaryPath;
    std::unique_ptr<BinaryFile> file;
    const WinError createError = CreateTemporaryFile(fs, path, temporaryPath, file);
    if (createError != kErrorSuccess) return createError;
    const WinError error = FinishAndReplace(fs, path, temporaryPath, std::move(file), bytes);
    // The result of this removal is ignored, so the caller gets the error that caused the failure.
    if (error != kErrorSuccess) fs.RemoveFile(temporaryPath);
    return error;
}

}  // namespace ferrolin
