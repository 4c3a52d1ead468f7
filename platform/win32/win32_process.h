// The Process over the Win32 process functions.
#pragma once

#include "platform/process.h"
#include "platform/win32/win32_api.h"

namespace ferrolin {

class Win32Process final : public Process {
public:
    // `api` must outlive the process object.
    explicit Win32Process(const Win32Api& api) : api_(api) {}

    // The command line without its first element, the program.
    std::vector<std::string> Arguments() override;
    // False when the variable does not exist; `value` is then emptied.
    bool GetVariable(const std::string& name, std::string& value) override;
    // Empty when the system call fails or the path outgrows the largest buffer.
    std::string ProgramPath() override;
    OsVersion GetOsVersion() override;
    std::string SystemFolder() override;
    std::string ErrorMessage(WinError error) override;
    // False may also follow a partial write.
    bool WriteToConsole(int stream, std::u16string_view text) override;

    Win32Process(const Win32Process&) = delete;
    Win32Process& operator=(const Win32Process&) = delete;

private:
    const Win32Api& api_;
};

}  // namespace ferrolin
