// The PC's own lines that a central entry displaces go aside, and come back when the list no
// longer holds their address or names: over runs of the merge, each run on what the one before
// wrote and remembered.
#include "app/own_lines_aside.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/host_merge.h"
#include "app/hosts_reader.h"
#include "app/hosts_writer.h"

namespace ferrolin {
namespace {

using Lines = std::vector<std::string>;

// One PC from run to run: its hosts file, what it remembers and what it keeps aside.
struct Pc {
    Lines hosts;
    Lines remembered;
    KeptAside kept;
    HostMerge last;

    Lines Run(const std::vector<HostEntry>& database, bool keptUsable = true) {
        const bool drop = !remembered.empty();
        last = MergeHosts(hosts, database, remembered, drop,
                          keptUsable ? std::optional<KeptAside>(kept) : std::nullopt);
        hosts = HostsFileLines(HostsFileText(last.table, "\r\n"));
        remembered = last.remembered;
        if (last.kept) kept = *last.kept;
        return hosts;
    }
};

const HostEntry kMail{"10.0.0.5", "mail.example", "mail", ""};
const char kMailLine[] = "10.0.0.5\tmail\tmail.example";
const HostEntry kWeb{"10.0.0.8", "", "web", ""};
const char kWebLine[] = "10.0.0.8\tweb\t";

TEST(OwnLinesAside, ADisplacedOwnLineComesBackAfterTheLineItFollowed) {
    Pc pc{{"# mine", "10.0.0.5 old-mail", "10.0.0.9 x"}, {}, {}, {}};
    EXPECT_EQ(pc.Run({kMail, kWeb}), (Lines{"# mine", "10.0.0.9 x", kMailLine, kWebLine}));
    EXPECT_EQ(pc.kept.aside, (std::vector<AsideLine>{{"# mine", "10.0.0.5 old-mail"}}));
    EXPECT_EQ(pc.Run({kMail, kWeb}), (Lines{"# mine", "10.0.0.9 x", kMailLine, kWebLine}));
    EXPECT_EQ(pc.kept.aside.size(), 1u);

    // The central entry goes: the own line is back where it stood, and stays there.
    EXPECT_EQ(pc.Run({kWeb}), (Lines{"# mine", "10.0.0.5 old-mail", "10.0.0.9 x", kWebLine}));
    EXPECT_TRUE(pc.kept.aside.empty());
    EXPECT_EQ(pc.kept.putBack, Lines{"10.0.0.5 old-mail"});
    EXPECT_TRUE(pc.last.table.pcLines[1].putBack);
    EXPECT_EQ(pc.Run({kWeb}), (Lines{"# mine", "10.0.0.5 old-mail", "10.0.0.9 x", kWebLine}));
    EXPECT_EQ(pc.kept.putBack, Lines{"10.0.0.5 old-mail"});
}

TEST(OwnLinesAside, WithoutTheLineBeforeItComesBackWhereTheCentralLineStood) {
    Pc pc{{"10.0.0.1 first", "# about mail", "10.0.0.5 old-mail"}, {}, {}, {}};
    pc.Run({kMail, kWeb});
    pc.hosts.erase(pc.hosts.begin() + 1);  // the user took the comment out meanwhile
    EXPECT_EQ(pc.Run({kWeb}), (Lines{"10.0.0.1 first", "10.0.0.5 old-mail", kWebLine}));

    // A line kept first in the file comes back first.
    Pc first{{"10.0.0.5 old-mail", "10.0.0.1 a"}, {}, {}, {}};
    first.Run({kMail});
    EXPECT_EQ(first.kept.aside, (std::vector<AsideLine>{{std::nullopt, "10.0.0.5 old-mail"}}));
    EXPECT_EQ(first.Run({kWeb}), (Lines{"10.0.0.5 old-mail", "10.0.0.1 a", kWebLine}));
}

// Windows takes the first line of a name: a host that moved centrally must not find its old
// address on the PC again.
TEST(OwnLinesAside, AHostThatMovedCentrallyKeepsItsOldLineAside) {
    Pc pc{{"10.0.0.5 MAIL"}, {}, {}, {}};
    pc.Run({kMail});
    const HostEntry moved{"10.0.0.55", "mail.example", "mail", ""};
    EXPECT_EQ(pc.Run({moved}), (Lines{"10.0.0.55\tmail\tmail.example"}));
    EXPECT_EQ(pc.kept.aside.size(), 1u);
}

TEST(OwnLinesAside, WithoutAKeptAsideFileNoOwnLineGoes) {
    Pc pc{{"10.0.0.5 old-mail"}, {}, {}, {}};
    EXPECT_EQ(pc.Run({kMail}, false), (Lines{"10.0.0.5 old-mail", kMailLine}));
    EXPECT_FALSE(pc.last.kept.has_value());
    // The next run that can keep it settles the duplicate.
    EXPECT_EQ(pc.Run({kMail}), (Lines{kMailLine}));
    EXPECT_EQ(pc.kept.aside, (std::vector<AsideLine>{{std::nullopt, "10.0.0.5 old-mail"}}));
}

// On a PC's first run, a line that is exactly the database's is the database's: nothing of it
// is kept aside, and it goes when the list loses it.
TEST(OwnLinesAside, AFirstRunTakesTheDatabasesOwnLinesForTheDatabases) {
    Pc pc{{kMailLine, "10.0.0.5 mail"}, {}, {}, {}};
    EXPECT_EQ(pc.Run({kMail}), (Lines{kMailLine}));
    EXPECT_EQ(pc.kept.aside, (std::vector<AsideLine>{{std::nullopt, "10.0.0.5 mail"}}));
    // The list loses it: the database's line goes, the PC's own comes back.
    EXPECT_EQ(pc.Run({kWeb}), (Lines{"10.0.0.5 mail", kWebLine}));
}

// A line that a killed run kept aside and left in the file goes aside once, and a kept line
// that the file holds already is not put back twice.
TEST(OwnLinesAside, ALineIsKeptAndPutBackOnce) {
    Pc pc{{"10.0.0.5 old-mail"}, {}, {}, {}};
    pc.Run({kMail});
    pc.hosts = {"10.0.0.5 old-mail", kMailLine};
    pc.Run({kMail});
    EXPECT_EQ(pc.kept.aside.size(), 1u);
    pc.hosts = {"10.0.0.5 old-mail", kMailLine};
    EXPECT_EQ(pc.Run({}), (Lines{"10.0.0.5 old-mail"}));
    EXPECT_TRUE(pc.kept.aside.empty());
}

TEST(KeptAsideFile, RoundTripsAndRefusesWhatItDoesNotWrite) {
    const KeptAside kept{{{std::nullopt, "10.0.0.5 a"}, {"", "10.0.0.6 b"}, {"# x", "10.0.0.7 c"}},
                         {"10.0.0.9 back"}};
    const std::string content = KeptAsideContent(kept);
    EXPECT_EQ(content,
              "^\r\n>10.0.0.5 a\r\n<\r\n>10.0.0.6 b\r\n<# x\r\n>10.0.0.7 c\r\n=10.0.0.9 back\r\n");
    EXPECT_EQ(ParseKeptAside(content), kept);
    EXPECT_EQ(ParseKeptAside(""), KeptAside{});
    EXPECT_EQ(KeptAsideContent(KeptAside{}), "");
    for (const char* bad : {">10.0.0.5 a\r\n", "^\r\n", "^\r\n>a", "x\r\n", "^x\r\n>a\r\n",
                            "<a\r\n<b\r\n>c\r\n", "\r\n"}) {
        EXPECT_FALSE(ParseKeptAside(bad).has_value()) << bad;
    }
    EXPECT_EQ(KeptAsideFileName("c:\\windows\\hosts"), "c:\\windows\\hosts.ferrolin-own");
}

}  // namespace
}  // namespace ferrolin
