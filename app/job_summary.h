// What a run did to the hosts file, counted for the detail line at the end of the job.
#pragma once

#include <cstdint>
#include <string>

#include "app/host_table.h"

namespace ferrolin {

struct JobSummary {
    std::int32_t written = 0;       // lines of the hosts file
    std::int32_t fromDatabase = 0;  // of them from the database
    std::int32_t kept = 0;          // of them the PC's own, as they stood
    std::int32_t gaveWay = 0;       // local lines that gave way to another database line
    std::int32_t removed = 0;       // local lines dropped because the database removed them
    std::int32_t returned = 0;      // local entries added to the database
    bool unchanged = false;         // the hosts file already held its new content
};

// The counts of the merged table; `removed`, `returned` and `changed` as the run found them.
JobSummary SummarizeJob(const HostTable& table, std::int32_t removed, std::int32_t returned,
                        bool changed);

// "RESULTAT: c:\windows\hosts: 12 linjer, 10 fra databasen, 2 av PC-ens linjer beholdt som de
// står, 2 lokale linjer erstattet av databasen, 1 fjernet fordi databasen ikke har dem lenger, 0
// lagt til i databasen; filen er uendret." (or "endret").
std::string JobSummaryLine(const std::string& hostsFile, const JobSummary& summary);

}  // namespace ferrolin
