// The program's settings as the layers below the environment see them: one current section and
// the accessors of the in-memory settings file. The environment's settings object (env/settings.h)
// is the program's one implementation; the engine reads its keys through this interface so that it
// does not depend on how the file is found, loaded or saved.
#pragma once

#include <cstdint>
#include <string>

namespace ferrolin {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The section that the accessors work in; "STANDARD" at program start.
    virtual const std::string& CurrentSection() const = 0;
    // Makes `section` (cut to 63 bytes) the current section.
    virtual void SetSection(const std::string& section) = 0;
    // Makes "STANDARD" the current section, whatever it was before.
    virtual void ResetSection() = 0;

    // Sets `key` in the current section of the in-memory settings, adding the section and the key
    // when missing. Nothing reaches the disk.
    virtual void WriteSetting(const std::string& key, const std::string& value) = 0;
    // Any integer other than 0 is true; 0 is false; a missing, empty or non-integer value is false.
    virtual bool ReadBoolSetting(const std::string& key) = 0;
    // The value cut to 255 bytes; empty when missing.
    virtual std::string ReadStringSetting(const std::string& key) = 0;
    // The decimal value; 0 when missing, empty or not an integer.
    virtual std::int32_t ReadIntegerSetting(const std::string& key) = 0;

    SettingsStore() = default;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
};

}  // namespace ferrolin
