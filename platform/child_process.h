// A program that a test starts beside itself, to play another PC on a shared file:
//
//     ChildProcess probe(LockProbeProgram(), {"hold", root, root.Path("hosts.pdb"), ...});
//     ... the test waits for the probe's sign, then checks what the other process sees ...
//     probe.Kill();  // as a crash would end it
//
// The child inherits the environment. Failures to start or to wait throw std::runtime_error, which
// fails the test. A child still running when the object goes is killed.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace ferrolin {

class ChildProcess final {
public:
    // Starts `program` (a path of the build) with `arguments`, each passed as one argument.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
    ~ChildProcess();

    // Waits up to `timeout` for the child to end and returns its exit code; throws on time-out.
    int Wait(std::chrono::milliseconds timeout);
    // Ends the child at once, without letting it clean up, and waits until it is gone.
    void Kill();

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

private:
    struct Handle;  // the backend's process handle
    std::unique_ptr<Handle> handle_;
};

// The path of the lock probe of the build (platform/fakes/lock_probe.cpp).
std::string LockProbeProgram();

}  // namespace ferrolin
