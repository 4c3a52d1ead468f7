/*
 * Combines three conditions, each able to forbid dropping, and reads the one that is a setting.
 */
#include "app/removal_rule.h"

namespace ferrolin {

bool MayDropRemovedLines(const RemovalEvidence& evidence) {
    return evidence.remembered && !evidence.columnCutShort && !evidence.keepRemovedHosts;
}

bool KeepRemovedHostsSetting(SettingsStore& settings) {
    // Comes first because the read below uses the current section.
    settings.ResetSection();
    return settings.ReadBoolSetting("KeepRemovedHosts");
}

}  // namespace ferrolin
