/*
 * Looks up a system error number in one constant table of English texts and builds the tool's
 * error lines from it. EnglishFileErrorText joins the words for the failed operation, the path and
 * the text of the error; the WinError overload widens its code and hands it to the 64-bit
 * overload, which alone reads the table. A number without an entry still gives a usable text, so
 * callers need not ask first whether one is known. The table never changes once built, so the
 * functions keep no state between calls.
 */
#include "tools/pdbtool/english_errors.h"

#include <limits>
#include <map>

#include "db/io_error.h"

namespace ferrolin {

namespace {

// Windows' own English wording, and the run-time's for its file numbers 100 to 105.
const std::map<WinError, const char*> kTexts = {
    {kErrorInvalidFunction, "Incorrect function"},
    {kErrorFileNotFound, "The system cannot find the file specified"},
    {kErrorPathNotFound, "The system cannot find the path specified"},
    {kErrorTooManyOpenFiles, "The system cannot open the file"},
    {kErrorAccessDenied, "Access is denied"},
    {kErrorInvalidHandle, "The handle is invalid"},
    {kErrorNotEnoughMemory, "Not enough memory resources are available"},
    {kErrorInvalidData, "The data is invalid"},
    {kErrorWriteProtect, "The media is write protected"},
    {kErrorNotReady, "The device is not ready"},
    {kErrorWriteFault, "The system cannot write to the specified device"},
    {kErrorReadFault, "The system cannot read from the specified device"},
    {kErrorSharingViolation,
     "The process cannot access the file because it is being used by another process"},
    {kErrorLockViolation,
     "The process cannot access the file because another process has locked a portion of the "
     "file"},
    {WinError{38}, "Reached the end of the file"},
    {kErrorHandleDiskFull, "The disk is full"},
    {WinError{51}, "The remote computer is not available"},
    {WinError{53}, "The network path was not found"},
    {WinError{59}, "An unexpected network error occurred"},
    {kErrorNetNameDeleted, "The specified network name is no longer available"},
    {WinError{65}, "Network access is denied"},
    {WinError{67}, "The network name cannot be found"},
    {kErrorFileExists, "The file exists"},
    {kErrorInvalidParameter, "The parameter is incorrect"},
    {kErrorDiskRead, "Disk read error"},
    {kErrorDiskWrite, "Disk write error"},
    {kErrorFileNotAssigned, "File not assigned"},
    {kErrorFileNotOpen, "File not open"},
    {kErrorNotOpenForInput, "File not open for input"},
    {kErrorNotOpenForOutput, "File not open for output"},
    {kErrorDiskFull, "There is not enough space on the disk"},
    {kErrorNegativeSeek,
     "An attempt was made to move the file pointer before the beginning of "
     "the file"},
    {kErrorDirNotEmpty, "The directory is not empty"},
    {kErrorNotLocked, "The segment is already unlocked"},
    {kErrorAlreadyExists, "Cannot create a file when that file already exists"},
    {kErrorFilenameTooLong, "The filename or extension is too long"},
    {kErrorBadFileType, "The file type being saved or retrieved has been blocked"},
    {kErrorSemTimeout, "The semaphore timeout period has expired"},
    {kErrorIoDevice, "The request could not be performed because of an I/O device error"},
    {kErrorNetworkUnreachable, "The network location cannot be reached"},
    {kErrorConnectionAborted, "The network connection was aborted by the local system"},
    {kErrorPrivilegeNotHeld, "A required privilege is not held by the client"},
    {kErrorCantAccessFile, "The file cannot be accessed by the system"},
    // The database engine's own: a step it skipped for want of a slot on its position stack.
    {WinErrorOf(kStackOverflow), "The database engine's position stack is full"},
};

// The words end in a space because EnglishFileErrorText puts the path straight after them.
const char* OperationWords(FileOperation operation) {
    switch (operation) {
        case FileOperation::Open:
            return "cannot open ";
        case FileOperation::Read:
            return "cannot read ";
        case FileOperation::Create:
            return "cannot create ";
        case FileOperation::Write:
            return "cannot write ";
        case FileOperation::Close:
            return "cannot close ";
        case FileOperation::Replace:
            return "cannot replace ";
    }
    // Reached only for a value that no case above names; without it such a value would run off the
    // end of the function, which is undefined behaviour.
    return "cannot use ";
}

}  // namespace

// The parameter is 64 bits wide and signed so that a number that is no system error code can be
// shown unchanged: 38 gives "Reached the end of the file (error 38)", -1 gives "error -1".
std::string EnglishErrorText(std::int64_t code) {
    const std::string number = "error " + std::to_string(code);
    // This has to come before the cast below, which keeps only the low 32 bits: 4294967334 would
    // turn into 38 and get the text of an unrelated error.
    if (code < 0 || code > std::numeric_limits<std::uint32_t>::max()) return number;
    const auto found = kTexts.find(WinError(static_cast<std::uint32_t>(code)));
    return found == kTexts.end() ? number : std::string(found->second) + " (" + number + ")";
}

// The argument is made an exact std::int64_t, so the call goes to the overload above and not back
// to this one.
std::string EnglishErrorText(WinError error) {
    return EnglishErrorText(std::int64_t{error.Code()});
}

std::string EnglishFileErrorText(const HostsError& error) {
    // With kErrorSuccess there is no system error to put into words, so the exception's own
    // message is returned whole, without operation or path.
    if (error.Error() == kErrorSuccess) return error.what();
    return OperationWords(error.Operation()) + error.Path() + ": " +
           EnglishErrorText(error.Error());
}

}  // namespace ferrolin
