#include "platform/win32/win32_process.h"

#include <algorithm>

#include "platform/win32/win32_command_line.h"
#include "platform/win32/win32_text.h"

namespace ferrolin {

std::vector<std::string> Win32Process::Arguments() {
    std::vector<std::string> arguments = SplitCommandLine(api_.GetCommandLineA());
    arguments.erase(arguments.begin());
    return arguments;
}

// The last error is cleared beforehand because a variable set to empty text may leave an older
// ERROR_ENVVAR_NOT_FOUND standing, which would read as not set.
bool Win32Process::GetVariable(const std::string& name, std::string& value) {
    ::SetLastError(ERROR_SUCCESS);
    value = ReadSystemText([this, &name](LPSTR buffer, DWORD size) {
        return api_.GetEnvironmentVariableA(name.c_str(), buffer, size);
    });
    // An empty result is either a variable set to empty text or none at all.
    return !value.empty() || ::GetLastError() != ERROR_ENVVAR_NOT_FOUND;
}

std::string Win32Process::ProgramPath() {
    // GetModuleFileNameA returns the buffer's size when the name did not fit.
    std::string path(MAX_PATH, '\0');
    while (path.size() <= 32768) {
        const DWORD length =
            api_.GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        // Equality means truncation: a path of 416 characters fills 260 and is tried again with
        // 520, where it fits.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.assign(path.size() * 2, '\0');
    }
    return {};
}

std::string Win32Process::SystemFolder() {
    return ReadSystemText([this](LPSTR buffer, DWORD size) {
        return static_cast<DWORD>(api_.GetSystemDirectoryA(buffer, size));
    });
}

std::string Win32Process::ErrorMessage(WinError error) {
    std::string text(512, '\0');
    const DWORD length =
        api_.FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                            error.Code(), 0, text.data(), static_cast<DWORD>(text.size()), nullptr);
    text.resize(length);
    // "There is not enough space on the disk.\r\n": a message's text ends at its sentence.
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' ||
                             text.back() == '.')) {
        text.pop_back();
    }
    return text;
}

OsVersion Win32Process::GetOsVersion() {
    OsVersion version;
    OSVERSIONINFOEXW exact{};
    exact.dwOSVersionInfoSize = sizeof exact;
    // RtlGetVersion reports the true version, while GetVersionExA may answer 6.2 on newer systems
    // to a program whose manifest does not name them. If both fail, the default OsVersion is
    // returned.
    if (api_.RtlGetVersion && api_.RtlGetVersion(&exact) == 0) {
        version.platformId = exact.dwPlatformId;
        version.major = exact.dwMajorVersion;
        version.minor = exact.dwMinorVersion;
        version.build = exact.dwBuildNumber;
        return version;
    }
    OSVERSIONINFOA reported{};
    reported.dwOSVersionInfoSize = sizeof reported;
    if (api_.GetVersionExA(&reported)) {
        version.platformId = reported.dwPlatformId;
        version.major = reported.dwMajorVersion;
        version.minor = reported.dwMinorVersion;
        // On 95/98/ME the high word holds the major and minor numbers again.
        version.build = reported.dwPlatformId == VER_PLATFORM_WIN32_NT
                            ? reported.dwBuildNumber
                            : reported.dwBuildNumber & 0xFFFF;
    }
    return version;
}

bool Win32Process::WriteToConsole(int stream, std::u16string_view text) {
    const HANDLE handle = api_.GetStdHandle(stream == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    // Only a console has a console mode; a file or a pipe takes the bytes instead.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        !api_.GetConsoleMode(handle, &mode)) {
        return false;
    }
    while (!text.empty()) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 8192));
        DWORD written = 0;
        if (!api_.WriteConsoleW(handle, text.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        text.remove_prefix(written);
    }
    return true;
}

}  // namespace ferrolin
