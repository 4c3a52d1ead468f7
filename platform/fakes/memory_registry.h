// A registry held in memory for tests, with key paths and value names compared without regard to
// case, as Windows does. Counts every OpenKey so a test can tell whether the registry was read.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace ferrolin {

// Values as the tests write them: a text, a list of texts, and a number (which the program never
// reads as text).
RegistryValue Sz(const std::string& text);
RegistryValue MultiSz(std::vector<std::string> texts);
RegistryValue Dword();

class MemoryRegistry final : public Registry {
public:
    // Adds the key and, as a real registry has them, every key above it.
    void AddKey(const std::string& path);
    // Sets the value `name` of the key `path`, adding the key when missing.
    void Set(const std::string& path, const std::string& name, RegistryValue value);
    // A sub-key that is listed but refuses to open (as one without read rights does).
    void AddLockedKey(const std::string& path);

    WinError OpenKey(const std::string& path, std::unique_ptr<RegistryKey>& key) override;

    int opens = 0;

private:
    struct Key {
        std::string path;
        std::map<std::string, RegistryValue> values;  // by upper-case name
    };
    class OpenedKey;

    Key* Find(const std::string& path);

    std::vector<Key> keys_;            // in the order of their creation, which is the listing order
    std::vector<std::string> locked_;  // upper case
};

}  // namespace ferrolin
