/*
 * Builds the table of system calls that the backend works through, so that one entry can be
 * replaced without touching the code that calls it. Most entries are bound straight to the
 * imported functions. Four are found by name while the program runs, through the small lookup
 * helpers, and stay empty when the module or the function is missing. Calling an empty
 * std::function throws std::bad_function_call, so code that uses one of those four has to test it
 * first.
 */
#include "platform/win32/win32_api.h"

#include <sddl.h>

#include <bit>

namespace ferrolin {

namespace {

using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOEXW*);
using GetFinalPathFunction = DWORD(WINAPI*)(HANDLE, LPSTR, DWORD, DWORD);

// RtlGetVersion is not shimmed by the compatibility layer, unlike GetVersionEx; it is looked up
// rather than imported so that the program imports nothing from ntdll.
std::function<LONG(OSVERSIONINFOEXW*)> FindRtlGetVersion() {
    // GetModuleHandleA adds no reference to the module, so there is nothing to free afterwards.
    const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    if (ntdll == nullptr) return {};
    const FARPROC found = ::GetProcAddress(ntdll, "RtlGetVersion");
    if (found == nullptr) return {};
    // The alias must match the real function's signature and calling convention exactly. The cast
    // only reinterprets the pointer, so the compiler cannot notice a mismatch.
    return std::bit_cast<RtlGetVersionFunction>(found);
}

// Vista and later only; looked up so that the program still starts on older systems.
std::function<DWORD(HANDLE, LPSTR, DWORD, DWORD)> FindGetFinalPathNameByHandle() {
    const HMODULE kernel32 = ::GetModuleHandleA("kernel32.dll");
    if (kernel32 == nullptr) return {};
    const FARPROC found = ::GetProcAddress(kernel32, "GetFinalPathNameByHandleA");
    // The empty braces give a std::function without a target, which a caller can test like a bool.
    if (found == nullptr) return {};
    return std::bit_cast<GetFinalPathFunction>(found);
}

// A kernel32 function of newer systems, looked up so that the program still starts without it;
// null where it is missing, which leaves the table's entry empty.
template <typename Function>
Function FindKernel32(const char* name) {
    const HMODULE kernel32 = ::GetModuleHandleA("kernel32.dll");
    if (kernel32 == nullptr) return nullptr;
    const FARPROC found = ::GetProcAddress(kernel32, name);
    // `Function` has to be a pointer type as wide as FARPROC, or bit_cast does not compile. A
    // std::function assigned a null function pointer becomes empty, which is how a missing
    // function shows in the table.
    return found == nullptr ? nullptr : std::bit_cast<Function>(found);
}

}  // namespace

// Each call repeats the lookups and returns a table of its own, so replacing an entry in one table
// leaves the others as they were.
Win32Api SystemWin32Api() {
    Win32Api api;
    api.CreateFileA = ::CreateFileA;
    api.ReadFile = ::ReadFile;
    api.WriteFile = ::WriteFile;
    api.SetFilePointerEx = ::SetFilePointerEx;
    api.GetFileSizeEx = ::GetFileSizeEx;
    api.SetEndOfFile = ::SetEndOfFile;
    api.FlushFileBuffers = ::FlushFileBuffers;
    api.GetFileInformationByHandle = ::GetFileInformationByHandle;
    api.GetFinalPathNameByHandleA = FindGetFinalPathNameByHandle();
    api.CloseHandle = ::CloseHandle;
    api.GetFileType = ::GetFileType;
    api.LockFileEx = ::LockFileEx;
    api.UnlockFileEx = ::UnlockFileEx;
    api.MoveFileExA = ::MoveFileExA;
    api.DeleteFileA = ::DeleteFileA;
    api.CreateDirectoryA = ::CreateDirectoryA;
    api.RemoveDirectoryA = ::RemoveDirectoryA;
    api.GetFileAttributesA = ::GetFileAttributesA;
    api.SetFileAttributesA = ::SetFileAttributesA;
    api.FindFirstFileA = ::FindFirstFileA;
    api.FindNextFileA = ::FindNextFileA;
    api.FindClose = ::FindClose;
    api.GetFullPathNameA = ::GetFullPathNameA;
    api.GetCurrentDirectoryA = ::GetCurrentDirectoryA;
    api.GetFileSecurityA = ::GetFileSecurityA;
    api.ConvertSecurityDescriptorToStringSecurityDescriptorA =
        ::ConvertSecurityDescriptorToStringSecurityDescriptorA;
    // The signature is spelled out here because the lookup knows only a name. It has to agree with
    // the documented function as well as with the table's entry.
    api.SetFileInformationByHandle =
        FindKernel32<BOOL(WINAPI*)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD)>(
            "SetFileInformationByHandle");
    api.RegOpenKeyExA = ::RegOpenKeyExA;
    api.RegQueryValueExA = ::RegQueryValueExA;
    api.RegEnumKeyExA = ::RegEnumKeyExA;
    api.RegCloseKey = ::RegCloseKey;
    api.GetLocalTime = ::GetLocalTime;
    api.GetDateFormatA = ::GetDateFormatA;
    api.GetTimeFormatA = ::GetTimeFormatA;
    api.GetCommandLineA = ::GetCommandLineA;
    api.GetEnvironmentVariableA = ::GetEnvironmentVariableA;
    api.GetModuleFileNameA = ::GetModuleFileNameA;
    api.GetSystemDirectoryA = ::GetSystemDirectoryA;
    api.GetCurrentProcessId = ::GetCurrentProcessId;
    api.ProcessIdToSessionId = FindKernel32<BOOL(WINAPI*)(DWORD, DWORD*)>("ProcessIdToSessionId");
    api.RtlGetVersion = FindRtlGetVersion();
    api.GetVersionExA = ::GetVersionExA;
    api.FormatMessageA = ::FormatMessageA;
    api.RegisterEventSourceA = ::RegisterEventSourceA;
    api.ReportEventA = ::ReportEventA;
    api.DeregisterEventSource = ::DeregisterEventSource;
    api.RegCreateKeyExA = ::RegCreateKeyExA;
    api.RegSetValueExA = ::RegSetValueExA;
    api.GetStdHandle = ::GetStdHandle;
    api.GetConsoleMode = ::GetConsoleMode;
    api.WriteConsoleW = ::WriteConsoleW;
    return api;
}

}  // namespace ferrolin
