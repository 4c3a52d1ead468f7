// Writing a file that belongs to the user or the system (the hosts file, its Unix copy, the
// settings file) so that it keeps what it is: owner, permissions, attributes, links, identity.
//
// The new content goes into a temporary file beside the old one, which then takes the old file's
// place (ReplaceWithFinished), but only when that provably keeps everything: the folder accepts
// the new file, its name fits, the old file is a plain file with one name, and the new file got
// the same owner and permissions. Otherwise the old file is rewritten in place: its content is
// kept in memory, the new content is written over it from the start, the end is set and the file
// flushed; on any failure the old content is written back the same way.
//
//     UserFileFailure failure;
//     if (WriteUserFile(fs, "c:\\windows\\hosts", bytes, nullptr, failure) != kErrorSuccess) {
//         ... failure.step, failure.path, failure.error, failure.oldContentLost ...
//     }
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace ferrolin {

// What was being done to the file named in the failure.
enum class UserFileStep {
    Read,     // reading the old content, to keep it for writing it back
    Create,   // creating a new file (there was none of that name)
    Write,    // opening for writing, writing, setting the end, flushing
    Close,    // closing after writing
    Replace,  // putting the finished temporary file in the place of the old one
};

struct UserFileFailure {
    WinError error = kErrorSuccess;
    UserFileStep step = UserFileStep::Write;
    // The file that failed: `path` itself, or the temporary file beside it, which is gone again.
    std::string path;
    // Only after an in-place rewrite failed: writing the old content back failed too, so the file
    // may hold neither the old nor the new content.
    bool oldContentLost = false;
};

// Makes `content` the whole content of the file `path`, creating it when there is none. A file
// with the read-only attribute is refused untouched (kErrorAccessDenied, step Write).
// `oldContent`, when not null, is the file's present content as the caller read it; it is then
// what a failed in-place rewrite writes back, else the file is read first (a file that cannot be
// read is not rewritten in place). Before a rewrite in place the old content is kept in the copy
// beside the file (RewriteCopyName) where the folder takes one, removed once the new content is
// whole; a rewrite cut short is restored from it by the next call, or by
// RestoreInterruptedRewrite before the file is read. 0 on success; otherwise the error, with
// `failure` telling which file and what step. After a failure the old file is as it was (unless
// oldContentLost) and no temporary file is left.
WinError WriteUserFile(FileSystem& fs, const std::string& path, std::string_view content,
                       const std::string* oldContent, UserFileFailure& failure);

// The copy of the old content that a rewrite in place keeps beside `path` until the new content
// is whole there: "<path>.ferrolin-old". It takes that name only once it is whole and flushed.
std::string RewriteCopyName(const std::string& path);

// Finishes what a rewrite in place of `path` that was cut short (its process killed) left: when
// the copy of the old content is beside the file, that content is written over the file, which
// may be torn, and the copy removed. 0 when there was no copy or the old content is back; else
// the error, with the copy kept for the next try.
WinError RestoreInterruptedRewrite(FileSystem& fs, const std::string& path);

// WriteUserFile without the old content and the details of a failure: 0, or the error of the
// step that failed.
WinError ReplaceFileContent(FileSystem& fs, const std::string& path, std::string_view bytes);

}  // namespace ferrolin
