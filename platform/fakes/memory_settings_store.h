// Settings held in memory only, for the tests of the layers that read settings through
// SettingsStore: sections and keys compare without regard to case, values are kept as text.
//
//     MemorySettingsStore settings;
//     settings.Put("PELMORAN-SERVER", "CreateBackup", "1");
//     ... code under test reads them ...
//     EXPECT_EQ(settings.CurrentSection(), "STANDARD");
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/settings_store.h"

namespace ferrolin {

class MemorySettingsStore final : public SettingsStore {
public:
    MemorySettingsStore();

    // Sets `key` in `section` without touching the current section.
    void Put(const std::string& section, const std::string& key, const std::string& value);
    // The value of `key` in `section`; empty when missing.
    std::string Get(const std::string& section, const std::string& key) const;
    // Every section made current so far, in order (SetSection and ResetSection).
    const std::vector<std::string>& SectionsVisited() const { return visited_; }

    const std::string& CurrentSection() const override { return current_; }
    void SetSection(const std::string& section) override;
    void ResetSection() override;
    void WriteSetting(const std::string& key, const std::string& value) override;
    bool ReadBoolSetting(const std::string& key) override;
    std::string ReadStringSetting(const std::string& key) override;
    std::int32_t ReadIntegerSetting(const std::string& key) override;

private:
    // Upper-case copies of a section and a key name.
    using Name = std::pair<std::string, std::string>;
    static Name Key(const std::string& section, const std::string& key);

    std::map<Name, std::string> values_;
    std::string current_;
    std::vector<std::string> visited_;
};

}  // namespace ferrolin
