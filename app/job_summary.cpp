/*
 * Counts what a merged host table means for the hosts file and words the counts as one Norwegian
 * line. The numbers follow the rules by which HostsFileText writes the table, so both have to
 * change together. Local entries stand before LocalCount and the database's from there up to
 * Count; an entry marked as a duplicate is not written.
 */
#include "app/job_summary.h"

#include <string_view>
#include <unordered_map>

#include "app/hosts_writer.h"
#include "platform/cp1252.h"

namespace ferrolin {

JobSummary SummarizeJob(const HostTable& table, std::int32_t removed, std::int32_t returned,
                        bool changed) {
    JobSummary summary;
    // Indexed like the local entries; null marks one that came without a line.
    const std::vector<const PcLine*> lines = LinesOfLocalEntries(table);
    // Lines without an entry, such as comments, are written too and count as kept.
    for (const PcLine& line : table.pcLines) {
        if (line.entry < 0 ||
            table.Origin[static_cast<std::size_t>(line.entry)] != kOriginDuplicate) {
            ++summary.kept;
        }
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == nullptr && table.Origin[i] != kOriginDuplicate) ++summary.kept;
    }
    summary.removed = removed;
    summary.returned = returned;
    summary.unchanged = !changed;
    // The keys are views into the table's own addresses, so the table must not change while the
    // map is in use.
    std::unordered_map<std::string_view, std::size_t> fromDatabase;
    for (std::size_t i = static_cast<std::size_t>(table.LocalCount);
         i < static_cast<std::size_t>(table.Count); ++i) {
        if (table.Origin[i] == kOriginDuplicate) continue;
        fromDatabase[table.entries[i].Address] = i;
        ++summary.fromDatabase;
    }
    summary.written = summary.kept + summary.fromDatabase;
    // A line that the record writes again as it stood (the database's own line from the run
    // before) gave way to nothing new. A removed line's address is one the database no longer
    // has, so it is never counted here.
    for (std::size_t i = 0; i < static_cast<std::size_t>(table.LocalCount); ++i) {
        if (table.Origin[i] != kOriginDuplicate) continue;
        const auto record = fromDatabase.find(table.entries[i].Address);
        const std::string line =
            lines[i] != nullptr ? lines[i]->text : FormatHostLine(table.entries[i]);
        if (record != fromDatabase.end() && line != FormatHostLine(table.entries[record->second])) {
            ++summary.gaveWay;
        }
    }
    return summary;
}

std::string JobSummaryLine(const std::string& hostsFile, const JobSummary& summary) {
    return "RESULTAT: " + hostsFile + ": " + std::to_string(summary.written) + " linjer, " +
           std::to_string(summary.fromDatabase) + " fra databasen, " +
           std::to_string(summary.kept) +
           std::string(" av PC-ens linjer beholdt som de står, "_cp) +
           std::to_string(summary.gaveWay) + " lokale linjer erstattet av databasen, " +
           std::to_string(summary.removed) + " fjernet fordi databasen ikke har dem lenger, " +
           std::to_string(summary.returned) +
           (summary.unchanged ? " lagt til i databasen; filen er uendret."
                              : " lagt til i databasen; filen er endret.");
}

}  // namespace ferrolin
