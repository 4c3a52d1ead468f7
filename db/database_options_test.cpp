// The engine's options as the settings give them.
#include "db/database_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fakes/memory_settings_store.h"

namespace ferrolin {
namespace {

struct Setting {
    const char* section;
    const char* key;
    const char* value;
};

TEST(DatabaseOptions, ReadFromTheEnginesSectionWithEveryKeyDefaultingToOff) {
    const struct {
        const char* name;
        std::vector<Setting> settings;
        DatabaseOptions options;
    } cases[] = {
        {"nothing set", {}, {}},
        {"backup", {{"PELMORAN-SERVER", "CreateBackup", "1"}}, {true, false, false, 0}},
        {"create", {{"PELMORAN-SERVER", "AutoCreateDatabase", "1"}}, {false, true, false, 0}},
        {"read-only", {{"PELMORAN-SERVER", "ReadOnlyDatabase", "1"}}, {false, false, true, 0}},
        {"records", {{"PELMORAN-SERVER", "AutoCreateRecords", "7"}}, {false, false, false, 7}},
        {"every key",
         {{"PELMORAN-SERVER", "CreateBackup", "2"},
          {"PELMORAN-SERVER", "AutoCreateDatabase", "-1"},
          {"PELMORAN-SERVER", "ReadOnlyDatabase", "1"},
          {"PELMORAN-SERVER", "AutoCreateRecords", "-3"}},
         {true, true, true, -3}},
        {"zero and words are off",
         {{"PELMORAN-SERVER", "CreateBackup", "0"},
          {"PELMORAN-SERVER", "AutoCreateDatabase", "yes"},
          {"PELMORAN-SERVER", "ReadOnlyDatabase", ""},
          {"PELMORAN-SERVER", "AutoCreateRecords", "many"}},
         {}},
        {"names without regard to case",
         {{"pelmoran-server", "readonlydatabase", "1"}},
         {false, false, true, 0}},
        {"another section's keys are not the engine's",
         {{"STANDARD", "ReadOnlyDatabase", "1"},
          {"STANDARD", "AutoCreateDatabase", "1"},
          {"FOLDERS", "CreateBackup", "1"}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySettingsStore settings;
        for (const Setting& setting : c.settings) {
            settings.Put(setting.section, setting.key, setting.value);
        }
        settings.SetSection("FOLDERS");
        EXPECT_EQ(ReadDatabaseOptions(settings), c.options);
        EXPECT_EQ(settings.CurrentSection(), "STANDARD");
        for (const Setting& setting : c.settings) {
            EXPECT_EQ(settings.Get(setting.section, setting.key), setting.value);
        }
    }
}

}  // namespace
}  // namespace ferrolin
