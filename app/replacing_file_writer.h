// Writes a file so that a failure never leaves it half written: the new content goes into a
// temporary file beside it, which takes the old file's place only when it is complete and closed.
#pragma once

#include <memory>
#include <string>

#include "platform/binary_file.h"
#include "platform/file_system.h"

namespace ferrolin {

class ReplacingFileWriter final {
public:
    // Creates a new temporary file in the folder of `path` (a name not yet taken, never an
    // existing file). Throws HostsError when `path` is a read-only file or the temporary file
    // cannot be created; nothing has changed then.
    ReplacingFileWriter(FileSystem& fs, std::string path);

    // Without a successful Commit: closes and removes the temporary file; `path` is untouched.
    ~ReplacingFileWriter();

    // Appends the bytes to the temporary file. Throws HostsError when the system refuses them.
    void Write(const std::string& bytes);

    // Closes the temporary file and puts it in the place of `path`: replacing the old file
    // (which keeps its attributes and permissions), or taking its name when there was none.
    // Throws HostsError on failure; the old file is then as it was.
    void Commit();

    ReplacingFileWriter(const ReplacingFileWriter&) = delete;
    ReplacingFileWriter& operator=(const ReplacingFileWriter&) = delete;

private:
    void CreateTemporaryFile();

    FileSystem& fs_;
    std::string path_;
    std::string temporaryPath_;
    std::unique_ptr<BinaryFile> file_;
    bool committed_ = false;
};

}  // namespace ferrolin
