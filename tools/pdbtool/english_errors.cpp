#include "tools/pdbtool/english_errors.h"

#include <map>

namespace ferrolin {

namespace {

// Windows' own English wording, and the run-time's for its file numbers 100 to 105.
const std::map<std::int64_t, const char*> kTexts = {
    {kErrorInvalidFunction, "Incorrect function"},
    {kErrorFileNotFound, "The system cannot find the file specified"},
    {kErrorPathNotFound, "The system cannot find the path specified"},
    {kErrorTooManyOpenFiles, "The system cannot open the file"},
    {kErrorAccessDenied, "Access is denied"},
    {kErrorInvalidHandle, "The handle is invalid"},
    {kErrorNotEnoughMemory, "Not enough memory resources are available"},
    {kErrorInvalidData, "The data is invalid"},
    {19, "The media is write protected"},
    {21, "The device is not ready"},
    {kErrorWriteFault, "The system cannot write to the specified device"},
    {kErrorReadFault, "The system cannot read from the specified device"},
    {kErrorSharingViolation,
     "The process cannot access the file because it is being used by another process"},
    {kErrorLockViolation,
     "The process cannot access the file because another process has locked a portion of the "
     "file"},
    {38, "Reached the end of the file"},
    {kErrorHandleDiskFull, "The disk is full"},
    {51, "The remote computer is not available"},
    {53, "The network path was not found"},
    {59, "An unexpected network error occurred"},
    {64, "The specified network name is no longer available"},
    {65, "Network access is denied"},
    {67, "The network name cannot be found"},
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
    {121, "The semaphore timeout period has expired"},
    {1117, "The request could not be performed because of an I/O device error"},
    {1231, "The network location cannot be reached"},
    {1236, "The network connection was aborted by the local system"},
    {1314, "A required privilege is not held by the client"},
    {1920, "The file cannot be accessed by the system"},
    // The database engine's own: a step it skipped for want of a slot on its position stack.
    {202, "The database engine's position stack is full"},
};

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
    return "cannot use ";
}

}  // namespace

std::string EnglishErrorText(std::int64_t code) {
    const std::string number = "error " + std::to_string(code);
    const auto found = kTexts.find(code);
    return found == kTexts.end() ? number : std::string(found->second) + " (" + number + ")";
}

std::string EnglishFileErrorText(const HostsError& error) {
    if (error.Error() == kErrorSuccess) return error.what();
    return OperationWords(error.Operation()) + error.Path() + ": " +
           EnglishErrorText(error.Error());
}

}  // namespace ferrolin
