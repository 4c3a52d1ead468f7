// The merge of one run: the PC's hosts file and the database's "Hosts" column into the host
// table, with the lines that the database gave on an earlier run and has since removed dropped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/host_entry.h"
#include "app/host_table.h"
#include "app/kept_aside.h"

namespace ferrolin {

struct HostMerge {
    HostTable table;
    // Local lines that became 'D' because the database no longer holds their address.
    std::int32_t removed = 0;
    // The lines to remember for the next run (RememberedContent): the lines written from the
    // database, then the hosts-file lines that were remembered already, so that a line stays
    // remembered until a run has dropped it from the hosts file.
    std::vector<std::string> remembered;
    // What stays kept aside for the next run (KeptAside); none without a kept-aside file.
    std::optional<KeptAside> kept;
};

// `hostsLines` are the hosts file's lines without their line ends, `databaseEntries` the records
// of the "Hosts" column top to bottom, `rememberedLines` what the previous run remembered (none
// on a PC's first run). The table holds the hosts file's lines and their entries ('H', AddPcLines),
// then the database's ('P'). With `dropRemoved`, a local entry whose line is exactly a remembered
// line and whose address no database entry has becomes 'D' first; then MarkDuplicates. Without a
// remembered line (a PC's first run), a line that is exactly the database's line of its address
// counts as remembered: it is the database's. `kept` holds the PC's own lines kept aside by
// earlier runs: with `dropRemoved`, those whose address and names the database lacks are put back
// first (PutBackKeptLines); every own line that a database entry displaces goes aside
// (KeepDisplacedLines). Without `kept` (the kept-aside file cannot be read or written) no own line
// is displaced. Throws HostsError when the table's capacity or its limit of entries to write is
// exceeded.
HostMerge MergeHosts(const std::vector<std::string>& hostsLines,
                     const std::vector<HostEntry>& databaseEntries,
                     const std::vector<std::string>& rememberedLines, bool dropRemoved,
                     std::optional<KeptAside> kept = KeptAside{});

}  // namespace ferrolin
