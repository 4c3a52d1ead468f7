#include "app/hosts_file_name.h"

#include <memory>

namespace ferrolin {

namespace {

// Callers append a path that starts with a backslash, so "D:\etc\" must become "D:\etc" first. A
// text of nothing but separators becomes empty and then counts as no folder.
std::string WithoutTrailingBackslash(std::string folder) {
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return folder;
}

// The folder that the registry names for the system's hosts file; empty without one.
std::string DataBaseFolder(Registry& registry, Process& process) {
    std::unique_ptr<RegistryKey> key;
    if (registry.OpenKey(std::string(kTcpipParametersKey), key) != kErrorSuccess) return {};
    const RegistryValue value = key->ReadValue(std::string(kDataBasePathValue));
    if (value.kind != RegistryValue::Kind::Text || value.texts.empty()) return {};
    // Expanding comes before stripping, so a backslash that ends a variable's value is removed
    // too.
    return WithoutTrailingBackslash(ExpandVariables(value.texts.front(), process));
}

// The hosts file of every Windows since NT 4: the one its resolver reads.
std::string SystemHostsFile(Registry& registry, Process& process) {
    const std::string folder = DataBaseFolder(registry, process);
    if (!folder.empty()) return folder + "\\hosts";
    const std::string system = WithoutTrailingBackslash(process.SystemFolder());
    if (!system.empty()) return system + "\\drivers\\etc\\hosts";
    return std::string(kNtHostsFile);
}

}  // namespace

bool IsWindows9x(Process& process) {
    return process.GetOsVersion().platformId == kPlatformWindows9x;
}

std::string GetHostsFileName(FileSystem& fs, Registry& registry, Process& process) {
    if (!IsWindows9x(process)) return SystemHostsFile(registry, process);
    for (const std::string_view name : {kWindowsHostsFile, kNtHostsFile}) {
        if (fs.FileExists(std::string(name))) return std::string(name);
    }
    return std::string(kNtHostsFile);
}

std::vector<std::string> UnreadHostsFiles(FileSystem& fs, Process& process,
                                          const std::string& hostsFile) {
    std::vector<std::string> unread;
    if (IsWindows9x(process)) return unread;
    for (const std::string_view name : {kWindowsHostsFile, kNtHostsFile}) {
        const std::string file(name);
        if (file != hostsFile && fs.FileExists(file)) unread.push_back(file);
    }
    return unread;
}

std::string ExpandVariables(std::string_view text, Process& process) {
    std::string expanded;
    while (!text.empty()) {
        const std::size_t open = text.find('%');
        const std::size_t close = open == std::string_view::npos ? open : text.find('%', open + 1);
        if (close == std::string_view::npos) break;
        expanded += text.substr(0, open);
        const std::string name(text.substr(open + 1, close - open - 1));
        std::string value;
        if (!name.empty() && process.GetVariable(name, value)) {
            // The value goes straight to the result and is not searched again, so a "%" inside it
            // stays as it is.
            expanded += value;
            text.remove_prefix(close + 1);
        } else {
            // Not a variable: the first "%" stays, and the second may open one.
            expanded += '%';
            // In "50% of %D%" the name " of " is not set, so only "50%" is consumed and the next
            // pass finds "%D%".
            text.remove_prefix(open + 1);
            // Both signs of "%%" are consumed together; otherwise the second one in "%%D%" would
            // open the variable D.
            if (name.empty()) {
                expanded += '%';
                text.remove_prefix(1);
            }
        }
    }
    expanded += text;
    return expanded;
}

}  // namespace ferrolin
