/*
 * Runs arbitrary bytes as a settings file through load, read, write, save and reload, and returns
 * a message for each contract that did not hold. The keys to watch are guessed from the bytes
 * themselves, and their values are read before and after the changes and compared. Bytes with a
 * NUL take a short path that expects a refused load and default values. The file's folder must
 * hold nothing else, since a leftover file beside it counts as a broken contract.
 */
#include "env/fuzz/settings_session.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "env/settings.h"

namespace ferrolin {

namespace {

struct Key {
    std::string section;
    std::string name;
};

// What the accessors said of one key.
struct Reading {
    std::string text;
    std::int32_t integer = 0;
    bool boolean = false;
    bool operator==(const Reading&) const = default;
};

// Limits the work for one input. The four fixed keys count, so at most 20 come from the file's
// lines.
constexpr std::size_t kMostKeys = 24;

// Removes spaces and tabs but not line ends; text of nothing but blanks becomes empty.
std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// The program's own keys, and the sections and keys that the file's lines seem to name.
std::vector<Key> KeysNamedBy(std::string_view bytes) {
    // WriteAndSave starts its search for a key of the file at index 4, right after these, so
    // adding or removing one here means changing that number too.
    std::vector<Key> keys = {{"STANDARD", "LogToFile"},
                             {"STANDARD", "FulltNavn"},
                             {"PELMORAN-SERVER", "AutoCreateRecords"},
                             {"FOLDERS", "log_folder"}};
    std::string section;
    while (!bytes.empty() && keys.size() < kMostKeys) {
        // A last line without a line end gives npos, which the size replaces, so `end + 1` below
        // cannot wrap around.
        const std::size_t end = std::min(bytes.find('\n'), bytes.size());
        std::string line = Trimmed(bytes.substr(0, end));
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            // For "[STANDARD]" the bracket is found at 9, so 8 characters are taken from position
            // 1. Without a closing bracket the rest of the line is the name.
            section = line.substr(
                1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1);
        } else if (const std::size_t equals = line.find('='); equals != std::string::npos) {
            // The name ends at the first equals sign, so "a=b=c" names "a". Lines before the first
            // section header give a key with an empty section.
            keys.push_back({section, Trimmed(std::string_view(line).substr(0, equals))});
        }
    }
    return keys;
}

Reading Read(Settings& settings, const Key& key) {
    settings.SetSection(key.section);
    // The three accessors are asked for the same key in the same section, so that their answers
    // can be checked against each other.
    Reading reading{settings.ReadStringSetting(key.name), settings.ReadIntegerSetting(key.name),
                    settings.ReadBoolSetting(key.name)};
    settings.ResetSection();
    return reading;
}

std::vector<Reading> ReadAll(Settings& settings, const std::vector<Key>& keys) {
    std::vector<Reading> readings;
    for (const Key& key : keys) readings.push_back(Read(settings, key));
    return readings;
}

// A value as the program writes one (a folder's path): one line, no blanks around it, taken from
// the end of the input so that the fuzzer steers it.
std::string ValueFrom(std::string_view bytes) {
    std::string value;
    // Takes at most the last 40 bytes, well below the 255 a value may have, so the value is not
    // cut when written.
    for (std::size_t i = bytes.size() > 40 ? bytes.size() - 40 : 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n' && c != '\0') value += c;
    }
    return Trimmed(value);
}

// The lines of `text` that are not empty.
std::vector<std::string_view> LinesWithText(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // Both characters end a line, so "\r\n" leaves an empty piece between them, which is
        // dropped. The results point into `text`, which must outlive them.
        const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        if (end > 0) lines.push_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

// One input's run on one file. A broken contract is noted and the run goes on, so one input can
// report several.
class Session {
public:
    Session(FileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}

    void Check(bool holds, const std::string& contract) {
        if (!holds) broken_.push_back(contract);
    }

    std::string FileBytes() {
        std::unique_ptr<BinaryFile> file;
        std::string bytes;
        if (fs_.OpenBinary(path_, BinaryOpenMode::Read, file) != kErrorSuccess) return "<none>";
        char chunk[4096];
        // Starts at the full size to enter the loop, and a short read ends it: 5000 bytes come as
        // 4096 and 904.
        std::uint32_t got = sizeof chunk;
        while (got == sizeof chunk && file->Read(chunk, sizeof chunk, got) == kErrorSuccess) {
            bytes.append(chunk, got);
        }
        // Only read: a failed close loses nothing.
        static_cast<void>(file->Close());
        return bytes;
    }

    bool WriteFile(std::string_view bytes) {
        std::unique_ptr<BinaryFile> file;
        if (fs_.OpenBinary(path_, BinaryOpenMode::Create, file) != kErrorSuccess) return false;
        const bool written = WriteAll(*file, bytes) == kErrorSuccess;
        // Close comes first in the condition, so the file is closed even after a failed write.
        return file->Close() == kErrorSuccess && written;
    }

    // Holds for whatever the file contains. `keys` and `readings` run in parallel, one reading for
    // each key.
    void KeepsPromises(const std::vector<Key>& keys, const std::vector<Reading>& readings) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const Reading& reading = readings[i];
            Check(reading.text.size() <= kSettingTextLength,
                  "value of " + keys[i].name + " longer than 255 bytes");
            // The length 3 keeps the zero byte in the set; without it the text would end before
            // that byte.
            Check(reading.text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos,
                  "value of " + keys[i].name + " holds a line end or a zero byte");
            Check(reading.boolean == (reading.integer != 0),
                  "boolean and integer of " + keys[i].name + " disagree");
        }
    }

    std::vector<std::string> Run(std::string_view bytes) {
        if (!WriteFile(bytes)) return {"the input could not be written as the file"};
        std::vector<Key> keys = KeysNamedBy(bytes);
        Settings settings(fs_, path_);
        const WinError loaded = settings.Load();
        // Taken before anything is written: these are the values that later have to survive save
        // and load.
        const std::vector<Reading> before = ReadAll(settings, keys);
        KeepsPromises(keys, before);
        if (bytes.find('\0') != std::string_view::npos) {
            Check(loaded == kErrorInvalidData, "a file with a zero byte did not load as invalid");
            Check(settings.IsReadOnly(), "an unreadable file is not read-only");
            // Never loaded, so it shows the defaults to compare with.
            Settings empty(fs_, path_);
            Check(before == ReadAll(empty, keys), "an unreadable file does not read as defaults");
            return broken_;
        }
        Check(loaded == kErrorSuccess,
              "a text file did not load: " + std::to_string(loaded.Code()));
        Check(!settings.IsReadOnly(), "a loaded file counts as read-only");

        WriteAndSave(settings, keys, before, bytes);
        return broken_;
    }

    // Writes the program's key and replaces an existing key of the file, saves, loads the saved
    // file and saves it again.
    void WriteAndSave(Settings& settings, std::vector<Key>& keys, std::vector<Reading> expected,
                      std::string_view bytes) {
        const std::string value = ValueFrom(bytes);
        std::vector<std::size_t> written;
        keys.push_back({"FOLDERS", "fuzz_folder"});
        // An empty reading keeps `expected` in step with `keys`; it is filled in after the write
        // below.
        expected.push_back({});
        written.push_back(keys.size() - 1);
        // Passes over the fixed keys in front and the key just added at the end, and takes the
        // first key of the file that has a value, so that a replacement is tested as well as an
        // addition.
        for (std::size_t i = 4; i + 1 < keys.size(); ++i) {
            if (!expected[i].text.empty()) {
                written.push_back(i);
                break;
            }
        }
        for (const std::size_t i : written) {
            settings.SetSection(keys[i].section);
            settings.WriteSetting(keys[i].name, value);
            settings.ResetSection();
            expected[i] = Read(settings, keys[i]);
            Check(expected[i].text == value.substr(0, kSettingTextLength),
                  "written value of " + keys[i].name + " does not read back");
        }
        // Another key of the same name in another case is the same key.
        expected = ReadAll(settings, keys);

        Check(settings.Save() == kErrorSuccess, "save failed");
        std::vector<FolderEntry> entries;
        const std::string folder = path_.substr(0, path_.rfind('\\'));
        // The one entry allowed is the settings file itself, so a temporary file left by the save
        // is noticed.
        Check(fs_.ListFolder(folder, entries) == kErrorSuccess && entries.size() == 1,
              "a file is left beside the saved settings file");
        // A new object has nothing in memory, so its values can come from nowhere but the saved
        // file.
        Settings reloaded(fs_, path_);
        Check(reloaded.Load() == kErrorSuccess, "the saved file does not load");
        Check(ReadAll(reloaded, keys) == expected, "a value changed through save and load");
        // The library may still move blank lines around comments on the next save or two; the
        // lines that say something stay as they are.
        Check(reloaded.Save() == kErrorSuccess, "second save failed");
        // Taken after the second save, so the third is compared with the output of a save and not
        // with the raw input.
        const std::string saved = FileBytes();
        Settings again(fs_, path_);
        Check(again.Load() == kErrorSuccess && again.Save() == kErrorSuccess, "third save failed");
        Check(LinesWithText(FileBytes()) == LinesWithText(saved),
              "saving the loaded file changed its lines");
    }

private:
    FileSystem& fs_;
    std::string path_;
    std::vector<std::string> broken_;
};

}  // namespace

// An empty result means that no contract was broken. `fs` is used during the call alone, and the
// file stays in it afterwards.
std::vector<std::string> RunSettingsSession(FileSystem& fs, const std::string& path,
                                            std::string_view bytes) {
    return Session(fs, path).Run(bytes);
}

}  // namespace ferrolin
