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

// Puts the finished file `made` under the name `path`, whatever that name is now.
WinError PutInPlace(FileSystem& fs, const std::string& path, const std::string& made) {
    const WinError removed = fs.RemoveLink(path);
    if (removed == kErrorSuccess || removed == kErrorFileNotFound ||
        removed == kErrorPathNotFound) {
        return fs.RenameFile(made, path);
    }
    if (removed != kErrorNotAReparsePoint) return removed;
    FileFacts old;
    FileFacts fresh;
    WinError error = fs.GetFileFacts(path, old);
    if (error == kErrorSuccess) error = fs.GetFileFacts(made, fresh);
    if (error != kErrorSuccess) return error;
    // One rename over the name, which takes the name's permissions: the same as the new file's.
    if (old.owner == fresh.owner && old.permissions == fresh.permissions) {
        return fs.ReplaceWithFinished(path, made);
    }
    // A link that the system shows only as the file it leads to (Wine's view of a Unix link):
    // removing the name could remove that file.
    if (old.isLink) return kErrorAccessDenied;
    error = fs.RemoveFile(path);
    return error == kErrorSuccess ? fs.RenameFile(made, path) : error;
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
    if (error == kErrorSuccess) error = PutInPlace(fs, path, temporary);
    if (error != kErrorSuccess)
        static_cast<void>(fs.RemoveFile(temporary));  // a failure leaves a temporary name, no more
    return error;
}

}  // namespace ferrolin
