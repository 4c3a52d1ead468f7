// check on files damaged the ways a crash, a lost connection or a faulty writer leave them; and
// what the other commands make of such files.
#include <functional>
#include <sstream>

#include "platform/fakes/fault_injecting_file_system.h"
#include "tools/pdbtool/pdbtool.h"
#include "tools/pdbtool/testing/pdbtool_test_fixture.h"

namespace ferrolin {
namespace {

using ::testing::HasSubstr;

// A new database with a "Hosts" list of three records: the header at 20684 (its name at 20940),
// the records at 21652, 22356 and 23060, each right behind its data block.
class Check : public PdbToolFixture {
protected:
    // Builds the file through the tool's own commands, so these tests also depend on "init" and
    // "hosts add" working. The three records share the host name "h", which is why a check of the
    // unharmed file prints a note about one name at three addresses.
    void SetUp() override {
        ASSERT_EQ(Run({"init", db_}).code, 0);
        for (const char* address : {"10.0.0.1", "10.0.0.2", "10.0.0.3"}) {
            ASSERT_EQ(Run({"hosts", "add", db_, address, "h"}).code, 0);
        }
        // The tests poke bytes at fixed positions. Should the layout shift, this assertion stops
        // the test before a poke lands in an unrelated field and gives a misleading failure.
        ASSERT_EQ(Bytes().size(), kSize);
    }
    // A new database ends at 21204, where the first data block begins. A host record takes 704
    // bytes: 448 for its block (a 16-byte prefix and 432 bytes of payload) and 256 for the record
    // behind it. So the first record is at 21204 + 448 = 21652, and the file ends at 21204 + 3 *
    // 704 = 23316.
    static constexpr std::size_t kSize = kInitSize + 3 * kHostRecordSize;
};

// One row of the damage table. The text in "what" plays no part in the check itself; it tells
// which row failed.
struct Damage {
    std::string what;
    std::function<void(Check&)> apply;
    // Given without the file name and line end, which the loop adds, and in the order in which
    // check prints them: the loop joins them into one string and looks for it unbroken, so a
    // foreign line between two of them fails the test.
    std::vector<std::string> problems;
};

TEST_F(Check, ASoundFileHasNoProblems) {
    const ToolRun run = Run({"check", db_});
    // A note is not counted as a problem and leaves the exit code at 0.
    EXPECT_EQ(run.code, 0);
    // One name at three addresses is no damage, but no PC can reach all three by it.
    EXPECT_EQ(run.out, db_ +
                           ": note: the name \"h\" is in the \"Hosts\" list at 3 addresses: "
                           "10.0.0.1 (position 21652), 10.0.0.2 (position 22356), 10.0.0.3 "
                           "(position 23060)\n" +
                           db_ + ": 41 records, 23316 bytes, no problems\n");
}

TEST_F(Check, EachDamageIsNamedWithItsPositionAndTheFileStaysAsItWas) {
    // In each sum the first number is the record's position and the second the field's offset in
    // it: Pos at 4, Up at 8, Down at 12, Left at 16, DataPos at 40, HeaderPos at 68; RecordSize is
    // at 0 and the signature covers offset 105. A link is stored at one end and answered at the
    // other, so one bad value may be reported for the neighbour (the wrong Up of 23060 appears
    // under 22356) or twice (the negative Up).
    const std::vector<Damage> damages = {
        {"a Pos that is not the record's position",
         [](Check& c) { c.PokeI32(22356 + 4, 0); },
         {"position 22356: Pos is 0, not 22356"}},
        {"a Down just past the end, as an insertion cut short leaves it",
         [](Check& c) { c.PokeI32(22356 + 12, 23316); },
         {"position 22356: Down 23316 is not a record inside the file"}},
        {"a Down back to the top of the column",
         [](Check& c) { c.PokeI32(23060 + 12, 21652); },
         {"position 23060: Down 21652 leads back to a record already reached (a cycle)"}},
        {"a Down that leads to itself",
         [](Check& c) { c.PokeI32(23060 + 12, 23060); },
         {"position 23060: Down 23060 leads back to a record already reached (a cycle)"}},
        {"an Up that does not answer the Down above",
         [](Check& c) { c.PokeI32(23060 + 8, 20684); },
         {"position 22356: Down 23060, but the Up of that record is 20684"}},
        {"a first child whose Left is not its parent",
         [](Check& c) { c.PokeI32(21652 + 16, 0); },
         {"position 20684: Right 21652, but the Left of that record is 0"}},
        {"a negative Up",
         [](Check& c) { c.PokeI32(22356 + 8, -5); },
         {"position 21652: Down 22356, but the Up of that record is -5",
          "position 22356: Up -5 is not a record inside the file"}},
        {"a header whose length is not 264",
         [](Check& c) { c.PokeI32(20940, 263); },
         {"position 20684: HeaderPos 20940: the header's length is 263, not 264"}},
        {"a header past the end",
         [](Check& c) { c.PokeI32(20684 + 68, 23200); },
         {"position 20684: HeaderPos 23200 is not a header inside the file"}},
        {"a block size beyond the end",
         [](Check& c) { c.PokeI32(21204, 100000); },
         {"position 21652: DataPos 21204: the block size 100000 does not fit inside the file"}},
        {"a block size below its prefix",
         [](Check& c) { c.PokeI32(21204, 15); },
         {"position 21652: DataPos 21204: the block size 15 does not fit inside the file"}},
        {"a DataPos near 2^31",
         [](Check& c) { c.PokeI32(21652 + 40, 2147483600); },
         {"position 21652: DataPos 2147483600 is not a data block inside the file"}},
        {"a RecordSize that is not 256",
         [](Check& c) { c.PokeI32(22356, 255); },
         {"position 22356: RecordSize is 255, not 256"}},
        {"a damaged signature",
         [](Check& c) { c.Poke(22356 + 105, "X"); },
         {"position 22356: the record has no valid signature"}},
        {"a damaged signature in the file header",
         [](Check& c) { c.Poke(104, "\x1e"); },
         {"position 0: the record has no valid signature"}},
        {"a definition block that does not hold its fields",
         [](Check& c) { c.Poke(20028 + 8, "\x0b"); },
         {"position 19508: DataPos 20028: the definition block of 656 bytes does not hold its 11 "
          "fields"}},
    };
    const std::string sound = Bytes();
    for (const Damage& damage : damages) {
        // Every row starts from the sound bytes, so that the damage of one row cannot add problems
        // to the next.
        root_.WriteBytes(db_, sound);
        damage.apply(*this);
        // Taken after the damage, so that the last expectation compares with what check was given
        // and catches a repair or other write by it.
        const std::string damaged = Bytes();
        const ToolRun run = Run({"check", db_});
        EXPECT_EQ(run.code, 1) << damage.what;
        std::string expected;
        for (const std::string& problem : damage.problems) expected += db_ + ": " + problem + "\n";
        const std::size_t count = damage.problems.size();
        EXPECT_THAT(run.out, HasSubstr(expected)) << damage.what;
        // The count catches problems beyond the expected ones, which the substring above would let
        // through. The leading " bytes, " keeps "12 problems" from passing for "2 problems".
        EXPECT_THAT(run.out, HasSubstr(" bytes, " + std::to_string(count) +
                                       (count == 1 ? " problem\n" : " problems\n")))
            << damage.what;
        EXPECT_EQ(Bytes(), damaged) << damage.what;
    }
}

TEST_F(Check, AFileTooShortForItsHeader) {
    // 100 bytes do not even hold the 256-byte file header, so the count of records read is 0.
    root_.WriteBytes(db_, Bytes().substr(0, 100));
    const ToolRun run = Run({"check", db_});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, db_ +
                           ": the file is 100 bytes long, shorter than its 256-byte file header\n" +
                           db_ + ": 0 records, 100 bytes, 1 problem\n");
    // A file that cannot be opened is an error of the command, told on the error stream, not a
    // problem line of the report; the exit code is 1 in both cases.
    const ToolRun missing = Run({"check", root_.Path("missing.pdb")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_THAT(missing.err, HasSubstr("cannot open " + root_.Path("missing.pdb") +
                                       ": The system cannot find the file specified (error 2)\n"));
}

// A file that is some other program's, such as an executable: said so, not its bytes read as
// records.
TEST_F(Check, AFileThatIsNoDatabaseIsSaidToBeNone) {
    // 3 + 600 = 603 bytes, longer than the file header, so the file is turned down for its content
    // and not for its length.
    root_.WriteBytes(db_, "MZ\x90" + std::string(600, '\0'));
    const ToolRun run = Run({"check", db_});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, db_ +
                           ": not a database: it does not begin with a database file header (its "
                           "first 256 bytes hold neither the header's size nor its signature "
                           "\"PELMORAN-POINTER-RECORD-K271804\"); nothing further was read\n" +
                           db_ + ": 0 records, 603 bytes, 1 problem\n");
}

TEST_F(Check, ACycleEndsTheDumpAndTheList) {
    // The bottom record's Down now names the top one, so a walk goes 21652, 22356, 23060 and then
    // 21652 again.
    PokeI32(23060 + 12, 21652);
    const ToolRun dump = Run({"dump", db_});
    // What it read is shown; what it could not read fails the command.
    EXPECT_EQ(dump.code, 1);
    EXPECT_THAT(
        dump.out,
        HasSubstr("      23060  (no name)  Flags 2  432 bytes  address 10.0.0.3, host name \"h\"\n"
                  "      21652  (reached before: the links form a cycle)\n"));
    // The three records are listed once each. Arriving at 21652 again counts as a damaged link, so
    // the command fails although no record is missing from its output.
    const ToolRun list = Run({"hosts", "list", db_});
    EXPECT_EQ(list.code, 1);
    EXPECT_EQ(list.out, "21652\t10.0.0.1\th\t\n22356\t10.0.0.2\th\t\n23060\t10.0.0.3\th\t\n");
    EXPECT_THAT(list.err, HasSubstr("ends in a damaged link after its last whole record"));
}

TEST_F(Check, AListCutShortByALinkPastTheEnd) {
    // 23316 is the size of the file and so the first position outside it. The third record itself
    // is intact, but the list reaches it through this link, so it drops out of the output.
    PokeI32(22356 + 12, 23316);
    const ToolRun list = Run({"hosts", "list", db_});
    EXPECT_EQ(list.code, 1);
    EXPECT_EQ(list.out, "21652\t10.0.0.1\th\t\n22356\t10.0.0.2\th\t\n");
    EXPECT_THAT(list.err, HasSubstr("ends in a damaged link after its last whole record"));
}

// Bytes flipped inside host records' data pass every link check, but would put a garbled entry
// on every PC: check names each record by position with the reason, as "hosts add" words it.
TEST_F(Check, HostRecordsWhoseEntriesHostsAddWouldRefuseAreProblems) {
    // Each payload lies right before its record: the address at 0, the host name at 144.
    Poke(22356 - 432 + 1, "x");
    Poke(23060 - 432 + 145, "\x07");
    const ToolRun run = Run({"check", db_});
    EXPECT_EQ(run.code, 1);
    EXPECT_THAT(run.out, HasSubstr(db_ + ": host record at position 22356: " + NotIpv4("x0.0.0.2") +
                                   " (Ferrolin leaves it out of every PC's file)\n"));
    EXPECT_THAT(run.out,
                HasSubstr(db_ + ": host record at position 23060: the entry must not hold tabs "
                                "or other controls (Ferrolin leaves it out of every PC's file)\n"));
    // Two problems for two pokes: the links are whole, so no other complaint joins them.
    EXPECT_THAT(run.out, HasSubstr(": 41 records, 23316 bytes, 2 problems\n"));
    // A loopback entry, which only --force adds, is no damage.
    ASSERT_EQ(Run({"hosts", "add", db_, "127.0.0.2", "lo2", "--force"}).code, 0);
    // The two garbled entries are still in the file, so the test looks for the absence of this
    // address and not for a report without problems.
    EXPECT_THAT(Run({"check", db_}).out, ::testing::Not(HasSubstr("127.0.0.2")));
}

TEST_F(Check, ANameAtSeveralAddressesIsANoteWithoutCase) {
    // Appended at 23316 + 448 = 23764, and the next record 704 bytes further, at 24468. "Mail" is
    // the second word of the full name here, so the test also covers names that are not host
    // names.
    ASSERT_EQ(Run({"hosts", "add", db_, "10.0.0.4", "other", "H.example Mail"}).code, 0);
    ASSERT_EQ(Run({"hosts", "add", db_, "10.0.0.5", "mail"}).code, 0);
    const ToolRun run = Run({"check", db_});
    EXPECT_EQ(run.code, 0);
    // The note spells the name as the first record has it, "Mail" and not "mail".
    EXPECT_THAT(run.out, HasSubstr("note: the name \"Mail\" is in the \"Hosts\" list at 2 "
                                   "addresses: 10.0.0.4 (position 23764), 10.0.0.5 (position "
                                   "24468)\n"));
}

TEST_F(Check, PreviewOfAListNotReadWholeHasAnExitCodeOfItsOwn) {
    root_.WriteBytes(root_.Path("pc-hosts"), "10.0.0.9 pc\r\n");
    EXPECT_EQ(Run({"preview", db_, root_.Path("pc-hosts")}).code, 1);  // it would change
    PokeI32(22356 + 12, 23316);
    const ToolRun cut = Run({"preview", db_, root_.Path("pc-hosts")});
    // Preview also returns 1 when the PC's file would merely change, so a list cut short by damage
    // needs a code that a calling script can tell from that.
    EXPECT_EQ(cut.code, 3);
    EXPECT_THAT(cut.err, HasSubstr("ends in a damaged link after its last whole record"));
    // The records before the break are still shown.
    EXPECT_THAT(cut.out, HasSubstr("10.0.0.2\th\t\n"));
}

// A full disk or a server gone while pdbtool works: the system's error by its text and number,
// with the file, instead of a count of errors.
TEST_F(Check, AFailedWriteOrReadIsNamedWithTheSystemsText) {
    // Wraps the fixture's file system; the other services of the platform are passed on as they
    // are.
    FaultInjectingFileSystem faults(platform_.fileSystem);
    Platform platform{faults,          platform_.registry, platform_.ui,
                      platform_.clock, platform_.process,  platform_.eventLog};
    // Runs a command through the failing file system. The fixture's Run is not given this
    // platform, so it serves to inspect the file afterwards.
    const auto run = [&](const std::vector<std::string>& arguments) {
        std::ostringstream out;
        std::ostringstream err;
        const int code = RunPdbTool(arguments, platform, settings_, out, err, lockWait_);
        return ToolRun{code, out.str(), err.str()};
    };
    const std::string bytes = Bytes();
    faults.FailWrite(1, kErrorDiskFull, 0, true);
    const ToolRun add = run({"hosts", "add", db_, "10.0.0.9", "nine"});
    EXPECT_EQ(add.code, 1);
    EXPECT_THAT(add.err, ::testing::EndsWith(
                             "pdbtool: adding 10.0.0.9 in " + db_ +
                             " failed: There is not enough space on the disk (error 112), on " +
                             db_ + "\n"));
    faults.ClearFaults();
    // After the failed append the file must still pass the check: no half-written record may be
    // linked into the list.
    EXPECT_EQ(Run({"check", db_}).code, 0);

    faults.FailReadsOf(db_, 0, kErrorIoDevice);
    const ToolRun list = run({"hosts", "list", db_});
    EXPECT_EQ(list.code, 1);
    EXPECT_THAT(list.err, HasSubstr("The request could not be performed because of an I/O device "
                                    "error (error 1117)"));
    // A list that could not be read must not be reported as one that does not exist.
    EXPECT_THAT(list.err, ::testing::Not(HasSubstr("has no \"Hosts\" list")));
}

}  // namespace
}  // namespace ferrolin
