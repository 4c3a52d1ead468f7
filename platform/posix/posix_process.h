// The running process on Linux.
// ProgramPath is the real /proc/self/exe in Windows form when it lies below a drive folder of the
// root; otherwise "C:" followed by its Linux path with '\' for '/' (see posix_paths.h).
// GetOsVersion reports platform 2 and the kernel's release numbers: major.minor, build = patch.
#pragma once

#include "platform/posix/posix_errors.h"
#include "platform/posix/posix_paths.h"
#include "platform/process.h"

namespace ferrolin::posix {

class PosixProcess final : public Process {
public:
    explicit PosixProcess(const PosixPaths& paths) : paths_(paths) {}

    std::vector<std::string> Arguments() override;
    bool GetVariable(const std::string& name, std::string& value) override;
    std::string ProgramPath() override;
    OsVersion GetOsVersion() override;
    // The Windows folder of the root's drive C: "C:\windows\system32", as Wine has it.
    std::string SystemFolder() override { return "C:\\windows\\system32"; }
    std::string ErrorMessage(WinError error) override { return ErrorMessageText(error); }
    // A terminal takes UTF-8 bytes as they are: never a console window here.
    bool WriteToConsole(int /*stream*/, std::u16string_view /*text*/) override { return false; }

private:
    const PosixPaths& paths_;
};

// The numbers of a kernel release text ("6.8.0-45-generic" -> 6, 8, 0).
OsVersion OsVersionOfRelease(const std::string& release);

}  // namespace ferrolin::posix
