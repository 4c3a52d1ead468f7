#include "app/hosts_reader.h"

#include <algorithm>

#include "app/file_content.h"
#include "app/host_entry_check.h"
#include "app/hosts_error.h"
#include "files/text_file.h"

namespace ferrolin {

namespace {

constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";
constexpr char kUtf16Refused[] =
    " er lagret som UTF-16 og er ikke endret. Lagre den som ANSI eller UTF-8.";

// The comment is what follows the "#", less the one blank that the writer puts after it.
std::string CommentAfterHash(std::string_view afterHash) {
    if (!afterHash.empty() && afterHash.front() == ' ') afterHash.remove_prefix(1);
    return std::string(afterHash.substr(0, kCommentWidth));
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    for (;;) {
        const std::size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos) return words;
        text.remove_prefix(start);
        const std::size_t end = std::min(text.find(' '), text.size());
        words.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
}

// The names as the system's resolver takes them: each word a name; the first without a dot is
// the host name, the first with a dot leads the full name and every other follows it.
HostLineNames SplitNames(std::string_view text) {
    HostLineNames names;
    bool haveHost = false;
    bool haveDotted = false;
    std::vector<std::string_view> others;
    for (const std::string_view word : Words(text)) {
        const bool dotted = word.find('.') != std::string_view::npos;
        if (!dotted && !haveHost) {
            names.host = std::string(word);
            haveHost = true;
        } else if (dotted && !haveDotted) {
            names.full = std::string(word);
            haveDotted = true;
        } else {
            others.push_back(word);
        }
    }
    for (const std::string_view other : others) {
        if (!names.full.empty()) names.full += ' ';
        names.full += other;
    }
    return names;
}

// The address and the rest of a line by the reading rule; false when the line is no entry.
bool SplitAddress(std::string_view line, std::string& address, std::string& rest) {
    std::string text(line.substr(0, kHostLineLimit));
    std::replace(text.begin(), text.end(), '\t', ' ');
    text = TrimSpaces(text);
    const std::size_t blank = text.find(' ');
    if (blank == std::string::npos || blank < kShortestAddress || blank > kLongestAddress) {
        return false;
    }
    address = text.substr(0, blank);
    rest = text.substr(blank + 1);
    return true;
}

bool HasControlOtherThanTab(std::string_view line) {
    return std::any_of(line.begin(), line.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 32 && c != '\t'; });
}

}  // namespace

std::string TrimSpaces(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return std::string(text);
}

bool ParseHostLine(std::string_view line, HostEntry& entry) {
    std::string address;
    std::string rest;
    if (!SplitAddress(line, address, rest)) return false;
    entry = HostEntry{};
    entry.Address = std::move(address);
    const std::size_t hash = rest.find('#');
    if (hash != std::string::npos) {
        entry.Comment = CommentAfterHash(std::string_view(rest).substr(hash + 1));
        rest.resize(hash);
    }
    HostLineNames names = SplitNames(rest);
    entry.HostName = names.host.substr(0, kHostNameWidth);
    entry.FullName = names.full.substr(0, kFullNameWidth);
    return true;
}

HostLine ReadHostLine(std::string_view line) {
    HostLine read;
    if (HasControlOtherThanTab(line) || !ParseHostLine(line, read.entry)) return read;
    const std::string& address = read.entry.Address;
    if (IsIpv4Address(address)) {
        read.kind = PcLineKind::Entry;
    } else if (address.starts_with('#') && IsIpv4Address(std::string_view(address).substr(1))) {
        read.kind = PcLineKind::DisabledEntry;
    } else {
        read.entry = HostEntry{};
        return read;
    }
    const HostLineNames names = ReadHostLineNames(line);
    read.whole = line.size() <= kHostLineLimit && names.host.size() <= kHostNameWidth &&
                 names.full.size() <= kFullNameWidth;
    return read;
}

HostLineNames ReadHostLineNames(std::string_view line) {
    std::string address;
    std::string rest;
    if (!SplitAddress(line, address, rest)) return {};
    return SplitNames(std::string_view(rest).substr(0, rest.find('#')));
}

std::vector<std::string> HostsFileLines(std::string_view content) {
    std::vector<std::string> lines = ContentLines(content);
    // A file of CR line ends alone (an old Mac's) is one line so far.
    if (lines.size() == 1 && lines.front().find('\r') != std::string::npos) {
        std::string whole = std::move(lines.front());
        lines.clear();
        std::string_view rest = whole;
        while (!rest.empty()) {
            const std::size_t end = std::min(rest.find('\r'), rest.size());
            lines.emplace_back(rest.substr(0, end));
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
    }
    return lines;
}

std::vector<std::string> HostsLinesOf(const std::string& content, const std::string& path) {
    if (content.starts_with(kUtf16LittleEndianMark) || content.starts_with(kUtf16BigEndianMark)) {
        throw HostsError("Hostfilen " + path + kUtf16Refused);
    }
    return HostsFileLines(content);
}

std::vector<std::string> ReadHostsLines(FileSystem& fs, const std::string& path) {
    // A rewrite of the file in place that a killed run left torn is undone before anything reads
    // it (ReadExistingFileContent); should that fail, the file is read as it is and the next
    // write tries again.
    return HostsLinesOf(ReadExistingFileContent(fs, path), path);
}

void AddPcLines(HostTable& table, const std::vector<std::string>& lines) {
    table.pcLines.reserve(lines.size());
    for (std::size_t n = 0; n < lines.size(); ++n) {
        std::string_view text = lines[n];
        if (n == 0 && text.starts_with(kUtf8ByteOrderMark)) {
            text.remove_prefix(kUtf8ByteOrderMark.size());
            table.byteOrderMark = true;
        }
        const HostLine read = ReadHostLine(text);
        PcLine line{std::string(text), read.kind, -1, read.whole};
        if (read.kind == PcLineKind::Entry) {
            line.entry = table.Count;
            AddHostEntry(table, read.entry, kOriginHostsFile);
        }
        table.pcLines.push_back(std::move(line));
    }
    table.LocalCount = table.Count;
}

void ReadHostsFile(FileSystem& fs, const std::string& path, HostTable& table) {
    AddPcLines(table, ReadHostsLines(fs, path));
}

}  // namespace ferrolin
