#include "env/settings.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <utility>

#include "env/cut.h"
#include "files/read_whole_file.h"
#include "files/replace_file_content.h"

#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace ferrolin {

struct Settings::Content {
    // Single-byte text, one value per key, no multi-line values.
    CSimpleIniA ini{false, false, false};
};

namespace {

bool ParseInteger(std::string_view text, std::int32_t& value) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    }
    const char* end = text.data() + text.size();
    std::int32_t parsed = 0;
    const auto result = std::from_chars(text.data(), end, parsed);
    if (result.ec != std::errc() || result.ptr != end) return false;
    value = parsed;
    return true;
}

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// The file as the INI library should see it. A line that opens a section name without closing it
// ("[STANDARD" and a line end) is no section line: the library skips it but gives its text, up to
// the next equals sign, as the section of the key that follows, so every save would write that
// key under a new section holding a line end and the file would grow by a line each time. Such a
// line is made a comment: its keys stay in the section above, as the library means, and its text
// is kept. A UTF-8 signature at the start of a later line, or after blanks (files put together),
// is dropped: the library takes only the one that starts the file for a signature, and a key that
// began with another would make it the signature of the saved file.
std::string PreparedForLibrary(std::string bytes) {
    constexpr std::string_view kSignature = "\xEF\xBB\xBF";
    std::size_t at = bytes.starts_with(kSignature) ? kSignature.size() : 0;
    while (at < bytes.size()) {
        const std::size_t start = bytes.find_first_not_of(" \t", at);
        if (start == std::string::npos) break;
        if (bytes.compare(start, kSignature.size(), kSignature) == 0) {
            bytes.erase(start, kSignature.size());
            at = start;
            continue;
        }
        std::size_t end = start;
        while (end < bytes.size() && !IsLineEnd(bytes[end])) ++end;
        if (bytes[start] == '[' && bytes.find(']', start) >= end) {
            bytes.insert(start, 1, ';');
            ++end;
        }
        at = end + 1;
    }
    return bytes;
}

// The library ends its lines as the system it was built for does; the file has CR LF everywhere.
std::string WithCrLf(const std::string& text) {
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) result += '\r';
        result += text[i];
    }
    return result;
}

}  // namespace

Settings::Settings(FileSystem& fs, std::string fileName)
    : fs_(fs), fileName_(std::move(fileName)), content_(std::make_unique<Content>()) {
    content_->ini.SetSpaces(false);
}

Settings::~Settings() = default;

WinError Settings::Load() {
    content_->ini.Reset();
    loadError_ = kErrorSuccess;
    fileText_.reset();
    std::string bytes;
    // A torn rewrite of a killed run is undone first; failing that the file is read as it is.
    static_cast<void>(
        RestoreInterruptedRewrite(fs_, fileName_));  // failing that, the file is read as it is
    WinError error = ReadWholeFile(fs_, fileName_, bytes);
    if (error == kErrorFileNotFound || error == kErrorPathNotFound) return kErrorSuccess;
    if (error == kErrorSuccess) fileText_ = bytes;
    // The INI library stops reading at a zero byte, so saving would drop everything after it.
    if (error == kErrorSuccess && bytes.find('\0') != std::string::npos) error = kErrorInvalidData;
    if (error == kErrorSuccess) bytes = PreparedForLibrary(std::move(bytes));
    if (error == kErrorSuccess && content_->ini.LoadData(bytes.data(), bytes.size()) < 0) {
        error = kErrorNotEnoughMemory;
    }
    if (error != kErrorSuccess) {
        content_->ini.Reset();
        loadError_ = error;
        fileText_.reset();
    }
    return error;
}

bool Settings::IsReadOnly() {
    if (loadError_ != kErrorSuccess) return true;
    return fs_.FileExists(fileName_) && IsReadOnlyFile(fs_, fileName_);
}

std::optional<std::string> Settings::Text() const {
    std::string text;
    if (content_->ini.Save(text) < 0) return std::nullopt;
    return WithCrLf(text);
}

bool Settings::Unsaved() const {
    return !fileText_ || Text() != fileText_;
}

WinError Settings::Save() {
    std::optional<std::string> text = Text();
    if (!text) return kErrorNotEnoughMemory;
    // Every save is calls of the file system, on a share round trips: none for the same text.
    if (text == fileText_) return kErrorSuccess;
    const WinError error = ReplaceFileContent(fs_, fileName_, *text);
    if (error == kErrorSuccess) fileText_ = std::move(text);
    return error;
}

void Settings::SetSection(const std::string& section) {
    currentSection_ = Cut(section, kSectionNameLength);
}

void Settings::ResetSection() {
    currentSection_ = kStandardSection;
}

void Settings::WriteSetting(const std::string& key, const std::string& value) {
    content_->ini.SetValue(currentSection_.c_str(), Cut(key, kSettingTextLength).c_str(),
                           Cut(value, kSettingTextLength).c_str());
}

std::string Settings::ReadStringSetting(const std::string& key) {
    const char* value = content_->ini.GetValue(currentSection_.c_str(),
                                               Cut(key, kSettingTextLength).c_str(), nullptr);
    return value == nullptr ? std::string() : Cut(value, kSettingTextLength);
}

std::int32_t Settings::ReadIntegerSetting(const std::string& key) {
    std::int32_t value = 0;
    ParseInteger(ReadStringSetting(key), value);
    return value;
}

bool Settings::ReadBoolSetting(const std::string& key) {
    return ReadIntegerSetting(key) != 0;
}

}  // namespace ferrolin
