// Test doubles of the registry and the process for the system-information queries: a registry
// held in memory and a process with fixed variables and version.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/process.h"
#include "platform/registry.h"

namespace ferrolin::doubles {

inline std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return text;
}

inline RegistryValue Sz(const std::string& text) {
    return {RegistryValue::Kind::Text, {text}};
}
inline RegistryValue MultiSz(std::vector<std::string> texts) {
    return {RegistryValue::Kind::TextList, std::move(texts)};
}
inline RegistryValue Dword() {
    return {RegistryValue::Kind::Other, {}};
}

// A registry held in memory, with key paths and value names compared without regard to case, as
// Windows does. Counts every OpenKey so a test can tell whether the registry was read at all.
class MemoryRegistry final : public Registry {
public:
    struct Key {
        std::string path;
        std::map<std::string, RegistryValue> values;  // by lower-case name
    };

    // Adds the key and, as a real registry has them, every key above it.
    void AddKey(const std::string& path) {
        const std::size_t parentEnd = path.rfind('\\');
        if (parentEnd != std::string::npos) AddKey(path.substr(0, parentEnd));
        if (Find(path) == nullptr) keys_.push_back({path, {}});
    }
    void Set(const std::string& path, const std::string& name, RegistryValue value) {
        AddKey(path);
        Find(path)->values[Lower(name)] = std::move(value);
    }
    // A sub-key that is listed but refuses to open (as one without read rights does).
    void AddLockedKey(const std::string& path) {
        AddKey(path);
        locked_.push_back(Lower(path));
    }

    WinError OpenKey(const std::string& path, std::unique_ptr<RegistryKey>& key) override {
        ++opens;
        key.reset();
        if (std::find(locked_.begin(), locked_.end(), Lower(path)) != locked_.end()) {
            return kErrorAccessDenied;
        }
        Key* found = Find(path);
        if (found == nullptr) return kErrorFileNotFound;
        key = std::make_unique<OpenedKey>(*this, *found);
        return kErrorSuccess;
    }

    int opens = 0;

private:
    class OpenedKey final : public RegistryKey {
    public:
        OpenedKey(MemoryRegistry& registry, Key& key) : registry_(registry), key_(key) {}
        RegistryValue ReadValue(const std::string& name) override {
            const auto it = key_.values.find(Lower(name));
            return it == key_.values.end() ? RegistryValue{} : it->second;
        }
        WinError ListSubKeys(std::vector<std::string>& names) override {
            names.clear();
            const std::string prefix = Lower(key_.path) + "\\";
            for (const Key& other : registry_.keys_) {
                const std::string path = Lower(other.path);
                if (path.rfind(prefix, 0) == 0 &&
                    path.find('\\', prefix.size()) == std::string::npos) {
                    names.push_back(other.path.substr(prefix.size()));
                }
            }
            return kErrorSuccess;
        }

    private:
        MemoryRegistry& registry_;
        Key& key_;
    };

    Key* Find(const std::string& path) {
        for (Key& key : keys_) {
            if (Lower(key.path) == Lower(path)) return &key;
        }
        return nullptr;
    }

    std::vector<Key> keys_;  // in the order of their creation, which is the listing order
    std::vector<std::string> locked_;
};

class FixedProcess final : public Process {
public:
    std::vector<std::string> Arguments() override { return {}; }
    bool GetVariable(const std::string& name, std::string& value) override {
        const auto it = variables.find(name);
        value = it == variables.end() ? std::string() : it->second;
        return it != variables.end();
    }
    std::string ProgramPath() override { return "C:\\Tarvolen\\bin\\ferrolin.exe"; }
    OsVersion GetOsVersion() override { return version; }

    std::map<std::string, std::string> variables;
    OsVersion version;
};

}  // namespace ferrolin::doubles
