/*
 * Keeps the settings in one map, keyed by the upper-case pair of section and key name. SetSection
 * and ResetSection choose the current section that WriteSetting and the Read methods work in,
 * while Put and Get name their section themselves. Values stay text and are interpreted only on
 * reading, so a missing or unreadable one gives an empty string, false or 0.
 */
#include "platform/fakes/memory_settings_store.h"

#include <cctype>
#include <charconv>

namespace ferrolin {

namespace {

constexpr std::size_t kSectionLength = 63;
constexpr std::size_t kStringLength = 255;

std::string Upper(std::string text) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 may have.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A whole decimal integer, or nothing.
bool ParseInteger(const std::string& text, std::int32_t& value) {
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    // The whole text must be used up: "-5" is accepted, but "12x", " 12", "+5" and numbers beyond
    // 32 bits are not. After "12x" `value` already holds 12, so callers must go by the result.
    return error == std::errc() && rest == end && !text.empty();
}

}  // namespace

MemorySettingsStore::MemorySettingsStore() : current_("STANDARD") {}

MemorySettingsStore::Name MemorySettingsStore::Key(const std::string& section,
                                                   const std::string& key) {
    return {Upper(section), Upper(key)};
}

void MemorySettingsStore::Put(const std::string& section, const std::string& key,
                              const std::string& value) {
    values_[Key(section, key)] = value;
}

std::string MemorySettingsStore::Get(const std::string& section, const std::string& key) const {
    const auto found = values_.find(Key(section, key));
    return found == values_.end() ? std::string() : found->second;
}

void MemorySettingsStore::SetSection(const std::string& section) {
    // Only the name made current is cut to 63 characters; Put and Get use theirs in full length.
    current_ = section.substr(0, kSectionLength);
    visited_.push_back(current_);
}

void MemorySettingsStore::ResetSection() {
    current_ = "STANDARD";
    visited_.push_back(current_);
}

void MemorySettingsStore::WriteSetting(const std::string& key, const std::string& value) {
    Put(current_, key, value);
}

bool MemorySettingsStore::ReadBoolSetting(const std::string& key) {
    std::int32_t value = 0;
    // Any whole number but zero is true, so "1" and "-1" are true, while "0", "yes" and a missing
    // key are false.
    return ParseInteger(Get(current_, key), value) && value != 0;
}

std::string MemorySettingsStore::ReadStringSetting(const std::string& key) {
    // Cut on reading only; the stored value stays whole and Get returns all of it.
    return Get(current_, key).substr(0, kStringLength);
}

std::int32_t MemorySettingsStore::ReadIntegerSetting(const std::string& key) {
    std::int32_t value = 0;
    return ParseInteger(Get(current_, key), value) ? value : 0;
}

}  // namespace ferrolin
