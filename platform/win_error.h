// Error numbers as Windows reports them. Every platform operation returns one of these (0 for
// success); the posix backend translates errno into the same numbers, so the log lines and the
// engine's error-message table see the same codes on both backends.
#pragma once

#include <cstdint>
#include <ostream>

namespace ferrolin {

// The outcome of a platform or file operation: a Windows error number, kErrorSuccess when it
// worked. The type is must-use, so a result cannot be dropped by accident; a deliberate discard
// is written `static_cast<void>(...)` with its reason beside it. A number becomes one only
// explicitly (`WinError(GetLastError())`), and `Code()` gives the number back where one is needed
// (a log line, the engine's IoError).
class [[nodiscard]] WinError final {
public:
    constexpr WinError() = default;
    constexpr explicit WinError(std::uint32_t code) : code_(code) {}

    [[nodiscard]] constexpr std::uint32_t Code() const { return code_; }

    friend constexpr bool operator==(WinError, WinError) = default;
    // Ordered by number, for tables keyed by error.
    friend constexpr bool operator<(WinError a, WinError b) { return a.code_ < b.code_; }

private:
    std::uint32_t code_ = 0;
};

// How a test failure shows one ("error 5"); found by the test framework through the type.
inline void PrintTo(WinError error, std::ostream* stream) {
    *stream << "error " << error.Code();
}

inline constexpr WinError kErrorSuccess{0};
inline constexpr WinError kErrorInvalidFunction{1};
inline constexpr WinError kErrorFileNotFound{2};
inline constexpr WinError kErrorPathNotFound{3};
inline constexpr WinError kErrorTooManyOpenFiles{4};
inline constexpr WinError kErrorAccessDenied{5};
inline constexpr WinError kErrorInvalidHandle{6};
inline constexpr WinError kErrorNotEnoughMemory{8};
inline constexpr WinError kErrorInvalidData{13};
inline constexpr WinError kErrorNotSameDevice{17};
inline constexpr WinError kErrorWriteProtect{19};
inline constexpr WinError kErrorNotReady{21};
inline constexpr WinError kErrorWriteFault{29};
inline constexpr WinError kErrorReadFault{30};
inline constexpr WinError kErrorSharingViolation{32};
inline constexpr WinError kErrorLockViolation{33};
inline constexpr WinError kErrorHandleDiskFull{39};
inline constexpr WinError kErrorNetNameDeleted{64};
inline constexpr WinError kErrorFileExists{80};
inline constexpr WinError kErrorInvalidParameter{87};
inline constexpr WinError kErrorDiskFull{112};
inline constexpr WinError kErrorSemTimeout{121};
inline constexpr WinError kErrorNegativeSeek{131};
inline constexpr WinError kErrorDirNotEmpty{145};
inline constexpr WinError kErrorNotLocked{158};
inline constexpr WinError kErrorAlreadyExists{183};
inline constexpr WinError kErrorFilenameTooLong{206};
// A name that is no plain file of a disk (a pipe, a device): ERROR_BAD_FILE_TYPE.
inline constexpr WinError kErrorBadFileType{222};
// The name is not a folder (a folder operation on a file): ERROR_DIRECTORY.
inline constexpr WinError kErrorDirectory{267};
inline constexpr WinError kErrorIoDevice{1117};
inline constexpr WinError kErrorNetworkUnreachable{1231};
inline constexpr WinError kErrorConnectionAborted{1236};
inline constexpr WinError kErrorPrivilegeNotHeld{1314};
inline constexpr WinError kErrorCantAccessFile{1920};
inline constexpr WinError kErrorNotAReparsePoint{4390};

// The run-time's own file I/O numbers, used where no operating-system call failed.
inline constexpr WinError kErrorDiskRead{100};
inline constexpr WinError kErrorDiskWrite{101};
inline constexpr WinError kErrorFileNotAssigned{102};
inline constexpr WinError kErrorFileNotOpen{103};
inline constexpr WinError kErrorNotOpenForInput{104};
inline constexpr WinError kErrorNotOpenForOutput{105};

}  // namespace ferrolin
