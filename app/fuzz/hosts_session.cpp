#include "app/fuzz/hosts_session.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "app/host_table.h"
#include "app/hosts_error.h"
#include "app/hosts_reader.h"
#include "app/hosts_writer.h"
#include "platform/fakes/memory_file_system.h"

namespace ferrolin {

namespace {

constexpr std::size_t kReadLineLimit = 255;

// A file system in memory that holds the PC's hosts file under the first name the reader looks
// for, read-only, so that the reader may change nothing.
constexpr char kHostsFile[] = "c:\\windows\\hosts";

std::unique_ptr<MemoryFileSystem> HoldingHostsFile(std::string_view bytes) {
    auto fs = std::make_unique<MemoryFileSystem>();
    std::unique_ptr<BinaryFile> file;
    if (fs->OpenBinary(kHostsFile, BinaryOpenMode::Create, file) != kErrorSuccess ||
        WriteAll(*file, bytes) != kErrorSuccess || file->Close() != kErrorSuccess ||
        fs->SetAttributes(kHostsFile, kAttributeReadOnly) != kErrorSuccess) {
        throw std::logic_error("the hosts file cannot be held in memory");
    }
    return fs;
}

bool Holds(const std::string& text, char c) {
    return text.find(c) != std::string::npos;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// What the reading rules give back unchanged from a written line: the names as the reader gives
// them, which a FullName cut at its room may no longer be. Read back, the first name without a
// dot is the HostName and the first with a dot leads the FullName: so a FullName of words one
// blank apart comes back beside a HostName when it is led by a name with a dot or holds none,
// and alone only when every name in it has a dot. And something must follow the address.
bool KeepsItsShape(const HostEntry& entry) {
    const std::string& full = entry.FullName;
    const std::vector<std::string> words = Words(full);
    const auto dotted = [](const std::string& word) { return Holds(word, '.'); };
    const bool wordsKeep =
        full.empty() || std::none_of(words.begin(), words.end(),
                                     [](const std::string& word) { return word.empty(); });
    const bool orderKeeps =
        full.empty() ||
        (entry.HostName.empty()
             ? std::all_of(words.begin(), words.end(), dotted)
             : dotted(words.front()) || std::none_of(words.begin(), words.end(), dotted));
    const bool hasContent = !entry.HostName.empty() || !full.empty() || !entry.Comment.empty();
    return !Holds(entry.HostName, ' ') && wordsKeep && orderKeeps && hasContent;
}

void CheckFields(const HostEntry& entry, std::vector<std::string>& broken) {
    const struct {
        const char* name;
        const std::string& text;
        std::size_t room;
    } fields[] = {{"Address", entry.Address, kAddressWidth},
                  {"FullName", entry.FullName, kFullNameWidth},
                  {"HostName", entry.HostName, kHostNameWidth},
                  {"Comment", entry.Comment, kCommentWidth}};
    for (const auto& field : fields) {
        if (field.text.size() > field.room) {
            broken.push_back(std::string(field.name) + " longer than its room");
        }
        if (Holds(field.text, '\t') || Holds(field.text, '\n')) {
            broken.push_back(std::string(field.name) + " holds a tab or a line feed");
        }
    }
    if (entry.Address.size() < kShortestAddress || entry.Address.size() > kLongestAddress ||
        Holds(entry.Address, ' ')) {
        broken.push_back("Address not 7 to 15 characters without a blank");
    }
    if (Holds(entry.HostName, '#') || Holds(entry.FullName, '#')) {
        broken.push_back("a name holds a \"#\"");
    }
    if (Holds(entry.HostName, '.')) broken.push_back("HostName holds a dot");
    if (DecodeHostEntry(std::string_view(
            reinterpret_cast<const char*>(EncodeHostEntry(entry).data()), kHostEntrySize)) !=
        entry) {
        broken.push_back("the 432-byte form decodes to another entry");
    }
}

void CheckReadBack(const HostEntry& entry, const std::string& line,
                   std::vector<std::string>& broken) {
    HostEntry back;
    const bool isEntry = ParseHostLine(line, back);
    if (isEntry && back.Address != entry.Address) broken.push_back("read back: another Address");
    if (!KeepsItsShape(entry)) return;
    if (!isEntry) {
        broken.push_back("read back: the written line is no entry");
        return;
    }
    if (back.HostName != entry.HostName) broken.push_back("read back: another HostName");
    if (back.FullName != entry.FullName) broken.push_back("read back: another FullName");
    // A line cut at the reader's limit loses the end of its comment, and then the blanks before
    // that end, as every line does.
    const std::size_t over = line.size() > kReadLineLimit ? line.size() - kReadLineLimit : 0;
    std::string kept =
        entry.Comment.substr(0, entry.Comment.size() > over ? entry.Comment.size() - over : 0);
    while (!kept.empty() && kept.back() == ' ') kept.pop_back();
    if (back.Comment != kept) {
        broken.push_back("read back: another Comment");
    }
}

// A hosts file written from the table, read again, gives what its lines give one by one.
void CheckWrittenFile(const HostTable& table, std::vector<std::string>& broken) {
    std::string file;
    std::vector<HostEntry> expected;
    for (std::int32_t i = 0; i < table.Count; ++i) {
        const std::string line = FormatHostLine(table.entries[static_cast<std::size_t>(i)]);
        file += line + "\r\n";
        HostEntry entry;
        if (ParseHostLine(line, entry)) expected.push_back(entry);
    }
    HostTable again;
    ReadHostsFile(*HoldingHostsFile(file), kHostsFile, again);
    bool same = again.Count == static_cast<std::int32_t>(expected.size());
    for (std::size_t i = 0; same && i < expected.size(); ++i) {
        same = again.entries[i] == expected[i];
    }
    if (!same) broken.push_back("the written hosts file reads back into other entries");
}

// The file as the program writes it back, read again and written again, is the same: a second
// run over its own output changes nothing.
void CheckSecondRun(const HostTable& table, std::vector<std::string>& broken) {
    const std::string first = HostsFileContent(table);
    HostTable again;
    AddPcLines(again, HostsFileLines(first));
    const std::string second = HostsFileContent(again);
    if (second != first) broken.push_back("the file written back changes when run again");
    if (again.entries != table.entries) broken.push_back("the file written back reads otherwise");
    if (HostsFileLines(first).size() != table.pcLines.size()) {
        broken.push_back("the file written back has other lines than the file read");
    }
}

void CheckTable(const HostTable& table, bool complete, std::vector<std::string>& broken) {
    if (table.Count < 0 || table.Count > kHostTableCapacity) {
        broken.push_back("Count outside 0..capacity");
        return;
    }
    if (complete && table.LocalCount != table.Count) broken.push_back("LocalCount is not Count");
    const auto count = static_cast<std::size_t>(table.Count);
    if (table.entries.size() != count || table.Origin.size() != count) {
        broken.push_back("entries or origins other than Count");
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (table.Origin[i] != kOriginHostsFile) {
            broken.push_back("Origin " + std::to_string(i) + " wrong");
        }
    }
}

}  // namespace

std::vector<std::string> CheckHostEntry(const HostEntry& entry) {
    std::vector<std::string> broken;
    CheckFields(entry, broken);
    std::string expected = entry.Address + '\t' + entry.HostName + '\t' + entry.FullName;
    if (!entry.Comment.empty()) expected += "\t# " + entry.Comment;
    const std::string line = FormatHostLine(entry);
    if (line != expected) broken.push_back("the written line is not the fields with tabs");
    CheckReadBack(entry, line, broken);
    return broken;
}

std::vector<std::string> RunHostsSession(std::string_view hostsFile) {
    std::vector<std::string> broken;
    const std::unique_ptr<MemoryFileSystem> fs = HoldingHostsFile(hostsFile);
    HostTable table;
    bool complete = true;
    try {
        ReadHostsFile(*fs, kHostsFile, table);
    } catch (const HostsError&) {
        // Only a full table may stop the reading of a readable file.
        // and a UTF-16 file, which is refused whole.
        complete = false;
        const bool utf16 = hostsFile.starts_with("\xFF\xFE") || hostsFile.starts_with("\xFE\xFF");
        if (table.Count != kHostTableCapacity && !utf16) {
            broken.push_back("error before the table was full");
        }
    } catch (const std::exception& error) {
        broken.push_back(std::string("unexpected exception: ") + error.what());
        return broken;
    }
    CheckTable(table, complete, broken);
    if (!broken.empty()) return broken;
    for (std::int32_t i = 0; i < table.Count; ++i) {
        for (const std::string& entryBroken :
             CheckHostEntry(table.entries[static_cast<std::size_t>(i)])) {
            broken.push_back("entry " + std::to_string(i) + ": " + entryBroken);
        }
    }
    CheckWrittenFile(table, broken);
    if (complete) CheckSecondRun(table, broken);
    return broken;
}

}  // namespace ferrolin
