#include "files/write_copy.h"

#include <memory>

#include "files/temporary_file.h"

namespace ferrolin {

namespace {

WinError WriteAndClose(BinaryFile& file, std::string_view content) {
    WinError error = WriteAll(file, content);
    if (error == kErrorSuccess) error = file.Flush();
    const WinError closed = file.Close();
    return error != kErrorSuccess ? error : closed;
}

// Whether renaming `made` over `path` in one step keeps no wider permissions than `made` has.
bool ReplacesAtOnce(FileSystem& fs, const std::string& path, const std::string& made) {
    FileFacts old;
    FileFacts fresh;
    return fs.GetFileFacts(path, old) == kErrorSuccess && !old.isLink && old.linkCount == 1 &&
           fs.GetFileFacts(made, fresh) == kErrorSuccess && old.owner == fresh.owner &&
           old.permissions == fresh.permissions;
}

// Removes the name `path` itself, whatever it is; a missing name is no error.
WinError RemoveName(FileSystem& fs, const std::string& path) {
    WinError error = fs.RemoveLink(path);
    if (error == kErrorNotAReparsePoint) error = fs.RemoveFile(path);
    if (error == kErrorFileNotFound || error == kErrorPathNotFound) return kErrorSuccess;
    return error;
}

}  // namespace

WinError WriteCopy(FileSystem& fs, const std::string& path, std::string_view content,
                   const std::string& model) {
    RemoveLeftoverTemporaryFiles(fs, path);
    std::string temporary;
    std::unique_ptr<BinaryFile> file;
    WinError error = CreateTemporaryFile(fs, path, temporary, file, &model);
    if (error != kErrorSuccess) return error;
    error = WriteAndClose(*file, content);
    if (error == kErrorSuccess) {
        if (ReplacesAtOnce(fs, path, temporary)) {
            error = fs.ReplaceWithFinished(path, temporary);
        } else {
            error = RemoveName(fs, path);
            if (error == kErrorSuccess) error = fs.RenameFile(temporary, path);
        }
    }
    if (error != kErrorSuccess) static_cast<void>(fs.RemoveFile(temporary));
    return error;
}

}  // namespace ferrolin
