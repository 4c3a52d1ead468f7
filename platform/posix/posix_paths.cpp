/*
 * Turns path text from Windows form to Linux form and back. FullPath cuts a path into prefix and
 * names with SplitAbsolute and AppendNames, which resolve the dots, and Join puts it together
 * again; ToNative starts from that result and hangs it below root_. ToWindows is the way back, and
 * WindowsFormOf adds an answer for paths it cannot map. The root is fixed at construction, while
 * the working folder is asked for whenever it is needed, so relative names follow a later change
 * of folder.
 */
#include "platform/posix/posix_paths.h"

#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

namespace ferrolin::posix {

namespace {

constexpr char kUncFolder[] = "unc";

// A full Windows path cut into its root ("C:" or "\\server\share") and its names.
struct WindowsPath {
    std::string prefix;
    std::vector<std::string> names;
};

bool IsDriveLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool HasDrive(const std::string& path) {
    return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':';
}

std::string WithBackslashes(std::string path) {
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

// Adds the names of `relative` to `path`, resolving "." and "..".
void AppendNames(WindowsPath& path, const std::string& relative) {
    std::size_t start = 0;
    // Runs once more when start equals the size, for the empty name after a trailing backslash;
    // that name is dropped below, so "a\b\" adds just a and b.
    while (start <= relative.size()) {
        std::size_t end = relative.find('\\', start);
        if (end == std::string::npos) end = relative.size();
        const std::string name = relative.substr(start, end - start);
        if (name == "..") {
            if (!path.names.empty()) path.names.pop_back();
        } else if (!name.empty() && name != ".") {
            path.names.push_back(name);
        }
        start = end + 1;
    }
}

std::string Join(const WindowsPath& path) {
    std::string text = path.prefix;
    // A drive without names needs its backslash, since "C:" alone would mean the current folder of
    // that drive.
    if (path.names.empty()) return HasDrive(text) ? text + '\\' : text;
    for (const std::string& name : path.names) text += '\\' + name;
    return text;
}

// Splits an absolute Windows path (already with backslashes) into prefix and names.
WindowsPath SplitAbsolute(const std::string& path) {
    WindowsPath result;
    if (path.rfind("\\\\", 0) == 0) {
        WindowsPath server;
        AppendNames(server, path.substr(2));
        // Server and share together form the root: "\\server\share\x" gives the prefix
        // "\\server\share" and the one name x.
        std::size_t rootNames = std::min<std::size_t>(2, server.names.size());
        result.prefix = "\\";
        for (std::size_t i = 0; i < rootNames; ++i) result.prefix += '\\' + server.names[i];
        result.names.assign(server.names.begin() + static_cast<std::ptrdiff_t>(rootNames),
                            server.names.end());
        return result;
    }
    // The first two characters are taken as the drive unchecked, so callers must pass a path that
    // has one.
    result.prefix = path.substr(0, 2);
    AppendNames(result, path.substr(2));
    return result;
}

std::string WorkingFolder() {
    std::vector<char> buffer(PATH_MAX);
    if (getcwd(buffer.data(), buffer.size()) == nullptr) return "/";
    return buffer.data();
}

std::string Absolute(const std::string& path) {
    std::string absolute = !path.empty() && path[0] == '/' ? path : WorkingFolder() + '/' + path;
    char resolved[PATH_MAX];
    // Links are resolved because getcwd reports a path without them, and ToWindows compares the
    // two as text. realpath fails for a root that does not exist yet; the unresolved path is then
    // kept.
    if (realpath(absolute.c_str(), resolved) != nullptr) absolute = resolved;
    while (!absolute.empty() && absolute.back() == '/') absolute.pop_back();
    return absolute;
}

}  // namespace

PosixPaths::PosixPaths(const std::string& root)
    : root_(Absolute(root.empty() ? WorkingFolder() : root)) {}

std::string PosixPaths::CurrentFolder() const {
    return WindowsFormOf(WorkingFolder());
}

std::string PosixPaths::FullPath(const std::string& name) const {
    const std::string path = WithBackslashes(name);
    if (path.rfind("\\\\", 0) == 0) return Join(SplitAbsolute(path));
    const std::string current = CurrentFolder();
    if (HasDrive(path)) {
        const std::string rest = path.substr(2);
        const bool onCurrentDrive = std::toupper(static_cast<unsigned char>(path[0])) ==
                                    std::toupper(static_cast<unsigned char>(current[0]));
        if (!rest.empty() && rest[0] == '\\') return Join(SplitAbsolute(path));
        // With the current folder C:\work, "C:x" becomes C:\work\x but "D:x" becomes D:\x, as no
        // current folder is kept for other drives.
        WindowsPath base = onCurrentDrive ? SplitAbsolute(current) : WindowsPath{};
        base.prefix = path.substr(0, 2);
        AppendNames(base, rest);
        return Join(base);
    }
    WindowsPath base = SplitAbsolute(current);
    if (!path.empty() && path[0] == '\\') base.names.clear();
    AppendNames(base, path);
    return Join(base);
}

std::string PosixPaths::ToNative(const std::string& name) const {
    const WindowsPath path = SplitAbsolute(FullPath(name));
    std::string native = root_ + '/';
    if (HasDrive(path.prefix)) {
        native += static_cast<char>(std::tolower(static_cast<unsigned char>(path.prefix[0])));
    } else {
        native += kUncFolder;
        WindowsPath server;
        // AppendNames skips the empty parts before the server, so "\\server\share" adds the
        // folders server and share.
        AppendNames(server, path.prefix);
        for (const std::string& part : server.names) native += '/' + part;
    }
    for (const std::string& part : path.names) native += '/' + part;
    return native;
}

std::optional<std::string> PosixPaths::ToWindows(const std::string& nativePath) const {
    // The trailing slash keeps a neighbour such as /data/root2 from matching the root /data/root.
    const std::string below = root_ + '/';
    if (nativePath.rfind(below, 0) != 0) return std::nullopt;
    const std::string rest = nativePath.substr(below.size());
    const std::size_t slash = rest.find('/');
    const std::string first = rest.substr(0, slash);
    const std::string tail = slash == std::string::npos ? "" : rest.substr(slash);
    if (first.size() == 1 && std::islower(static_cast<unsigned char>(first[0]))) {
        WindowsPath path{std::string(1, static_cast<char>(std::toupper(first[0]))) + ':', {}};
        AppendNames(path, WithBackslashes(tail));
        return Join(path);
    }
    if (first == kUncFolder && slash != std::string::npos) {
        // The tail already starts with a slash, so one more backslash makes the "\\" that
        // SplitAbsolute looks for.
        return Join(SplitAbsolute("\\" + WithBackslashes(tail)));
    }
    return std::nullopt;
}

std::string PosixPaths::WindowsFormOf(const std::string& nativePath) const {
    if (std::optional<std::string> mapped = ToWindows(nativePath)) return std::move(*mapped);
    WindowsPath path{"C:", {}};
    AppendNames(path, WithBackslashes(nativePath));
    return Join(path);
}

}  // namespace ferrolin::posix
