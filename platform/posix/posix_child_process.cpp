// ChildProcess on Linux: posix_spawn and waitpid.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "platform/child_process.h"

extern char** environ;

namespace ferrolin {

struct ChildProcess::Handle {
    pid_t pid = -1;
    // Once waitpid has collected the child, the system may give its pid to another process, so
    // this flag keeps Wait and Kill from using the pid again.
    bool ended = false;
    int exitCode = -1;
};

namespace {

// True once the child has ended; its exit code (or 128 + signal) in `exitCode`.
bool Reap(pid_t pid, int options, int& exitCode) {
    int status = 0;
    pid_t done = 0;
    do {
        done = waitpid(pid, &status, options);
    } while (done < 0 && errno == EINTR);
    if (done < 0) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
    // waitpid gives 0 only with WNOHANG: the child is still running.
    if (done == 0) return false;
    // An exit with 3 gives 3; a death by SIGKILL, signal 9, gives 137.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments)
    : handle_(std::make_unique<Handle>()) {
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(all.size() + 1);
    // argv points into the strings of all, which must therefore stay unchanged until posix_spawn
    // returns.
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int error =
        posix_spawn(&handle_->pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawn returns its error number instead of setting errno.
    if (error != 0)
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
}

ChildProcess::~ChildProcess() {
    try {
        Kill();
    } catch (const std::runtime_error&) {
        // Nothing more to do for a child that cannot be reaped.
    }
}

// Polls every 10 ms. The child is checked before the deadline, so a zero timeout still collects
// one that has ended. A timeout throws but leaves the child running, and Wait may be called again.
int ChildProcess::Wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!handle_->ended) {
        handle_->ended = Reap(handle_->pid, WNOHANG, handle_->exitCode);
        if (handle_->ended) break;
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("child " + std::to_string(handle_->pid) + " did not end");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return handle_->exitCode;
}

void ChildProcess::Kill() {
    if (handle_->ended) return;
    kill(handle_->pid, SIGKILL);
    // With options 0 this blocks until the killed child is collected, so no zombie stays behind.
    handle_->ended = Reap(handle_->pid, 0, handle_->exitCode);
}

std::string LockProbeProgram() {
    return FERROLIN_LOCK_PROBE;
}

}  // namespace ferrolin
