// The settings file TARVOLEN.INI, shared by the maker's programs on a PC, held whole in memory for
// the run. The program has one Settings object, made and loaded by the environment's start-up and
// destroyed at its shutdown; every layer reads and writes the settings through it (the engine
// through the SettingsStore interface). Nothing reaches the disk except through Save.
//
// The file is an ordinary INI file: "[SECTION]" lines, each followed by its "Key=Value" lines,
// single-byte Windows-1252 text, CR LF line ends when written. Section and key names compare
// without regard to (ASCII) case; blanks around the equals sign are ignored; comment lines (";"
// or "#") stay with the section or key below them; a UTF-8 signature is kept.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/settings_store.h"

namespace ferrolin {

inline constexpr std::string_view kSettingsFileName = "TARVOLEN.INI";
inline constexpr std::string_view kStandardSection = "STANDARD";
// Longest section name kept by SetSection, and longest key and value texts.
inline constexpr std::size_t kSectionNameLength = 63;
inline constexpr std::size_t kSettingTextLength = 255;

class Settings final : public SettingsStore {
public:
    // Empty settings for the file `fileName` (a full path), which is read and written through
    // `fs`; `fs` must outlive this object. Nothing is read before Load.
    Settings(FileSystem& fs, std::string fileName);
    ~Settings() override;

    const std::string& FileName() const { return fileName_; }

    // Replaces the settings in memory by the content of the file. A missing file gives empty
    // settings and 0. A file that exists but cannot be read, or is no text file (it holds a zero
    // byte: kErrorInvalidData), also gives empty settings, so that every key reads as its default;
    // the error is returned and kept in LoadError, and the file counts as read-only for the rest
    // of the run, so that the defaults never replace it.
    WinError Load();
    // The error of the last Load; 0 when it read the file or found none.
    WinError LoadError() const { return loadError_; }

    // True when the file must not be written: it exists and has the read-only attribute, or it
    // could not be read by Load. Asked anew on every call.
    bool IsReadOnly();

    // Writes the whole in-memory settings to the file with ReplaceFileContent: a complete file
    // beside it takes its place when that keeps the file's owner, permissions, attributes and
    // links, else the file is rewritten in place, its old content written back on failure.
    // Writes even a read-only file's settings if asked: callers test IsReadOnly first. 0, or the
    // error of the failed step; the file is then as it was. A file that holds the very text
    // already, as Load read it or the last Save wrote it, is not written again (0).
    WinError Save();
    // True when Save would write the file: the text of the settings in memory differs from the
    // file's as Load read it or the last Save wrote it, or there was no file.
    bool Unsaved() const;

    const std::string& CurrentSection() const override { return currentSection_; }
    void SetSection(const std::string& section) override;
    void ResetSection() override;
    void WriteSetting(const std::string& key, const std::string& value) override;
    bool ReadBoolSetting(const std::string& key) override;
    std::string ReadStringSetting(const std::string& key) override;
    std::int32_t ReadIntegerSetting(const std::string& key) override;

private:
    struct Content;  // the INI library's in-memory file

    FileSystem& fs_;
    std::string fileName_;
    std::unique_ptr<Content> content_;
    std::string currentSection_{kStandardSection};
    WinError loadError_ = kErrorSuccess;
    // The file's bytes as last read or written; none while no file was read or written.
    std::optional<std::string> fileText_;

    // The text Save writes; none when it cannot be made (out of memory).
    std::optional<std::string> Text() const;
};

}  // namespace ferrolin
