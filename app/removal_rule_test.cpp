// Which remembered lines a run may drop as removed from the list.
#include "app/removal_rule.h"

#include <gtest/gtest.h>

#include "platform/fakes/memory_settings_store.h"

namespace ferrolin {
namespace {

// Each condition alone keeps every line: what is missing from a list cut short, or from a PC's
// first run, is no removal, and KeepRemovedHosts keeps them by choice.
TEST(RemovalRuleTest, OnlyWithWhatTheLastRunRememberedAndAWholeColumnAndNotKept) {
    struct Case {
        RemovalEvidence evidence;
        bool drops;
    };
    const Case cases[] = {
        {{true, false, false}, true}, {{false, false, false}, false}, {{true, true, false}, false},
        {{true, false, true}, false}, {{false, true, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.evidence.remembered << c.evidence.columnCutShort
                                          << c.evidence.keepRemovedHosts);
        EXPECT_EQ(MayDropRemovedLines(c.evidence), c.drops);
    }
}

// The setting is read from [STANDARD], whatever section was current.
TEST(RemovalRuleTest, KeepRemovedHostsIsReadFromTheStandardSection) {
    MemorySettingsStore settings;
    for (const char* value : {"1", "0", "", "yes"}) {
        SCOPED_TRACE(value);
        settings.Put("STANDARD", "KeepRemovedHosts", value);
        settings.Put("PELMORAN-SERVER", "KeepRemovedHosts", "1");
        settings.SetSection("PELMORAN-SERVER");
        EXPECT_EQ(KeepRemovedHostsSetting(settings), std::string(value) == "1");
        EXPECT_EQ(settings.CurrentSection(), "STANDARD");
    }
}

}  // namespace
}  // namespace ferrolin
