/*
 * Answers questions about the running process from /proc, the environment and uname, asking the
 * system anew on each call. The program path goes through paths_ to get its Windows form, and the
 * kernel's release text is parsed by OsVersionOfRelease, which works on text alone. When the
 * system gives no answer, texts come back empty and version numbers stay 0.
 */
#include "platform/posix/posix_process.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace ferrolin::posix {

std::vector<std::string> PosixProcess::Arguments() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::size_t start = 0;
    // Each argument ends in a zero byte, so an empty one between two others is kept, and the last
    // terminator does not add an extra one.
    while (start < all.size()) {
        std::size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        arguments.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    if (!arguments.empty()) arguments.erase(arguments.begin());  // the program name
    return arguments;
}

bool PosixProcess::GetVariable(const std::string& name, std::string& value) {
    const char* text = std::getenv(name.c_str());
    value = text != nullptr ? text : "";
    return text != nullptr;
}

std::string PosixProcess::ProgramPath() {
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the text is built from the length it returns.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    return paths_.WindowsFormOf(std::string(path, static_cast<std::size_t>(length)));
}

OsVersion OsVersionOfRelease(const std::string& release) {
    OsVersion version;
    version.platformId = 2;
    std::uint32_t* const parts[] = {&version.major, &version.minor, &version.build};
    std::size_t at = 0;
    for (std::uint32_t* part : parts) {
        if (at >= release.size() || !std::isdigit(static_cast<unsigned char>(release[at]))) break;
        std::uint32_t number = 0;
        while (at < release.size() && std::isdigit(static_cast<unsigned char>(release[at]))) {
            number = number * 10 + static_cast<std::uint32_t>(release[at] - '0');
            ++at;
        }
        *part = number;
        // "5.15-rc1" stops at the '-' with major 5 and minor 15, and build stays 0.
        if (at >= release.size() || release[at] != '.') break;
        ++at;
    }
    return version;
}

OsVersion PosixProcess::GetOsVersion() {
    utsname names{};
    if (uname(&names) != 0) return OsVersionOfRelease("");
    return OsVersionOfRelease(names.release);
}

}  // namespace ferrolin::posix
