/*
 * Serves registry keys from a text file. OpenKey reads the whole file through ReadLines and sorts
 * its lines in one pass into the values of the wanted key and the names of its direct sub-keys.
 * The resulting PosixRegistryKey owns both, so a key that is open keeps its content when the file
 * changes. Types are interpreted late, by ValueOf, when a value is read.
 */
#include "platform/posix/posix_registry.h"

#include <fstream>
#include <utility>

#include "platform/cp1252.h"

namespace ferrolin::posix {

namespace {

// One line of the file, either a value or, with an empty type, the bare declaration of a key.
// SubKeyName applies offsets found in key to keyAsWritten, so the two must stay equally long.
struct RegistryLine {
    std::string key;  // upper case, without leading or trailing backslashes
    std::string keyAsWritten;
    std::string name;
    std::string type;
    std::string data;
};

std::string TrimBackslashes(const std::string& path) {
    const std::size_t first = path.find_first_not_of('\\');
    if (first == std::string::npos) return "";
    return path.substr(first, path.find_last_not_of('\\') - first + 1);
}

// Cuts `line` at its first `count` tabs; the last field keeps any further tabs.
std::vector<std::string> SplitFields(const std::string& line, std::size_t count) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (fields.size() < count) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string::npos) break;
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

std::vector<RegistryLine> ReadLines(const std::string& fileName) {
    std::vector<RegistryLine> lines;
    std::ifstream file(fileName, std::ios::binary);
    std::string text;
    while (std::getline(file, text)) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty() || text[0] == ';') continue;
        std::vector<std::string> fields = SplitFields(text, 3);
        RegistryLine line;
        line.keyAsWritten = TrimBackslashes(fields[0]);
        line.key = UpperCase1252(line.keyAsWritten);
        // Three cuts give four fields for a value and one for a key declaration; lines with two or
        // three fields are skipped.
        if (fields.size() == 4) {
            line.name = fields[1];
            line.type = fields[2];
            line.data = fields[3];
        } else if (fields.size() != 1) {
            continue;  // neither a value nor a key declaration
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> SplitList(const std::string& data) {
    std::vector<std::string> texts;
    if (data.empty()) return texts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = data.find('|', start);
        // Without a further '|' the count is larger than what is left, and substr stops at the end
        // of the text. "a||b" gives "a", "" and "b".
        texts.push_back(data.substr(start, bar - start));
        if (bar == std::string::npos) return texts;
        start = bar + 1;
    }
}

RegistryValue ValueOf(const RegistryLine& line) {
    RegistryValue value;
    if (line.type == "sz") {
        value.kind = RegistryValue::Kind::Text;
        value.texts.push_back(line.data);
    } else if (line.type == "multi_sz") {
        value.kind = RegistryValue::Kind::TextList;
        value.texts = SplitList(line.data);
    } else {
        // "dword" ends up here, and so does a type in another case such as "SZ", since types are
        // compared exactly.
        value.kind = RegistryValue::Kind::Other;
    }
    return value;
}

class PosixRegistryKey final : public RegistryKey {
public:
    PosixRegistryKey(std::vector<RegistryLine> values, std::vector<std::string> subKeys)
        : values_(std::move(values)), subKeys_(std::move(subKeys)) {}

    RegistryValue ReadValue(const std::string& name) override {
        const std::string wanted = UpperCase1252(name);
        for (const RegistryLine& line : values_) {
            // The first matching line wins when a name occurs twice. Key declarations have an
            // empty name and type; skipping them keeps a request for the value "" from finding
            // one.
            if (!line.type.empty() && UpperCase1252(line.name) == wanted) return ValueOf(line);
        }
        return {};
    }

    WinError ListSubKeys(std::vector<std::string>& names) override {
        names = subKeys_;
        return kErrorSuccess;
    }

private:
    std::vector<RegistryLine> values_;
    std::vector<std::string> subKeys_;
};

// The name of the direct sub-key of `key` that `line` lies in, or empty.
std::string SubKeyName(const std::string& key, const RegistryLine& line) {
    const std::size_t start = key.empty() ? 0 : key.size() + 1;
    // The size check comes first, so that the character after the key exists when it is read. That
    // character must be a backslash: below SYSTEM, "SYSTEM\Select\x" gives "Select", while
    // "SYSTEMX\y" gives nothing.
    if (!key.empty() && (line.key.size() <= start || line.key.compare(0, key.size(), key) != 0 ||
                         line.key[key.size()] != '\\')) {
        return "";
    }
    if (line.key.size() <= start) return "";
    const std::size_t end = line.keyAsWritten.find('\\', start);
    return line.keyAsWritten.substr(start, end == std::string::npos ? end : end - start);
}

bool ContainsIgnoringCase(const std::vector<std::string>& names, const std::string& name) {
    const std::string wanted = UpperCase1252(name);
    for (const std::string& known : names) {
        if (UpperCase1252(known) == wanted) return true;
    }
    return false;
}

}  // namespace

WinError PosixRegistry::OpenKey(const std::string& path, std::unique_ptr<RegistryKey>& key) {
    key.reset();
    const std::string wanted = UpperCase1252(TrimBackslashes(path));
    // The empty path is the top of the registry, which exists even when the file is missing or
    // empty.
    bool found = wanted.empty();
    std::vector<RegistryLine> values;
    std::vector<std::string> subKeys;
    for (RegistryLine& line : ReadLines(fileName_)) {
        if (line.key == wanted) {
            found = true;
            values.push_back(std::move(line));
            continue;
        }
        const std::string subKey = SubKeyName(wanted, line);
        if (subKey.empty()) continue;
        // A line deeper down is enough for a key to exist: "System\A\B" alone makes both System
        // and System\A open.
        found = true;
        // Lines that spell a sub-key in different case name the same key; the spelling of the
        // first is the one listed.
        if (!ContainsIgnoringCase(subKeys, subKey)) subKeys.push_back(subKey);
    }
    if (!found) return kErrorFileNotFound;
    key = std::make_unique<PosixRegistryKey>(std::move(values), std::move(subKeys));
    return kErrorSuccess;
}

}  // namespace ferrolin::posix
