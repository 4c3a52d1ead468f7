#include "app/file_content.h"

#include <memory>

#include "app/hosts_error.h"
#include "app/replacing_file_writer.h"
#include "files/replace_file_content.h"

namespace ferrolin {

namespace {

// The content of the file opened as `file`; throws HostsError naming `path` on a failed read.
std::string ReadOpenedFile(std::unique_ptr<BinaryFile> file, const std::string& path) {
    std::string content;
    char buffer[16 * 1024];
    std::uint32_t got = sizeof buffer;
    while (got == sizeof buffer) {
        const WinError error = file->Read(buffer, sizeof buffer, got);
        if (error != kErrorSuccess) ThrowFileError(FileOperation::Read, path, error);
        content.append(buffer, got);
    }
    const WinError error = file->Close();
    if (error != kErrorSuccess) ThrowFileError(FileOperation::Close, path, error);
    return content;
}

}  // namespace

std::optional<std::string> ReadFileContent(FileSystem& fs, const std::string& path) {
    // A rewrite in place that a killed run left torn is undone first: the content compared is
    // the file's, and no copy of older content stays beside a file left alone as unchanged.
    static_cast<void>(
        RestoreInterruptedRewrite(fs, path));  // failing that, the file is compared as it is
    std::unique_ptr<BinaryFile> file;
    const WinError error = fs.OpenBinary(path, BinaryOpenMode::Read, file);
    if (error == kErrorFileNotFound || error == kErrorPathNotFound) return std::nullopt;
    if (error != kErrorSuccess) ThrowFileError(FileOperation::Open, path, error);
    return ReadOpenedFile(std::move(file), path);
}

std::string ReadExistingFileContent(FileSystem& fs, const std::string& path) {
    static_cast<void>(RestoreInterruptedRewrite(fs, path));  // as ReadFileContent
    std::unique_ptr<BinaryFile> file;
    const WinError error = fs.OpenBinary(path, BinaryOpenMode::Read, file);
    if (error != kErrorSuccess) ThrowFileError(FileOperation::Open, path, error);
    return ReadOpenedFile(std::move(file), path);
}

bool WriteWhenChanged(FileSystem& fs, const std::string& path, std::string_view content,
                      const std::optional<std::string>& current) {
    if (current && *current == content) return false;
    ReplaceUserFile(fs, path, content, current ? &*current : nullptr);
    return true;
}

}  // namespace ferrolin
