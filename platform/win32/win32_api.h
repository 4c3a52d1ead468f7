// The Win32 functions the backend calls, as one replaceable table. The backend object owns a copy
// (see Win32Platform::Api); a test puts a failing function in the place of one to force what Wine
// cannot produce on demand: a sharing violation, a full disk, a failing ReplaceFile. A replacement
// behaves as the real function does, including SetLastError before it reports failure.
#pragma once

#include <windows.h>

#include <functional>

namespace ferrolin {

struct Win32Api {
    // Files and folders (kernel32).
    std::function<HANDLE(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE)>
        CreateFileA;
    std::function<BOOL(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED)> ReadFile;
    std::function<BOOL(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED)> WriteFile;
    std::function<BOOL(HANDLE, LARGE_INTEGER, PLARGE_INTEGER, DWORD)> SetFilePointerEx;
    std::function<BOOL(HANDLE, PLARGE_INTEGER)> GetFileSizeEx;
    std::function<BOOL(HANDLE)> SetEndOfFile;
    std::function<BOOL(HANDLE)> FlushFileBuffers;
    std::function<BOOL(HANDLE, LPBY_HANDLE_FILE_INFORMATION)> GetFileInformationByHandle;
    // The path a handle's file has after every link on the way; looked up at run time, empty
    // where the system lacks it (before Vista).
    std::function<DWORD(HANDLE, LPSTR, DWORD, DWORD)> GetFinalPathNameByHandleA;
    std::function<BOOL(HANDLE)> CloseHandle;
    std::function<DWORD(HANDLE)> GetFileType;
    std::function<BOOL(HANDLE, DWORD, DWORD, DWORD, DWORD, LPOVERLAPPED)> LockFileEx;
    std::function<BOOL(HANDLE, DWORD, DWORD, DWORD, LPOVERLAPPED)> UnlockFileEx;
    std::function<BOOL(LPCSTR, LPCSTR, DWORD)> MoveFileExA;
    std::function<BOOL(LPCSTR)> DeleteFileA;
    std::function<BOOL(LPCSTR, LPSECURITY_ATTRIBUTES)> CreateDirectoryA;
    std::function<BOOL(LPCSTR)> RemoveDirectoryA;
    std::function<DWORD(LPCSTR)> GetFileAttributesA;
    std::function<BOOL(LPCSTR, DWORD)> SetFileAttributesA;
    std::function<HANDLE(LPCSTR, LPWIN32_FIND_DATAA)> FindFirstFileA;
    std::function<BOOL(HANDLE, LPWIN32_FIND_DATAA)> FindNextFileA;
    std::function<BOOL(HANDLE)> FindClose;
    std::function<DWORD(LPCSTR, DWORD, LPSTR, LPSTR*)> GetFullPathNameA;
    std::function<DWORD(DWORD, LPSTR)> GetCurrentDirectoryA;
    // Looked up at run time (Windows Vista and later); empty where the system lacks it.
    std::function<BOOL(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD)>
        SetFileInformationByHandle;

    // File security (advapi32).
    std::function<BOOL(LPCSTR, SECURITY_INFORMATION, PSECURITY_DESCRIPTOR, DWORD, LPDWORD)>
        GetFileSecurityA;
    std::function<BOOL(PSECURITY_DESCRIPTOR, DWORD, SECURITY_INFORMATION, LPSTR*, PULONG)>
        ConvertSecurityDescriptorToStringSecurityDescriptorA;

    // Registry (advapi32); these return the error code instead of setting the last error.
    std::function<LSTATUS(HKEY, LPCSTR, DWORD, REGSAM, PHKEY)> RegOpenKeyExA;
    std::function<LSTATUS(HKEY, LPCSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD)> RegQueryValueExA;
    std::function<LSTATUS(HKEY, DWORD, LPSTR, LPDWORD, LPDWORD, LPSTR, LPDWORD, PFILETIME)>
        RegEnumKeyExA;
    std::function<LSTATUS(HKEY)> RegCloseKey;

    // Clock and process (kernel32, ntdll).
    std::function<void(LPSYSTEMTIME)> GetLocalTime;
    std::function<int(LCID, DWORD, const SYSTEMTIME*, LPCSTR, LPSTR, int)> GetDateFormatA;
    std::function<int(LCID, DWORD, const SYSTEMTIME*, LPCSTR, LPSTR, int)> GetTimeFormatA;
    std::function<LPSTR()> GetCommandLineA;
    std::function<DWORD(LPCSTR, LPSTR, DWORD)> GetEnvironmentVariableA;
    std::function<DWORD(HMODULE, LPSTR, DWORD)> GetModuleFileNameA;
    std::function<UINT(LPSTR, UINT)> GetSystemDirectoryA;
    std::function<DWORD()> GetCurrentProcessId;
    // Looked up at run time (Windows 2000 and later); empty where the system lacks it.
    std::function<BOOL(DWORD, DWORD*)> ProcessIdToSessionId;
    // ntdll's RtlGetVersion, looked up at run time; empty where the system lacks it.
    std::function<LONG(OSVERSIONINFOEXW*)> RtlGetVersion;
    std::function<BOOL(OSVERSIONINFOA*)> GetVersionExA;
    std::function<DWORD(DWORD, LPCVOID, DWORD, DWORD, LPSTR, DWORD, va_list*)> FormatMessageA;

    // The event log (advapi32).
    std::function<HANDLE(LPCSTR, LPCSTR)> RegisterEventSourceA;
    std::function<BOOL(HANDLE, WORD, WORD, DWORD, PSID, WORD, DWORD, LPCSTR*, LPVOID)> ReportEventA;
    std::function<BOOL(HANDLE)> DeregisterEventSource;
    // Registry writes (advapi32), for the event source only; they return the error code.
    std::function<LSTATUS(HKEY, LPCSTR, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY,
                          LPDWORD)>
        RegCreateKeyExA;
    std::function<LSTATUS(HKEY, LPCSTR, DWORD, DWORD, const BYTE*, DWORD)> RegSetValueExA;
    // The console (kernel32).
    std::function<HANDLE(DWORD)> GetStdHandle;
    std::function<BOOL(HANDLE, LPDWORD)> GetConsoleMode;
    std::function<BOOL(HANDLE, const VOID*, DWORD, LPDWORD, LPVOID)> WriteConsoleW;
};

// The table of the system's own functions.
Win32Api SystemWin32Api();

}  // namespace ferrolin
