// Error numbers as Windows reports them. Every platform operation returns one of these (0 for
// success); the posix backend translates errno into the same numbers, so the log lines and the
// engine's error-message table see the same codes on both backends.
#pragma once

#include <cstdint>

namespace ferrolin {

using WinError = std::uint32_t;

inline constexpr WinError kErrorSuccess = 0;
inline constexpr WinError kErrorInvalidFunction = 1;
inline constexpr WinError kErrorFileNotFound = 2;
inline constexpr WinError kErrorPathNotFound = 3;
inline constexpr WinError kErrorTooManyOpenFiles = 4;
inline constexpr WinError kErrorAccessDenied = 5;
inline constexpr WinError kErrorInvalidHandle = 6;
inline constexpr WinError kErrorNotEnoughMemory = 8;
inline constexpr WinError kErrorInvalidData = 13;
inline constexpr WinError kErrorWriteFault = 29;
inline constexpr WinError kErrorReadFault = 30;
inline constexpr WinError kErrorSharingViolation = 32;
inline constexpr WinError kErrorLockViolation = 33;
inline constexpr WinError kErrorHandleDiskFull = 39;
inline constexpr WinError kErrorFileExists = 80;
inline constexpr WinError kErrorInvalidParameter = 87;
inline constexpr WinError kErrorDiskFull = 112;
inline constexpr WinError kErrorDirNotEmpty = 145;
inline constexpr WinError kErrorNotLocked = 158;
inline constexpr WinError kErrorAlreadyExists = 183;
inline constexpr WinError kErrorFilenameTooLong = 206;
inline constexpr WinError kErrorNegativeSeek = 131;
inline constexpr WinError kErrorNotAReparsePoint = 4390;
// A name that is no plain file of a disk (a pipe, a device): ERROR_BAD_FILE_TYPE.
inline constexpr WinError kErrorBadFileType = 222;

// The run-time's own file I/O numbers, used where no operating-system call failed.
inline constexpr WinError kErrorDiskRead = 100;
inline constexpr WinError kErrorDiskWrite = 101;
inline constexpr WinError kErrorFileNotAssigned = 102;
inline constexpr WinError kErrorFileNotOpen = 103;
inline constexpr WinError kErrorNotOpenForInput = 104;
inline constexpr WinError kErrorNotOpenForOutput = 105;

}  // namespace ferrolin
