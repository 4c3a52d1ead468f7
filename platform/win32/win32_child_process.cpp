// ChildProcess on Windows: CreateProcess and a wait on its handle.
#include <windows.h>

#include <stdexcept>

#include "platform/child_process.h"

namespace ferrolin {

struct ChildProcess::Handle {
    PROCESS_INFORMATION info{};
    bool ended = false;
};

namespace {

// One argument as the C run-time splits a command line again: quoted, with the backslashes
// before a quote doubled.
std::string Quoted(const std::string& argument) {
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + '"';
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments)
    : handle_(std::make_unique<Handle>()) {
    std::string commandLine = Quoted(program);
    for (const std::string& argument : arguments) commandLine += ' ' + Quoted(argument);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (!::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &handle_->info)) {
        throw std::runtime_error("cannot start " + program + ": error " +
                                 std::to_string(::GetLastError()));
    }
    ::CloseHandle(handle_->info.hThread);
}

ChildProcess::~ChildProcess() {
    Kill();
    ::CloseHandle(handle_->info.hProcess);
}

int ChildProcess::Wait(std::chrono::milliseconds timeout) {
    if (!handle_->ended &&
        ::WaitForSingleObject(handle_->info.hProcess, static_cast<DWORD>(timeout.count())) !=
            WAIT_OBJECT_0) {
        throw std::runtime_error("child " + std::to_string(handle_->info.dwProcessId) +
                                 " did not end");
    }
    handle_->ended = true;
    DWORD code = 0;
    ::GetExitCodeProcess(handle_->info.hProcess, &code);
    return static_cast<int>(code);
}

void ChildProcess::Kill() {
    if (handle_->ended) return;
    ::TerminateProcess(handle_->info.hProcess, 137);
    ::WaitForSingleObject(handle_->info.hProcess, INFINITE);
    handle_->ended = true;
}

// A copy beside the running test program comes first: a test run as another user runs copies of
// its programs, since that user may not reach the build tree. Otherwise the build's own, whose
// Linux path is on Wine's drive Z:, the Linux root; a Windows path is taken as it is.
std::string LockProbeProgram() {
    char self[MAX_PATH];
    const DWORD length = ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        std::string beside(self, length);
        beside.erase(beside.find_last_of('\\') + 1);
        beside += "lock_probe.exe";
        if (::GetFileAttributesA(beside.c_str()) != INVALID_FILE_ATTRIBUTES) return beside;
    }
    std::string path = FERROLIN_LOCK_PROBE;
    if (path.empty() || path[0] != '/') return path;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return "Z:" + path;
}

}  // namespace ferrolin
