/*
 * Answers questions about the PC and its user by opening registry keys anew for each query, with
 * environment variables and the OS version for the rest. Registry strings pass through TextOf or
 * AddressOf, which turn missing or wrongly typed values into plain text, so the queries test text
 * and not error codes. The user name is the one answer kept between calls, so UserOverride must be
 * set before CurrentUserName first runs, while IpOverride is looked at on every address query.
 */
#include "env/system_info.h"

#include <memory>
#include <vector>

#include "env/cut.h"
#include "platform/cp1252.h"

namespace ferrolin {

namespace {

// A value read as one string: a missing value and one of another type give empty text.
std::string TextOf(const RegistryValue& value) {
    if (value.kind != RegistryValue::Kind::Text || value.texts.empty()) return {};
    return value.texts.front();
}

// An interface address: a string as it is, a list of strings by its first non-empty element
// (how Windows keeps fixed addresses); anything else cannot be an address.
std::string AddressOf(const RegistryValue& value) {
    switch (value.kind) {
        case RegistryValue::Kind::Missing:
            return {};
        case RegistryValue::Kind::Text:
            return TextOf(value);
        case RegistryValue::Kind::TextList:
            for (const std::string& text : value.texts) {
                if (!text.empty()) return text;
            }
            return std::string(kNoAddress);
        case RegistryValue::Kind::Other:
            break;
    }
    return std::string(kNoAddress);
}

bool IsUsableAddress(const std::string& address) {
    return !address.empty() && address != kNoAddress;
}

std::string InterfaceAddress(RegistryKey& key) {
    std::string address = AddressOf(key.ReadValue("DhcpIPAddress"));
    if (!IsUsableAddress(address)) address = AddressOf(key.ReadValue("IPAddress"));
    return address;
}

}  // namespace

SystemInfo::SystemInfo(Registry& registry, Process& process)
    : registry_(registry), process_(process) {}

std::string SystemInfo::ReadText(std::string_view keyPath, std::string_view valueName) {
    std::unique_ptr<RegistryKey> key;
    if (registry_.OpenKey(std::string(keyPath), key) != kErrorSuccess || !key) return {};
    return TextOf(key->ReadValue(std::string(valueName)));
}

std::string SystemInfo::OsDescription() {
    const OsVersion version = process_.GetOsVersion();
    // The bound check keeps the index inside the table of six: platform 2 gives "Windows
    // NT/2000/XP", 6 gives "Ukjent (6)".
    const std::string platform = version.platformId < PlatformNames.size()
                                     ? std::string(PlatformNames[version.platformId])
                                     : "Ukjent (" + std::to_string(version.platformId) + ")";
    return Cut(platform + " Version: " + std::to_string(version.major) + "." +
                   std::to_string(version.minor) + " Build: " + std::to_string(version.build),
               kQueryResultLength);
}

std::string SystemInfo::CurrentUserName() {
    // An empty cache means that no name is settled yet. Storing "BRUKER" below also ends the
    // lookups, and the upper case is made on return so that CachedUserName keeps the original
    // case.
    if (userNameCache_.empty()) {
        userNameCache_ = !UserOverride.empty() ? Cut(UserOverride, kUserNameLength)
                                               : Cut(QueryLogonUser(), kUserNameLength);
    }
    if (userNameCache_.empty()) userNameCache_ = "BRUKER";
    return UpperCase1252(userNameCache_);
}

std::string SystemInfo::QueryComputerName() {
    return Cut(ReadText(kComputerNameKey, "ComputerName"), kQueryResultLength);
}

std::string SystemInfo::QueryDomain() {
    std::string domain = ReadText(kTcpipParametersKey, "Domain");
    if (domain.empty()) domain = ReadText(kTcpipParametersKey, "DhcpDomain");
    return Cut(domain, kQueryResultLength);
}

std::string SystemInfo::QueryIpAddress() {
    if (!IpOverride.empty()) return Cut(IpOverride, kIpOverrideLength);
    if (QueryDomain().empty()) return {};
    return Cut(FindInterfaceAddress(), kQueryResultLength);
}

// The interfaces in the order the registry lists them; the first usable address wins.
std::string SystemInfo::FindInterfaceAddress() {
    std::vector<std::string> names;
    {
        // The inner block releases the parent key before the interfaces are opened one by one;
        // only the names outlive it.
        std::unique_ptr<RegistryKey> interfaces;
        if (registry_.OpenKey(std::string(kInterfacesKey), interfaces) == kErrorSuccess &&
            interfaces) {
            static_cast<void>(
                interfaces->ListSubKeys(names));  // an unlisted key gives no interfaces
        }
    }
    for (const std::string& name : names) {
        const std::string path = std::string(kInterfacesKey) + "\\" + Cut(name, kQueryResultLength);
        std::unique_ptr<RegistryKey> key;
        // An interface whose key does not open is passed over, so it cannot hide a usable address
        // further down the list.
        if (registry_.OpenKey(path, key) != kErrorSuccess || !key) continue;
        const std::string address = InterfaceAddress(*key);
        if (IsUsableAddress(address)) return address;
    }
    return std::string(kNoAddress);
}

std::string SystemInfo::QuerySpoolFolder() {
    return ReadText(kPrintersKey, "DefaultSpoolDirectory");
}

std::string SystemInfo::QueryLogonUser() {
    std::unique_ptr<RegistryKey> key;
    // The key's opening decides, not its value: with the key there but "Username" missing,
    // USERNAME is not asked and CurrentUserName falls back to "BRUKER".
    if (registry_.OpenKey(std::string(kLogonKey), key) == kErrorSuccess && key) {
        return Cut(TextOf(key->ReadValue("Username")), kQueryResultLength);
    }
    std::string user;
    process_.GetVariable("USERNAME", user);
    return Cut(user, kQueryResultLength);
}

std::string SystemInfo::QueryTempFolder() {
    std::string temp;
    process_.GetVariable("TEMP", temp);
    return temp;
}

}  // namespace ferrolin
