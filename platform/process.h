// The running process: its command line, environment and program file, and the OS version.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win_error.h"

namespace ferrolin {

struct OsVersion {
    std::uint32_t platformId = 0;  // 2 on every NT-family system, 1 on 95/98/ME
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
};

class Process {
public:
    virtual ~Process() = default;
    // The command-line arguments without the program name, split as the C run-time splits them.
    virtual std::vector<std::string> Arguments() = 0;
    // The environment variable `name` in `value`; false (and `value` empty) when it is not set.
    virtual bool GetVariable(const std::string& name, std::string& value) = 0;
    // The program file's full path ("C:\Tarvolen\bin\ferrolin.exe").
    virtual std::string ProgramPath() = 0;
    // The true version numbers of the operating system (not the compatibility-shimmed ones).
    virtual OsVersion GetOsVersion() = 0;
    // The system folder ("C:\WINDOWS\system32"), without a trailing backslash; empty when the
    // system does not tell.
    virtual std::string SystemFolder() = 0;
    // The system's own text for the error number `error` (Windows-1252, in the system's language),
    // without its line end or closing full stop; empty when the system has none.
    virtual std::string ErrorMessage(WinError error) = 0;
    // Writes `text` to the standard stream `stream` (1 output, 2 error) through the console's
    // wide-character call when that stream is a console window, so that every letter shows
    // whatever the console's code page: true then (an empty text tells whether it is one). False,
    // with nothing written, when the stream is no console (a file, a pipe) or the write failed.
    virtual bool WriteToConsole(int stream, std::u16string_view text) = 0;
};

// Forwards every call to another process, so that a test double overrides only what it fakes.
// `target` must outlive the wrapper.
class ProcessWrapper : public Process {
public:
    explicit ProcessWrapper(Process& target) : target_(target) {}

    std::vector<std::string> Arguments() override { return target_.Arguments(); }
    bool GetVariable(const std::string& name, std::string& value) override {
        return target_.GetVariable(name, value);
    }
    std::string ProgramPath() override { return target_.ProgramPath(); }
    OsVersion GetOsVersion() override { return target_.GetOsVersion(); }
    std::string SystemFolder() override { return target_.SystemFolder(); }
    std::string ErrorMessage(WinError error) override { return target_.ErrorMessage(error); }
    bool WriteToConsole(int stream, std::u16string_view text) override {
        return target_.WriteToConsole(stream, text);
    }

protected:
    Process& Target() { return target_; }

private:
    Process& target_;
};

}  // namespace ferrolin
