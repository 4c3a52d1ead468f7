// errno to Windows error numbers, so that both backends report the same codes.
#pragma once

#include <string>

#include "platform/win_error.h"

namespace ferrolin::posix {

// The Windows number for `error` of a call on `nativePath`. ENOENT becomes kErrorFileNotFound when
// the folder that should hold `nativePath` exists, else kErrorPathNotFound, as Windows tells them
// apart.
WinError TranslateErrno(int error, const std::string& nativePath);

// Windows' English text for an error number that TranslateErrno gives, as Process::ErrorMessage
// tells it; empty for others.
std::string ErrorMessageText(WinError error);

// kErrorFileNotFound or kErrorPathNotFound for a `nativePath` that is not there.
WinError MissingPathError(const std::string& nativePath);

}  // namespace ferrolin::posix
