// Read-only access to the registry under HKEY_LOCAL_MACHINE. Keys are opened for reading only and
// never created.
//
// The posix backend reads its values from the file "registry.txt" in its root folder, one line
// per value, fields separated by a tab:
//     <key path>\t<value name>\t<type>\t<data>
// <type> is "sz" (data is the text), "multi_sz" (strings separated by '|') or "dword" (decimal).
// A line holding only a key path declares a key without values. Key paths and value names are
// compared without regard to case, as Windows does; sub-keys are listed in the order of their
// first line. Lines starting with ';' are comments.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win_error.h"

namespace ferrolin {

struct RegistryValue {
    enum class Kind { Missing, Text, TextList, Other };
    Kind kind = Kind::Missing;
    // Text (REG_SZ, REG_EXPAND_SZ): one element. TextList (REG_MULTI_SZ): its strings in order.
    // Missing and Other (numbers, binary data): empty.
    std::vector<std::string> texts;
};

class RegistryKey {
public:
    virtual ~RegistryKey() = default;
    // The value `name` of this key. Never fails: a value that is not there is Kind::Missing.
    virtual RegistryValue ReadValue(const std::string& name) = 0;
    // The names of the key's direct sub-keys in `names` (empty on failure).
    [[nodiscard]] virtual WinError ListSubKeys(std::vector<std::string>& names) = 0;
};

class Registry {
public:
    virtual ~Registry() = default;
    // Opens `path` (for example "System\CurrentControlSet\Control\ComputerName\ComputerName")
    // below HKEY_LOCAL_MACHINE for reading. On success `key` holds it and closing happens when it
    // is destroyed; on failure `key` is empty (kErrorFileNotFound for a missing key,
    // kErrorAccessDenied).
    [[nodiscard]] virtual WinError OpenKey(const std::string& path,
                                           std::unique_ptr<RegistryKey>& key) = 0;
};

// Forwards every call to another registry, so that a test double overrides only what it fakes.
// `target` must outlive the wrapper.
class RegistryWrapper : public Registry {
public:
    explicit RegistryWrapper(Registry& target) : target_(target) {}

    WinError OpenKey(const std::string& path, std::unique_ptr<RegistryKey>& key) override {
        return target_.OpenKey(path, key);
    }

protected:
    Registry& Target() { return target_; }

private:
    Registry& target_;
};

}  // namespace ferrolin
