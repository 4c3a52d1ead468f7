#include "app/host_merge.h"

#include <string_view>
#include <unordered_set>

#include "app/hosts_reader.h"
#include "app/hosts_writer.h"
#include "app/own_lines_aside.h"

namespace ferrolin {

namespace {

// Local entries whose line was remembered, by index; their lines.
struct Remembered {
    // Element k of both vectors belongs to the same line. The views point into the caller's
    // hostsLines, which must outlive them.
    std::vector<std::size_t> indices;
    std::vector<std::string_view> lines;
};

Remembered AddLocalLines(HostTable& table, const std::vector<std::string>& hostsLines,
                         const std::unordered_set<std::string_view>& known) {
    AddPcLines(table, hostsLines);
    Remembered found;
    for (const PcLine& line : table.pcLines) {
        if (line.entry < 0 || known.count(line.text) == 0) continue;
        found.indices.push_back(static_cast<std::size_t>(line.entry));
        found.lines.emplace_back(line.text);
    }
    return found;
}

// Collects the addresses of the database entries, then marks the remembered local entries whose
// address is not among them. The database entries must be in the table by now; with none, every
// remembered entry is marked.
std::int32_t MarkRemoved(HostTable& table, const std::vector<std::size_t>& remembered) {
    std::unordered_set<std::string_view> held;
    for (std::size_t i = static_cast<std::size_t>(table.LocalCount);
         i < static_cast<std::size_t>(table.Count); ++i) {
        held.insert(table.entries[i].Address);
    }
    std::int32_t removed = 0;
    for (const std::size_t i : remembered) {
        if (held.count(table.entries[i].Address) != 0) continue;
        table.Origin[i] = kOriginDuplicate;
        ++removed;
    }
    return removed;
}

std::vector<std::string> LinesToRemember(const HostTable& table, const Remembered& remembered) {
    std::vector<std::string> lines;
    std::unordered_set<std::string> seen;
    const auto add = [&](std::string line) {
        if (seen.insert(line).second) lines.push_back(std::move(line));
    };
    for (std::size_t i = static_cast<std::size_t>(table.LocalCount);
         i < static_cast<std::size_t>(table.Count); ++i) {
        if (table.Origin[i] != kOriginDuplicate) add(FormatHostLine(table.entries[i]));
    }
    // A remembered line that stays is written as it stands, so it is still known next time.
    for (const std::string_view line : remembered.lines) add(std::string(line));
    return lines;
}

}  // namespace

HostMerge MergeHosts(const std::vector<std::string>& hostsLines,
                     const std::vector<HostEntry>& databaseEntries,
                     const std::vector<std::string>& rememberedLines, bool dropRemoved,
                     std::optional<KeptAside> kept) {
    HostMerge merge;
    HostTable& table = merge.table;
    // The lines the database gave: those remembered, and on a PC's first run every line that is
    // exactly the database's line of its address.
    std::vector<std::string> given;
    if (rememberedLines.empty()) {
        for (const HostEntry& entry : databaseEntries) given.push_back(FormatHostLine(entry));
    }
    std::unordered_set<std::string_view> known(rememberedLines.begin(), rememberedLines.end());
    known.insert(given.begin(), given.end());
    // Lines kept aside come back only on a run that trusts what the database lacks.
    const std::vector<std::string> lines =
        kept && dropRemoved ? PutBackKeptLines(hostsLines, databaseEntries, known, *kept)
                            : hostsLines;
    const Remembered remembered = AddLocalLines(table, lines, known);
    for (const HostEntry& entry : databaseEntries) AddHostEntry(table, entry, kOriginDatabase);
    if (dropRemoved) merge.removed = MarkRemoved(table, remembered.indices);
    MarkDuplicates(table);
    KeepDisplacedLines(table, known, kept ? &*kept : nullptr);
    if (kept) MarkPutBackLines(table, *kept);
    CheckWrittenLimit(table);
    merge.remembered = LinesToRemember(table, remembered);
    merge.kept = std::move(kept);
    return merge;
}

}  // namespace ferrolin
