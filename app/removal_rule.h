// Which lines of the hosts file a run may drop as removed from the list: the one rule for the
// run and for "pdbtool preview", which shows what the PCs do.
#pragma once

#include "platform/settings_store.h"

namespace ferrolin {

// What a run knows, when it merges, of the lines that the list gave the PC before.
struct RemovalEvidence {
    // The lines that the last run remembered beside the hosts file were read (not on a PC's first
    // run, nor when that file cannot be read).
    bool remembered = false;
    // Entries of the list may be missing from what was read: it ended at a link that leads to no
    // record of it, or records were left out because they could not be read or "pdbtool hosts
    // add" would refuse them (HostsDatabase::ColumnCutShort). What the run lacks then tells
    // nothing about what the list lost.
    bool columnCutShort = false;
    // [STANDARD] KeepRemovedHosts (KeepRemovedHostsSetting).
    bool keepRemovedHosts = false;
};

// True when the remembered lines whose address the list no longer holds go from the hosts file
// on this run: only with what the last run remembered, a column read without a missing entry,
// and KeepRemovedHosts off.
[[nodiscard]] bool MayDropRemovedLines(const RemovalEvidence& evidence);

// [STANDARD] KeepRemovedHosts: the lines the list gave stay on the PC when the list loses them.
// The current section is "STANDARD" afterwards.
[[nodiscard]] bool KeepRemovedHostsSetting(SettingsStore& settings);

}  // namespace ferrolin
