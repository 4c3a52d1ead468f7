/*
 * Moves the PC's own entry lines between the hosts file and a KeptAside record. PutBackKeptLines
 * works on plain lines and leaves in the record what is still aside and what came back.
 * KeepDisplacedLines needs a merged table whose Origin marks are already set, and adds the lines
 * that lost their place to the same record. MarkPutBackLines reads the putBack list, so it comes
 * after PutBackKeptLines. Addresses are compared exactly, names in lower case.
 */
#include "app/own_lines_aside.h"

#include <algorithm>
#include <cctype>

#include "app/hosts_reader.h"

namespace ferrolin {

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // std::tolower is undefined for negative values other than EOF, so each char goes in as
    // unsigned char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::vector<std::string> NamesOf(const HostEntry& entry) {
    std::vector<std::string> names;
    if (!entry.HostName.empty()) names.push_back(Lower(entry.HostName));
    std::string_view full = entry.FullName;
    while (!full.empty()) {
        // With no space left, find gives npos and min turns it into the rest of the text. Two
        // spaces in a row give end 0, which adds no name.
        const std::size_t end = std::min(full.find(' '), full.size());
        if (end > 0) names.push_back(Lower(full.substr(0, end)));
        full.remove_prefix(std::min(end + 1, full.size()));
    }
    return names;
}

// What the database holds: every address and every name.
struct Held {
    std::unordered_set<std::string> addresses;
    std::unordered_set<std::string> names;

    bool Any(const HostEntry& entry) const {
        if (addresses.count(entry.Address) != 0) return true;
        const std::vector<std::string> own = NamesOf(entry);
        return std::any_of(own.begin(), own.end(),
                           [this](const std::string& name) { return names.count(name) != 0; });
    }
};

Held HeldBy(const std::vector<HostEntry>& entries) {
    Held held;
    for (const HostEntry& entry : entries) {
        held.addresses.insert(entry.Address);
        for (std::string& name : NamesOf(entry)) held.names.insert(std::move(name));
    }
    return held;
}

// Where a line put back goes among `lines`.
std::size_t PutBackPlace(const std::vector<std::string>& lines, const AsideLine& kept,
                         const std::string& address,
                         const std::unordered_set<std::string_view>& databaseLines) {
    if (!kept.after) return 0;
    const auto after = std::find(lines.begin(), lines.end(), *kept.after);
    if (after != lines.end()) return static_cast<std::size_t>(after - lines.begin()) + 1;
    // With the line it followed gone, a line the database gave for the same address marks the
    // spot: the own line takes its index and pushes it down.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (databaseLines.count(lines[i]) == 0) continue;
        const HostLine read = ReadHostLine(lines[i]);
        if (read.kind == PcLineKind::Entry && read.entry.Address == address) return i;
    }
    return lines.size();
}

}  // namespace

std::vector<std::string> PutBackKeptLines(const std::vector<std::string>& hostsLines,
                                          const std::vector<HostEntry>& databaseEntries,
                                          const std::unordered_set<std::string_view>& databaseLines,
                                          KeptAside& kept) {
    std::vector<std::string> lines = hostsLines;
    // Views of hostsLines, which stays as it is; views of lines could dangle once an insert moves
    // its strings.
    const std::unordered_set<std::string_view> inFile(hostsLines.begin(), hostsLines.end());
    const Held held = HeldBy(databaseEntries);
    std::vector<AsideLine> still;
    std::vector<std::string> putBack;
    for (const AsideLine& aside : kept.aside) {
        if (inFile.count(aside.line) != 0) continue;
        const HostLine read = ReadHostLine(aside.line);
        if (read.kind == PcLineKind::Entry && held.Any(read.entry)) {
            still.push_back(aside);
            continue;
        }
        const std::size_t place = PutBackPlace(lines, aside, read.entry.Address, databaseLines);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(place), aside.line);
        putBack.push_back(aside.line);
    }
    // Copies, not views: the loop below appends to putBack, which may move its strings.
    const std::unordered_set<std::string> now(putBack.begin(), putBack.end());
    for (const std::string& line : kept.putBack) {
        if (inFile.count(line) != 0 && now.count(line) == 0) putBack.push_back(line);
    }
    kept.aside = std::move(still);
    kept.putBack = std::move(putBack);
    return lines;
}

void KeepDisplacedLines(HostTable& table, const std::unordered_set<std::string_view>& databaseLines,
                        KeptAside* kept) {
    std::unordered_set<std::string_view> central;
    for (std::size_t i = static_cast<std::size_t>(table.LocalCount);
         i < static_cast<std::size_t>(table.Count); ++i) {
        central.insert(table.entries[i].Address);
    }
    std::unordered_set<std::string> known;
    if (kept != nullptr) {
        for (const AsideLine& aside : kept->aside) known.insert(aside.line);
    }
    const PcLine* before = nullptr;  // the last line written so far
    for (const PcLine& line : table.pcLines) {
        // Worked out before Origin can change below. A line without an entry has a negative index,
        // which must not reach Origin.
        const bool written = line.entry < 0 ||
                             table.Origin[static_cast<std::size_t>(line.entry)] != kOriginDuplicate;
        const bool displaced =
            !written && databaseLines.count(line.text) == 0 &&
            central.count(table.entries[static_cast<std::size_t>(line.entry)].Address) != 0;
        if (displaced && kept == nullptr) {
            table.Origin[static_cast<std::size_t>(line.entry)] = kOriginHostsFile;
        } else if (displaced && known.insert(line.text).second) {
            // A text that is aside already fails the insert, so it keeps the position recorded
            // first.
            kept->aside.push_back(AsideLine{
                before ? std::optional<std::string>(before->text) : std::nullopt, line.text});
        }
        // A line on its way out must not become the anchor, or the next kept line would be
        // recorded as following a line that the file no longer has.
        if (written || (displaced && kept == nullptr)) before = &line;
    }
}

void MarkPutBackLines(HostTable& table, const KeptAside& kept) {
    const std::unordered_set<std::string_view> putBack(kept.putBack.begin(), kept.putBack.end());
    // Assigns true or false to every line, so no earlier mark lingers; lines with equal text are
    // all marked.
    for (PcLine& line : table.pcLines) line.putBack = putBack.count(line.text) != 0;
}

}  // namespace ferrolin
