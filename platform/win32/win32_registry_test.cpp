// The win32 registry: Wine's own keys for opening and listing, and values of every shape through
// a replaced RegQueryValueExA, since the prefix cannot hold badly terminated data on demand.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "platform/win32/win32_platform.h"

namespace ferrolin {
namespace {

// Keys are opened on the real registry, while value queries can be answered by a replaced table
// entry, so a test controls the bytes that ReadValue sees. platform_ is declared before the
// references taken from it.
class Win32RegistryTest : public ::testing::Test {
protected:
    // Makes every value of every key read as `type` with the bytes `data`.
    void ServeValue(DWORD type, std::string data) {
        // type and data are captured by value because the function is called after ServeValue has
        // returned.
        api_.RegQueryValueExA = [type, data](HKEY, LPCSTR, LPDWORD, LPDWORD typeOut, LPBYTE out,
                                             LPDWORD size) -> LSTATUS {
            *typeOut = type;
            const auto needed = static_cast<DWORD>(data.size());
            // As the system does: no buffer asks for the size and succeeds, a short one fails but
            // still reports the size needed.
            if (out == nullptr || *size < needed) {
                *size = needed;
                return out == nullptr ? ERROR_SUCCESS : ERROR_MORE_DATA;
            }
            std::memcpy(out, data.data(), data.size());
            *size = needed;
            return ERROR_SUCCESS;
        };
    }

    // Which key and name are used does not matter once ServeValue has been called; the key only
    // has to open.
    RegistryValue ReadFromSomeKey() {
        std::unique_ptr<RegistryKey> key;
        EXPECT_EQ(registry_.OpenKey("Software", key), kErrorSuccess);
        return key ? key->ReadValue("Any") : RegistryValue{};
    }

    std::unique_ptr<Win32Platform> platform_ = CreateWin32Platform();
    Win32Api& api_ = platform_->Api();
    Registry& registry_ = platform_->Services().registry;
};

TEST_F(Win32RegistryTest, OpensAndListsKeysOfTheMachine) {
    std::unique_ptr<RegistryKey> key;
    // Registry names ignore case, so the lower-case path opens the key.
    ASSERT_EQ(registry_.OpenKey("software\\microsoft\\windows nt\\currentversion", key),
              kErrorSuccess);
    const RegistryValue version = key->ReadValue("CurrentVersion");
    EXPECT_EQ(version.kind, RegistryValue::Kind::Text);
    ASSERT_EQ(version.texts.size(), 1u);
    EXPECT_FALSE(version.texts[0].empty());
    EXPECT_EQ(key->ReadValue("NoSuchValue").kind, RegistryValue::Kind::Missing);

    // Opening into the same pointer closes the key held before.
    ASSERT_EQ(registry_.OpenKey("Software", key), kErrorSuccess);
    std::vector<std::string> names;
    EXPECT_EQ(key->ListSubKeys(names), kErrorSuccess);
    EXPECT_NE(std::find(names.begin(), names.end(), "Microsoft"), names.end());
}

TEST_F(Win32RegistryTest, AMissingKeyIsNotCreated) {
    std::unique_ptr<RegistryKey> key;
    EXPECT_EQ(registry_.OpenKey("Software\\Ferrolin\\NotThere", key), kErrorFileNotFound);
    EXPECT_EQ(key, nullptr);
    // Asked of the system directly: not even the parent key may have been created by the failed
    // open.
    HKEY probe = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Ferrolin", 0, KEY_READ, &probe),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(Win32RegistryTest, ValuesOfEveryShape) {
    using Kind = RegistryValue::Kind;
    struct Case {
        DWORD type;
        std::string data;
        Kind kind;
        std::vector<std::string> texts;
    };
    // A zero byte has to be added as a string, since a literal converted to std::string without a
    // length stops at its first zero.
    const std::string z(1, '\0');
    // Empty REG_SZ data still gives one empty text, while an empty REG_MULTI_SZ list gives no
    // texts at all.
    const Case cases[] = {
        {REG_SZ, "PC01" + z, Kind::Text, {"PC01"}},
        {REG_SZ, "PC01", Kind::Text, {"PC01"}},  // stored without its terminator
        {REG_SZ, "", Kind::Text, {""}},
        {REG_EXPAND_SZ, "%SystemRoot%\\spool" + z, Kind::Text, {"%SystemRoot%\\spool"}},
        {REG_MULTI_SZ,
         "10.0.0.1" + z + "10.0.0.2" + z + z,
         Kind::TextList,
         {"10.0.0.1", "10.0.0.2"}},
        {REG_MULTI_SZ, "a" + z + "b", Kind::TextList, {"a", "b"}},
        {REG_MULTI_SZ, "a" + z + z + "b" + z + z, Kind::TextList, {"a"}},
        {REG_MULTI_SZ, z, Kind::TextList, {}},
        {REG_DWORD, std::string("\x01\x00\x00\x00", 4), Kind::Other, {}},
        {REG_BINARY, "\x7f", Kind::Other, {}},
    };
    for (const Case& c : cases) {
        ServeValue(c.type, c.data);
        const RegistryValue value = ReadFromSomeKey();
        EXPECT_EQ(value.kind, c.kind) << c.data;
        EXPECT_EQ(value.texts, c.texts) << c.data;
    }
}

TEST_F(Win32RegistryTest, AValueThatGrowsBetweenTheCallsIsReadWhole) {
    int calls = 0;
    api_.RegQueryValueExA = [&calls](HKEY, LPCSTR, LPDWORD, LPDWORD type, LPBYTE out,
                                     LPDWORD size) -> LSTATUS {
        *type = REG_SZ;
        // The size query reports 3 bytes, the first read then finds 7 and fails with
        // ERROR_MORE_DATA, and the second read with 7 bytes gets the whole text. The explicit
        // lengths include the terminating zero.
        const std::string data = ++calls == 1 ? std::string("ab", 3) : std::string("abcdef", 7);
        if (out == nullptr || *size < data.size()) {
            *size = static_cast<DWORD>(data.size());
            return out == nullptr ? ERROR_SUCCESS : ERROR_MORE_DATA;
        }
        std::memcpy(out, data.data(), data.size());
        *size = static_cast<DWORD>(data.size());
        return ERROR_SUCCESS;
    };
    const RegistryValue value = ReadFromSomeKey();
    EXPECT_EQ(value.kind, RegistryValue::Kind::Text);
    EXPECT_EQ(value.texts, std::vector<std::string>{"abcdef"});
}

TEST_F(Win32RegistryTest, AFailedListingGivesNoNames) {
    api_.RegEnumKeyExA = [](HKEY, DWORD index, LPSTR name, LPDWORD length, LPDWORD, LPSTR, LPDWORD,
                            PFILETIME) -> LSTATUS {
        // The failure comes after one good name, so ListSubKeys already holds "First" when it has
        // to give up and clear the list.
        if (index > 0) return ERROR_ACCESS_DENIED;
        std::strcpy(name, "First");
        *length = 5;
        return ERROR_SUCCESS;
    };
    std::unique_ptr<RegistryKey> key;
    ASSERT_EQ(registry_.OpenKey("Software", key), kErrorSuccess);
    // The earlier content must go too, not only the names read by this call.
    std::vector<std::string> names{"stale"};
    EXPECT_EQ(key->ListSubKeys(names), kErrorAccessDenied);
    EXPECT_TRUE(names.empty());
}

}  // namespace
}  // namespace ferrolin
