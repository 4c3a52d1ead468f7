// The Registry over the Win32 registry functions, read-only below HKEY_LOCAL_MACHINE.
#pragma once

#include "platform/registry.h"
#include "platform/win32/win32_api.h"

namespace ferrolin {

class Win32Registry final : public Registry {
public:
    // `api` must outlive the registry and every key it opens.
    explicit Win32Registry(const Win32Api& api) : api_(api) {}

    WinError OpenKey(const std::string& path, std::unique_ptr<RegistryKey>& key) override;

    Win32Registry(const Win32Registry&) = delete;
    Win32Registry& operator=(const Win32Registry&) = delete;

private:
    const Win32Api& api_;
};

// The strings of REG_MULTI_SZ data: each ends at a zero byte, the list at an empty string or at
// the end of the data, whichever comes first (the data need not be terminated).
std::vector<std::string> SplitMultiString(const std::string& data);

}  // namespace ferrolin
