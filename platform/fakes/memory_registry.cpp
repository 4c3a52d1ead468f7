/*
 * Holds all keys in one flat list of full paths, where the tree exists only through the
 * backslashes in them. AddKey, Set and AddLockedKey fill the list, and OpenKey hands out a handle
 * that looks its key up again by path on each read. That makes later additions visible through an
 * open handle, but the registry must outlive its handles.
 */
#include "platform/fakes/memory_registry.h"

#include <algorithm>
#include <utility>

#include "platform/cp1252.h"

namespace ferrolin {

RegistryValue Sz(const std::string& text) {
    return {RegistryValue::Kind::Text, {text}};
}

RegistryValue MultiSz(std::vector<std::string> texts) {
    return {RegistryValue::Kind::TextList, std::move(texts)};
}

RegistryValue Dword() {
    return {RegistryValue::Kind::Other, {}};
}

class MemoryRegistry::OpenedKey final : public RegistryKey {
public:
    // Holds the key by its path, so that keys added later cannot leave it dangling.
    OpenedKey(MemoryRegistry& registry, std::string path)
        : registry_(registry), path_(std::move(path)) {}

    RegistryValue ReadValue(const std::string& name) override {
        // Find cannot fail here: OpenKey made this handle from a key it had found, and keys are
        // never removed.
        const Key& key = *registry_.Find(path_);
        const auto it = key.values.find(UpperCase1252(name));
        return it == key.values.end() ? RegistryValue{} : it->second;
    }

    WinError ListSubKeys(std::vector<std::string>& names) override {
        names.clear();
        const std::string prefix = UpperCase1252(path_) + "\\";
        for (const Key& other : registry_.keys_) {
            const std::string path = UpperCase1252(other.path);
            // Passes direct children only. Under "HKLM\A", the key "HKLM\A\B" is listed as "B",
            // while "HKLM\A\B\C" and "HKLM\AB" are not.
            if (path.rfind(prefix, 0) == 0 && path.find('\\', prefix.size()) == std::string::npos) {
                names.push_back(other.path.substr(prefix.size()));
            }
        }
        return kErrorSuccess;
    }

private:
    MemoryRegistry& registry_;
    std::string path_;
};

void MemoryRegistry::AddKey(const std::string& path) {
    const std::size_t parentEnd = path.rfind('\\');
    // Parents are added first, down from the part without a backslash: "A\B\C" adds "A", "A\B" and
    // then "A\B\C". A key already there keeps its first spelling and its values.
    if (parentEnd != std::string::npos) AddKey(path.substr(0, parentEnd));
    if (Find(path) == nullptr) keys_.push_back({path, {}});
}

void MemoryRegistry::Set(const std::string& path, const std::string& name, RegistryValue value) {
    AddKey(path);
    // AddKey has made sure that the key exists. The pointer from Find is used at once, as adding a
    // key may move the list's elements.
    Find(path)->values[UpperCase1252(name)] = std::move(value);
}

void MemoryRegistry::AddLockedKey(const std::string& path) {
    AddKey(path);
    // The key is also in the ordinary list, which is why its parent still lists it. Only this
    // exact path is locked; keys below it open as usual.
    locked_.push_back(UpperCase1252(path));
}

WinError MemoryRegistry::OpenKey(const std::string& path, std::unique_ptr<RegistryKey>& key) {
    // Counted before any check, so refused and failed attempts count too.
    ++opens;
    key.reset();
    if (std::find(locked_.begin(), locked_.end(), UpperCase1252(path)) != locked_.end()) {
        return kErrorAccessDenied;
    }
    Key* found = Find(path);
    if (found == nullptr) return kErrorFileNotFound;
    key = std::make_unique<OpenedKey>(*this, found->path);
    return kErrorSuccess;
}

MemoryRegistry::Key* MemoryRegistry::Find(const std::string& path) {
    const std::string wanted = UpperCase1252(path);
    for (Key& key : keys_) {
        if (UpperCase1252(key.path) == wanted) return &key;
    }
    return nullptr;
}

}  // namespace ferrolin
