/*
 * Hands a user's file to WriteUserFile and turns a failure into the application's HostsError. The
 * failure record carries the step, path and error from one to the other.
 */
#include "app/replacing_file_writer.h"

#include "app/hosts_error.h"
#include "files/replace_file_content.h"

namespace ferrolin {

namespace {

// There is no default label, so a compiler can warn when a new step has no case; the return after
// the switch serves values outside the enum.
FileOperation OperationOf(UserFileStep step) {
    switch (step) {
        case UserFileStep::Read:
            return FileOperation::Read;
        case UserFileStep::Create:
            return FileOperation::Create;
        case UserFileStep::Write:
            return FileOperation::Write;
        case UserFileStep::Close:
            return FileOperation::Close;
        case UserFileStep::Replace:
            return FileOperation::Replace;
    }
    return FileOperation::Write;
}

}  // namespace

void ReplaceUserFile(FileSystem& fs, const std::string& path, std::string_view content,
                     const std::string* oldContent) {
    UserFileFailure failure;
    if (WriteUserFile(fs, path, content, oldContent, failure) == kErrorSuccess) return;
    // Uses failure.path, not path, since the step that failed may concern another file than the
    // one asked for.
    std::string message = FileErrorText(OperationOf(failure.step), failure.path, failure.error);
    if (failure.oldContentLost) message += ". Det gamle innholdet kunne ikke skrives tilbake.";
    throw HostsError(message, OperationOf(failure.step), failure.path, failure.error);
}

}  // namespace ferrolin
