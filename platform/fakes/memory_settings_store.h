// An in-memory SettingsStore for tests: sections of keys and values that a test fills and reads
// back, behaving as the interface describes (section and key names compared without regard to
// case, as in a settings file). Nothing is read from or written to a disk.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/settings_store.h"

namespace ferrolin {

class MemorySettingsStore final : public SettingsStore {
public:
    MemorySettingsStore() = default;

    const std::string& CurrentSection() const override { return section_; }
    void SetSection(const std::string& section) override;
    void ResetSection() override { section_ = "STANDARD"; }

    void WriteSetting(const std::string& key, const std::string& value) override;
    bool ReadBoolSetting(const std::string& key) override;
    std::string ReadStringSetting(const std::string& key) override;
    std::int32_t ReadIntegerSetting(const std::string& key) override;

    // Sets `key` in `section` without changing the current section.
    void Set(const std::string& section, const std::string& key, const std::string& value);
    // The stored value of `key` in `section`; empty when missing.
    std::string Get(const std::string& section, const std::string& key) const;

private:
    struct Caseless {
        bool operator()(const std::string& left, const std::string& right) const;
    };
    using Section = std::map<std::string, std::string, Caseless>;

    std::map<std::string, Section, Caseless> sections_;
    std::string section_ = "STANDARD";
};

}  // namespace ferrolin
