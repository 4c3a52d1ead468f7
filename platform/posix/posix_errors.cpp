#include "platform/posix/posix_errors.h"

#include <sys/stat.h>

#include <cerrno>

namespace ferrolin::posix {

WinError MissingPathError(const std::string& nativePath) {
    const std::size_t slash = nativePath.find_last_of('/');
    // For "/x/f" the parent is "/x" and for "f" it is "."; for "/f" the substring is empty and the
    // stat below uses "/".
    const std::string parent = slash == std::string::npos ? "." : nativePath.substr(0, slash);
    struct stat info {};
    const bool parentIsFolder =
        stat(parent.empty() ? "/" : parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    return parentIsFolder ? kErrorFileNotFound : kErrorPathNotFound;
}

WinError TranslateErrno(int error, const std::string& nativePath) {
    switch (error) {
        case 0:
            return kErrorSuccess;
        case ENOENT:
            return MissingPathError(nativePath);
        case ENOTDIR:
            return kErrorPathNotFound;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
        case ETXTBSY:
            return kErrorAccessDenied;
        case EEXIST:
            return kErrorAlreadyExists;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return kErrorDiskFull;
        case EBADF:
            return kErrorInvalidHandle;
        case ENOTEMPTY:
            return kErrorDirNotEmpty;
        case ENAMETOOLONG:
            return kErrorFilenameTooLong;
        case EMFILE:
        case ENFILE:
            return kErrorTooManyOpenFiles;
        case ENOMEM:
            return kErrorNotEnoughMemory;
        case EINVAL:
            return kErrorInvalidParameter;
        case EBUSY:
            return kErrorSharingViolation;
        case ELOOP:
            return kErrorPathNotFound;
        case EXDEV:
            return kErrorNotSameDevice;
        case EIO:
            return kErrorIoDevice;
        // Unlisted values all end up here, so only the raw errno tells them apart.
        default:
            return kErrorInvalidFunction;
    }
}

std::string ErrorMessageText(WinError error) {
    switch (error.Code()) {
        case kErrorDiskFull.Code():
            return "There is not enough space on the disk";
        case kErrorIoDevice.Code():
            return "The request could not be performed because of an I/O device error";
        case kErrorNotSameDevice.Code():
            return "The system cannot move the file to a different disk drive";
        case kErrorDirNotEmpty.Code():
            return "The directory is not empty";
        case kErrorAlreadyExists.Code():
            return "Cannot create a file when that file already exists";
        case kErrorFilenameTooLong.Code():
            return "The filename or extension is too long";
        case kErrorDirectory.Code():
            return "The directory name is invalid";
        default:
            return {};
    }
}

}  // namespace ferrolin::posix
