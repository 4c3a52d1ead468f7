#include "app/job_summary.h"

#include <string_view>
#include <unordered_map>

#include "app/hosts_writer.h"

namespace ferrolin {

JobSummary SummarizeJob(const HostTable& table, std::int32_t removed, std::int32_t returned,
                        bool changed) {
    JobSummary summary;
    summary.written = WrittenCount(table);
    summary.removed = removed;
    summary.returned = returned;
    summary.unchanged = !changed;
    std::unordered_map<std::string_view, std::size_t> fromDatabase;
    for (std::size_t i = static_cast<std::size_t>(table.LocalCount);
         i < static_cast<std::size_t>(table.Count); ++i) {
        if (table.Origin[i] == kOriginDuplicate) continue;
        fromDatabase[table.entries[i].Address] = i;
        ++summary.fromDatabase;
    }
    // A line that the record writes again as it stood (the database's own line from the run
    // before) gave way to nothing new. A removed line's address is one the database no longer
    // has, so it is never counted here.
    for (std::size_t i = 0; i < static_cast<std::size_t>(table.LocalCount); ++i) {
        if (table.Origin[i] != kOriginDuplicate) continue;
        const auto record = fromDatabase.find(table.entries[i].Address);
        if (record != fromDatabase.end() &&
            FormatHostLine(table.entries[i]) != FormatHostLine(table.entries[record->second])) {
            ++summary.gaveWay;
        }
    }
    return summary;
}

std::string JobSummaryLine(const std::string& hostsFile, const JobSummary& summary) {
    return "RESULTAT: " + hostsFile + ": " + std::to_string(summary.written) + " linjer, " +
           std::to_string(summary.fromDatabase) + " fra databasen, " +
           std::to_string(summary.gaveWay) + " lokale linjer erstattet av databasen, " +
           std::to_string(summary.removed) + " fjernet fordi databasen ikke har dem lenger, " +
           std::to_string(summary.returned) +
           (summary.unchanged ? " lagt til i databasen; filen er uendret."
                              : " lagt til i databasen; filen er endret.");
}

}  // namespace ferrolin
