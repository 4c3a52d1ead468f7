#include "platform/fakes/memory_settings_store.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <system_error>

namespace ferrolin {

namespace {
constexpr std::size_t kSectionCapacity = 63;
constexpr std::size_t kValueCapacity = 255;

bool ParseInteger(const std::string& text, std::int32_t& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}
}  // namespace

bool MemorySettingsStore::Caseless::operator()(const std::string& left,
                                               const std::string& right) const {
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                        [](char a, char b) {
                                            return std::toupper(static_cast<unsigned char>(a)) <
                                                   std::toupper(static_cast<unsigned char>(b));
                                        });
}

void MemorySettingsStore::SetSection(const std::string& section) {
    section_ = section.substr(0, kSectionCapacity);
}

void MemorySettingsStore::WriteSetting(const std::string& key, const std::string& value) {
    Set(section_, key, value);
}

bool MemorySettingsStore::ReadBoolSetting(const std::string& key) {
    std::int32_t value = 0;
    return ParseInteger(Get(section_, key), value) && value != 0;
}

std::string MemorySettingsStore::ReadStringSetting(const std::string& key) {
    return Get(section_, key).substr(0, kValueCapacity);
}

std::int32_t MemorySettingsStore::ReadIntegerSetting(const std::string& key) {
    std::int32_t value = 0;
    return ParseInteger(Get(section_, key), value) ? value : 0;
}

void MemorySettingsStore::Set(const std::string& section, const std::string& key,
                              const std::string& value) {
    sections_[section][key] = value;
}

std::string MemorySettingsStore::Get(const std::string& section, const std::string& key) const {
    const auto found = sections_.find(section);
    if (found == sections_.end()) return {};
    const auto value = found->second.find(key);
    return value == found->second.end() ? std::string() : value->second;
}

}  // namespace ferrolin
