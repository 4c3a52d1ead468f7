#include "app/replacing_file_writer.h"

#include <utility>

#include "app/hosts_error.h"

namespace ferrolin {

namespace {

// Names taken by earlier runs that died before cleaning up are skipped, up to this many.
constexpr int kTemporaryNameAttempts = 100;

std::string TemporaryName(const std::string& path, int attempt) {
    return path + ".ferrolin-" + std::to_string(attempt) + ".tmp";
}

bool IsReadOnlyFile(FileSystem& fs, const std::string& path) {
    std::uint32_t attributes = 0;
    return fs.FileExists(path) && fs.GetAttributes(path, attributes) == kErrorSuccess &&
           (attributes & kAttributeReadOnly) != 0;
}

}  // namespace

ReplacingFileWriter::ReplacingFileWriter(FileSystem& fs, std::string path)
    : fs_(fs), path_(std::move(path)) {
    // Windows refuses to open a read-only file for writing; the replacement must refuse it too.
    if (IsReadOnlyFile(fs_, path_)) ThrowFileError(FileOperation::Write, path_, kErrorAccessDenied);
    CreateTemporaryFile();
}

void ReplacingFileWriter::CreateTemporaryFile() {
    WinError error = kErrorFileExists;
    for (int attempt = 1; attempt <= kTemporaryNameAttempts && error == kErrorFileExists; ++attempt) {
        temporaryPath_ = TemporaryName(path_, attempt);
        error = fs_.OpenBinary(temporaryPath_, BinaryOpenMode::CreateExclusive, file_);
    }
    if (error != kErrorSuccess) {
        temporaryPath_.clear();
        ThrowFileError(FileOperation::Create, path_, error);
    }
}

ReplacingFileWriter::~ReplacingFileWriter() {
    if (committed_ || temporaryPath_.empty()) return;
    file_.reset();
    fs_.RemoveFile(temporaryPath_);
}

void ReplacingFileWriter::Write(const std::string& bytes) {
    if (!file_) ThrowFileError(FileOperation::Write, path_, kErrorFileNotOpen);
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::uint32_t written = 0;
        WinError error = file_->Write(bytes.data() + done,
                                      static_cast<std::uint32_t>(bytes.size() - done), written);
        if (error == kErrorSuccess && written == 0) error = kErrorDiskWrite;
        if (error != kErrorSuccess) ThrowFileError(FileOperation::Write, path_, error);
        done += written;
    }
}

void ReplacingFileWriter::Commit() {
    if (!file_) ThrowFileError(FileOperation::Close, path_, kErrorFileNotOpen);
    WinError error = file_->Close();
    file_.reset();
    if (error != kErrorSuccess) ThrowFileError(FileOperation::Close, path_, error);

    error = fs_.FileExists(path_) ? fs_.ReplaceWithFinished(path_, temporaryPath_)
                                  : fs_.RenameFile(temporaryPath_, path_);
    if (error != kErrorSuccess) ThrowFileError(FileOperation::Replace, path_, error);
    committed_ = true;
}

}  // namespace ferrolin
