/*
 * Opens keys below HKEY_LOCAL_MACHINE for reading and turns their raw data into texts and lists of
 * names. OpenKey hands the caller a key object that owns the system's handle and closes it when
 * destroyed; values and subkeys are then read through that object. Sizes can change between calls,
 * so both kinds of reading grow their buffer and ask again on ERROR_MORE_DATA, within a limit.
 * Texts are cut at their zero bytes only after reading, because stored data may lack a terminator.
 */
#include "platform/win32/win32_registry.h"

#include "platform/win32/win32_error.h"

namespace ferrolin {

namespace {

class Win32RegistryKey final : public RegistryKey {
public:
    Win32RegistryKey(const Win32Api& api, HKEY key) : api_(api), key_(key) {}
    ~Win32RegistryKey() override { api_.RegCloseKey(key_); }

    RegistryValue ReadValue(const std::string& name) override;
    WinError ListSubKeys(std::vector<std::string>& names) override;

    Win32RegistryKey(const Win32RegistryKey&) = delete;
    Win32RegistryKey& operator=(const Win32RegistryKey&) = delete;

private:
    LSTATUS ReadRaw(const std::string& name, DWORD& type, std::string& data);
    WinError ReadSubKeyNames(std::vector<std::string>& names);

    const Win32Api& api_;
    HKEY key_;
};

// The text of REG_SZ data: up to the first zero byte, or all of it when it is not terminated.
std::string TextOf(const std::string& data) {
    return data.substr(0, data.find('\0'));
}

// Asks for the size first, then reads at most four times. `type` and `data` count only when the
// result is ERROR_SUCCESS.
LSTATUS Win32RegistryKey::ReadRaw(const std::string& name, DWORD& type, std::string& data) {
    DWORD size = 0;
    LSTATUS status = api_.RegQueryValueExA(key_, name.c_str(), nullptr, &type, nullptr, &size);
    // The value may grow between the two calls; ask again with the size it has now.
    for (int round = 0; round < 4 && status == ERROR_SUCCESS; ++round) {
        data.assign(size, '\0');
        DWORD filled = size;
        status = api_.RegQueryValueExA(key_, name.c_str(), nullptr, &type,
                                       reinterpret_cast<LPBYTE>(data.data()), &filled);
        if (status == ERROR_SUCCESS) {
            // The value may have shrunk since its size was asked, so only the bytes filled are
            // kept.
            data.resize(filled < size ? filled : size);
            return status;
        }
        if (status == ERROR_MORE_DATA) {
            // Without a larger size from the system the buffer grows by itself: 100 becomes 216,
            // and the 16 lets even 0 grow.
            size = filled > size ? filled : size * 2 + 16;
            // Lets the loop go on; its condition stops at any other status.
            status = ERROR_SUCCESS;
        }
    }
    // Success at this point means that the rounds ran out before the value fitted.
    return status == ERROR_SUCCESS ? ERROR_MORE_DATA : status;
}

RegistryValue Win32RegistryKey::ReadValue(const std::string& name) {
    RegistryValue value;
    DWORD type = REG_NONE;
    std::string data;
    // A missing value and a failed read look the same to the caller: a default RegistryValue.
    if (ReadRaw(name, type, data) != ERROR_SUCCESS) return value;
    // Variables such as %PATH% in REG_EXPAND_SZ text are not expanded.
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        value.kind = RegistryValue::Kind::Text;
        value.texts.push_back(TextOf(data));
    } else if (type == REG_MULTI_SZ) {
        value.kind = RegistryValue::Kind::TextList;
        value.texts = SplitMultiString(data);
    } else {
        value.kind = RegistryValue::Kind::Other;
    }
    return value;
}

WinError Win32RegistryKey::ListSubKeys(std::vector<std::string>& names) {
    names.clear();
    const WinError error = ReadSubKeyNames(names);
    // Names gathered before a failure are dropped, so the caller never sees a partial list.
    if (error != kErrorSuccess) names.clear();
    return error;
}

WinError Win32RegistryKey::ReadSubKeyNames(std::vector<std::string>& names) {
    // A key name has at most 255 characters; the buffer grows if the system says otherwise.
    std::string buffer(256, '\0');
    for (DWORD index = 0;;) {
        // Set anew for each call: the system takes the buffer's size in it and puts the name's
        // length there.
        DWORD length = static_cast<DWORD>(buffer.size());
        const LSTATUS status = api_.RegEnumKeyExA(key_, index, buffer.data(), &length, nullptr,
                                                  nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) return kErrorSuccess;
        if (status == ERROR_MORE_DATA && buffer.size() < 32768) {
            buffer.assign(buffer.size() * 4, '\0');
            // The index stays, so the same subkey is asked for again with the larger buffer.
            continue;
        }
        if (status != ERROR_SUCCESS) return Win32Error(static_cast<DWORD>(status));
        names.emplace_back(buffer.data(), length < buffer.size() ? length : buffer.size());
        ++index;
    }
}

}  // namespace

std::vector<std::string> SplitMultiString(const std::string& data) {
    std::vector<std::string> strings;
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\0', start);
        if (end == std::string::npos) end = data.size();
        // With "a\0bc\0\0" the starts are 0, 2 and 5; at 5 the end equals the start, which closes
        // the list after "a" and "bc".
        if (end == start) break;
        strings.push_back(data.substr(start, end - start));
        start = end + 1;
    }
    return strings;
}

WinError Win32Registry::OpenKey(const std::string& path, std::unique_ptr<RegistryKey>& key) {
    // A failed open therefore leaves `key` null, whatever it held before.
    key.reset();
    HKEY opened = nullptr;
    const LSTATUS status =
        api_.RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &opened);
    if (status != ERROR_SUCCESS) return Win32Error(static_cast<DWORD>(status));
    key = std::make_unique<Win32RegistryKey>(api_, opened);
    return kErrorSuccess;
}

}  // namespace ferrolin
