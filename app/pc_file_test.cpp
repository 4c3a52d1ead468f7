// Whole hosts files as PCs have them, through the merge and the writer and then once more: what
// is no entry of the program's stays as it stands, in its place, and a second run changes
// nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/host_merge.h"
#include "app/hosts_reader.h"
#include "app/hosts_writer.h"

namespace ferrolin {
namespace {

// One hosts file, the entries merged into it and the bytes that must come out. In the expected
// bytes the PC's own lines come first, then the database's lines in the order of the list.
struct PcFileCase {
    // Becomes part of the gtest name, which takes only letters, digits and underscores and must
    // not repeat within the suite.
    const char* name;
    std::string file;  // the PC's hosts file, bytes
    // Where this is empty, file and written are the same bytes: with nothing to add, the merge
    // must leave the own lines alone.
    std::vector<HostEntry> database;
    std::string written;  // the hosts file after the run, bytes
};

// The bytes come from merge.table alone; what the merge remembers and counts as removed is checked
// separately.
std::string FileOf(const HostMerge& merge) {
    return HostsFileContent(merge.table);
}

class PcFileTest : public ::testing::TestWithParam<PcFileCase> {};

// Feeds the first run's bytes and remembered lines into a second run with the same database, as on
// a PC whose list has not changed. This catches lines that double, wander or gain characters only
// when the program reads back its own output.
TEST_P(PcFileTest, IsWrittenWithItsOwnLinesAsTheyStandAndAgainUnchanged) {
    const PcFileCase& c = GetParam();
    // A PC's first run: nothing is remembered and dropping is off. An own line on a database
    // address still leaves the file.
    const HostMerge first = MergeHosts(HostsFileLines(c.file), c.database, {}, false);
    const std::string written = FileOf(first);
    EXPECT_EQ(written, c.written);

    // Reads written, not c.written, so a first result that differs from the expected one is still
    // tested for staying the same.
    const HostMerge second =
        MergeHosts(HostsFileLines(written), c.database, first.remembered, true);
    EXPECT_EQ(FileOf(second), written);
    EXPECT_EQ(second.remembered, first.remembered);
    // The database still holds the remembered addresses, so even with dropping on there is nothing
    // to drop.
    EXPECT_EQ(second.removed, 0);
}

// The entry that most cases merge. Its line has the third field before the second, so the short
// name comes ahead of the full one.
const HostEntry kFiles{"10.20.30.40", "files.firma.no", "files", ""};
const char kFilesLine[] = "10.20.30.40\tfiles\tfiles.firma.no\r\n";
// The fourth field is set here and comes out after a tab as "# printers"; in kFiles it is empty
// and the line ends after the full name.
const HostEntry kPrint{"10.20.30.41", "print.firma.no", "print", "printers"};
const char kPrintLine[] = "10.20.30.41\tprint\tprint.firma.no\t# printers\r\n";

// The file that Windows 10 and 11 ship.
const std::string kWindowsDefault =
    "# Copyright (c) 1993-2009 Microsoft Corp.\r\n"
    "#\r\n"
    "# This is a sample HOSTS file used by Microsoft TCP/IP for Windows.\r\n"
    "#\r\n"
    "# This file contains the mappings of IP addresses to host names. Each\r\n"
    "# entry should be kept on an individual line. The IP address should\r\n"
    "# be placed in the first column followed by the corresponding host name.\r\n"
    "# The IP address and the host name should be separated by at least one\r\n"
    "# space.\r\n"
    "#\r\n"
    "# Additionally, comments (such as these) may be inserted on individual\r\n"
    "# lines or following the machine name denoted by a '#' symbol.\r\n"
    "#\r\n"
    "# For example:\r\n"
    "#\r\n"
    "#      102.54.94.97     rhino.acme.com          # source server\r\n"
    "#       38.25.63.10     x.acme.com              # x client host\r\n"
    "\r\n"
    "# localhost name resolution is handled within DNS itself.\r\n"
    "#\t127.0.0.1       localhost\r\n"
    "#\t::1             localhost\r\n";

// Two lines for ::1, zone suffixes after %, an embedded IPv4 address and a multicast address,
// parted by tabs, single spaces and runs of spaces. The same string is input and expected output,
// so writing an address or a gap in another form fails the test.
const std::string kIpv6Lines =
    "::1             localhost\r\n"
    "::1 ip6-localhost ip6-loopback\r\n"
    "fe80::1%3 router6\r\n"
    "fe80::1%lo0\tlocalhost\r\n"
    "::ffff:10.0.0.1 mapped\r\n"
    "2001:db8:85a3::8a2e:370:7334 six.example\r\n"
    "ff02::2 ip6-allrouters\r\n";

INSTANTIATE_TEST_SUITE_P(
    Files, PcFileTest,
    ::testing::Values(
        PcFileCase{"WindowsDefaultFile", kWindowsDefault, {kFiles}, kWindowsDefault + kFilesLine},
        PcFileCase{"WindowsDefaultWithTheUsersLines",
                   kWindowsDefault + "127.0.0.1 localhost\r\n# my test box, do not remove\r\n"
                                     "10.9.9.9 testbox\r\n",
                   {kFiles, kPrint},
                   kWindowsDefault +
                       "127.0.0.1 localhost\r\n# my test box, do not remove\r\n"
                       "10.9.9.9 testbox\r\n" +
                       kFilesLine + kPrintLine},
        PcFileCase{"ByteOrderMarkStaysAndHidesNoEntry",
                   "\xEF\xBB\xBF"
                   "10.20.30.40 old-files\r\n# note\r\n",
                   {kFiles},
                   std::string("\xEF\xBB\xBF# note\r\n") + kFilesLine},
        PcFileCase{"ByteOrderMarkBeforeAComment",
                   "\xEF\xBB\xBF# note\r\n10.9.9.9 mine\r\n",
                   {},
                   "\xEF\xBB\xBF# note\r\n10.9.9.9 mine\r\n"},
        PcFileCase{"CarriageReturnLineEnds",
                   "# old mac\r10.9.9.9 mine\r\r",
                   {kFiles},
                   std::string("# old mac\r\n10.9.9.9 mine\r\n\r\n") + kFilesLine},
        PcFileCase{"LineFeedLineEnds",
                   "# unix\n10.9.9.9 mine\n",
                   {kFiles},
                   std::string("# unix\r\n10.9.9.9 mine\r\n") + kFilesLine},
        PcFileCase{"NoLastLineEnd",
                   "10.9.9.9 mine",
                   {kFiles},
                   std::string("10.9.9.9 mine\r\n") + kFilesLine},
        PcFileCase{"Ipv6LinesOfEveryForm", kIpv6Lines, {kFiles}, kIpv6Lines + kFilesLine},
        PcFileCase{"ACommentAboveAReplacedHostStays",
                   "# the file server, see ticket 42\r\n10.20.30.40 fs\r\n# end\r\n",
                   {kFiles},
                   std::string("# the file server, see ticket 42\r\n# end\r\n") + kFilesLine},
        PcFileCase{"AlignedColumns",
                   "10.50.2.1       pc2-nas\r\n10.50.2.2\t\tpc3\t\tpc3.lan  \t# tabbed\r\n"
                   "  10.50.2.3   a a.example\r\n",
                   {kFiles},
                   std::string("10.50.2.1       pc2-nas\r\n10.50.2.2\t\tpc3\t\tpc3.lan  \t# "
                               "tabbed\r\n  10.50.2.3   a a.example\r\n") +
                       kFilesLine},
        PcFileCase{"ThreeAndMoreNames",
                   "10.9.9.1 web web.example.org www.example.org intranet\r\n",
                   {},
                   "10.9.9.1 web web.example.org www.example.org intranet\r\n"},
        PcFileCase{"LinesInTheWrongOrderAndCommentLikeWords",
                   "files.firma.no 10.20.30.40\r\n#comment text\r\n#10.20.30.40 off\r\n",
                   {kFiles},
                   std::string("files.firma.no 10.20.30.40\r\n#comment text\r\n"
                               "#10.20.30.40 off\r\n") +
                       kFilesLine},
        PcFileCase{
            "ALongCommentStaysWhole",
            "# " + std::string(300, 'c') + "\r\n10.9.9.9 x # " + std::string(300, 'd') + "\r\n",
            {},
            "# " + std::string(300, 'c') + "\r\n10.9.9.9 x # " + std::string(300, 'd') + "\r\n"},
        PcFileCase{"OwnLinesOfOneAddressAllStay",
                   "127.0.0.1 localhost\r\n127.0.0.1 myapp.local\r\n0.0.0.0 ads1\r\n"
                   "0.0.0.0 ads2\r\n0.0.0.0 ads3\r\n",
                   {kFiles},
                   std::string("127.0.0.1 localhost\r\n127.0.0.1 myapp.local\r\n0.0.0.0 ads1\r\n"
                               "0.0.0.0 ads2\r\n0.0.0.0 ads3\r\n") +
                       kFilesLine},
        PcFileCase{"EveryOwnLineOfACentralAddressGoesWithoutAGap",
                   "10.20.30.40 a\r\n10.9.9.9 keep\r\n10.20.30.40 b\r\n",
                   {kFiles},
                   std::string("10.9.9.9 keep\r\n") + kFilesLine},
        PcFileCase{"ControlCharactersAndBlankLinesStay",
                   "10.9.9.9 bad\x01name\r\n   \r\n\t\r\n\r\n10.9.9.8 ok\r\n",
                   {},
                   "10.9.9.9 bad\x01name\r\n   \r\n\t\r\n\r\n10.9.9.8 ok\r\n"},
        // Lines in the program's own form, one per address, come out as they always did.
        PcFileCase{"TheProgramsOwnFormByteForByte",
                   std::string("127.0.0.1\tlocalhost\t\r\n") + kFilesLine + kPrintLine,
                   {kFiles, kPrint},
                   std::string("127.0.0.1\tlocalhost\t\r\n") + kFilesLine + kPrintLine}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace ferrolin
