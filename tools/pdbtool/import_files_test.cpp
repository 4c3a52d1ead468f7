// The files an administrator imports: each encoding Windows has written a hosts file in, the
// lines that used to be misread or crash the import, aliases, and every export of the list taken
// back as it was, records that "-return" wrote included.
#include <gmock/gmock.h>

#include <sstream>

#include "app/hosts_list.h"
#include "app/hosts_reader.h"
#include "tools/pdbtool/testing/pdbtool_test_fixture.h"
#include "tools/pdbtool/tool_database.h"

namespace ferrolin {
namespace {

using ::testing::HasSubstr;

// Puts the byte-order mark in front and splits each 16-bit unit into two bytes: U+20AC becomes 20
// AC in big-endian order and AC 20 in little-endian. A character above U+FFFF, such as U+1F600, is
// two units in `text` already, so it needs no case of its own.
std::string Utf16(const std::u16string& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// The helpers work on whatever database `db_` names at the moment. A test that needs a fresh list
// points `db_` at a new path and runs "init" again; Export then reads that one.
class ImportFiles : public PdbToolFixture {
protected:
    // A fatal failure here keeps the test's body from running, so no test goes on without its
    // database.
    void SetUp() override { ASSERT_EQ(Run({"init", db_}).code, 0); }
    std::string Write(const std::string& name, const std::string& content) {
        const std::string path = root_.Path(name);
        root_.WriteBytes(path, content);
        return path;
    }
    std::string Export() { return RunOk({"hosts", "list", db_, "--format", "hosts"}); }
};

// One file to import into an empty database. `encoding` lacks the "encoding: " in front, which the
// test adds, and `exported` is empty when no line became an entry.
struct FileCase {
    const char* name;
    std::string content;
    std::string encoding;  // the report's first line
    std::string report;    // the rest of the report, less the summary
    std::string exported;  // the list afterwards, as "hosts list --format hosts" (Windows-1252)
};

TEST_F(ImportFiles, EachFileIsReadInTheEncodingItWasWrittenIn) {
    const std::string utf8 = "10.0.0.1 a # p\xc3\xa5 \xe2\x82\xac\r\n";
    // An export line is address, tab, host name, tab, full name, tab, comment. The two tabs after
    // "a" stand around an empty full name. The euro sign, three bytes in UTF-8, is the one byte 80
    // here.
    const std::string stored = "10.0.0.1\ta\t\t# p\xe5 \x80\r\n";
    const std::string added = "line 1: 10.0.0.1 added\n";
    const std::vector<FileCase> cases = {
        {"Utf8", utf8, "UTF-8 without a byte-order mark", added, stored},
        {"Utf8WithMark", "\xef\xbb\xbf" + utf8, "UTF-8 with a byte-order mark", added, stored},
        {"Utf16LittleEndian", Utf16(u"10.0.0.1 a # p\u00e5 \u20ac\r\n", false),
         "UTF-16 LE with a byte-order mark", added, stored},
        {"Utf16BigEndian", Utf16(u"10.0.0.1 a # p\u00e5 \u20ac\r\n", true),
         "UTF-16 BE with a byte-order mark", added, stored},
        {"Windows1252", "10.0.0.1 a # p\xe5 \x80\r\n", "Windows-1252 (not valid UTF-8)", added,
         stored},
        // One byte that is no UTF-8 makes the whole file Windows-1252: decided once per file.
        {"MostlyUtf8", "10.0.0.1 a # p\xc3\xa5\r\n10.0.0.2 b # \xe5\r\n",
         "Windows-1252 (not valid UTF-8)", "line 1: 10.0.0.1 added\nline 2: 10.0.0.2 added\n",
         "10.0.0.1\ta\t\t# p\xc3\xa5\r\n10.0.0.2\tb\t\t# \xe5\r\n"},
        {"OutsideWindows1252", "10.0.0.1 a # \xc5\x82\r\n10.0.0.2 b\r\n",
         "UTF-8 without a byte-order mark",
         "line 1: refused: the character U+0142 at column 14 is not in Windows-1252, the "
         "database's encoding\nline 2: 10.0.0.2 added\n",
         "10.0.0.2\tb\t\r\n"},
        {"OutsideWindows1252InUtf16",
         Utf16(u"10.0.0.1 \U0001F600 a\r\n# \u0142 only a comment\r\n", false),
         "UTF-16 LE with a byte-order mark",
         "line 1: refused: the character U+1F600 at column 10 is not in Windows-1252, the "
         "database's encoding\nline 2: comment\n",
         ""},
        {"BlankLinesOfControls", "\f\r\n\v\r\n\r\r\n10.0.0.1 a\r\n",
         "UTF-8 without a byte-order mark",
         "line 1: blank\nline 2: blank\nline 3: blank\nline 4: 10.0.0.1 added\n",
         "10.0.0.1\ta\t\r\n"},
        {"Aliases", "10.0.0.1 a b.example c d\n10.0.0.2 a2 b2 c2\n10.0.0.3 x.example y.example\n",
         "UTF-8 without a byte-order mark",
         "line 1: 10.0.0.1 added\nline 2: 10.0.0.2 added\nline 3: 10.0.0.3 added\n",
         "10.0.0.1\ta\tb.example c d\r\n10.0.0.2\ta2\tb2 c2\r\n10.0.0.3\t\tx.example "
         "y.example\r\n"},
        {"ReadAsThePcReadsIt", "10.9.9.1\t\t     a b.example.org\n",
         "UTF-8 without a byte-order mark", "line 1: 10.9.9.1 added\n",
         "10.9.9.1\ta\tb.example.org\r\n"},
        {"CrOnly", "10.0.0.1 a\r\r10.0.0.2 b\r", "UTF-8 without a byte-order mark",
         "line 1: 10.0.0.1 added\nline 2: blank\nline 3: 10.0.0.2 added\n",
         "10.0.0.1\ta\t\r\n10.0.0.2\tb\t\r\n"},
    };
    int n = 0;
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        db_ = root_.Path("encoding" + std::to_string(++n) + ".pdb");
        RunOk({"init", db_});
        // Run rather than RunOk, because the cases with a refused line end with a failure code
        // though their other lines are added.
        const ToolRun run = Run({"hosts", "import", db_, Write("hosts", c.content)});
        const std::string expected = "encoding: " + c.encoding + "\n" + c.report;
        // Compares only the start of the output, so the summary line that follows does not have to
        // be spelled out in each case.
        EXPECT_EQ(run.out.substr(0, expected.size()), expected);
        EXPECT_EQ(Export(), c.exported);
    }
}

// A name added by an earlier line of the same import is named by that line.
TEST_F(ImportFiles, ANameAddedEarlierInTheImportIsNamedByItsLine) {
    // This record is in the list before the import starts, so the warning about "files" has to
    // name a list position, not a line of the import.
    RunOk({"hosts", "add", db_, "10.0.0.1", "files"});
    // "MAIL" differs from "mail" in case only and must still be found. RunOk also shows that the
    // warnings neither stop the entry nor make the command fail.
    const std::string out =
        RunOk({"hosts", "import", db_, Write("hosts", "10.0.0.2 mail\n\n10.0.0.3 MAIL files\n")});
    EXPECT_EQ(out,
              "encoding: UTF-8 without a byte-order mark\n"
              "line 1: 10.0.0.2 added\n"
              "line 2: blank\n"
              "line 3: 10.0.0.3 added (warning: the name \"MAIL\" is in the list under 10.0.0.2 "
              "already (added by line 1 of this import)) (warning: the name \"files\" is in the "
              "list under 10.0.0.1 already (position " +
                  std::to_string(HostAt(0)) +
                  "))\n"
                  "2 added, 0 in the list already, 0 duplicates, 0 refused, 0 comments, 1 blank "
                  "line, 0 disabled entries\n");
}

// The entries of a list that "-return" filled from a PC's own lines, as it appends them.
void AppendReturned(ToolContext& context, const std::string& db,
                    const std::vector<std::string>& pcLines) {
    ToolDatabase database(context, db, OpenPurpose::Write);
    database.BeginWriting();
    HostList column = RequireHostList(database);
    std::vector<HostEntry> entries;
    // Uses the program's own line reader and not ReadImportLine, so none of the import's checks
    // stand between a PC's line and the list. The kind is not looked at: the lines passed here
    // must be entries.
    for (const std::string& line : pcLines) entries.push_back(ReadHostLine(line).entry);
    // The list is found and the lines are read before this call, so that the append alone falls
    // between BeginChanges and the check for errors.
    database.BeginChanges();
    AppendHostRecords(database.Ark(), column, entries, kFlagsReturnedHost);
    database.RequireNoErrors("returning");
}

// Fills one list with entries that are hard to write out, exports it in every form, imports each
// export into an empty database and compares the two lists as hosts files.
TEST_F(ImportFiles, EveryExportComesBackAsTheSameEntriesInTheSameOrder) {
    // The comment holds what CSV and JSON must quote (a comma and double quotes), letters outside
    // ASCII, and the byte 81, to which Windows-1252 assigns no character.
    RunOk({"hosts", "add", db_, "10.0.0.1", "alpha", "alpha.example", "--alias", "al", "--alias",
           "a1.example", "--comment", "file server, \"main\" \xe6\xf8\xe5 \x80 \x81"});
    // An empty host name with a full name must keep its empty field. The comment "=1+2" is one
    // that a spreadsheet would run as a formula.
    RunOk({"hosts", "add", db_, "10.0.0.2", "", "beta.example", "--comment", "=1+2"});
    // A comment that itself begins with "'" must keep it, though the CSV reader drops the "'" that
    // the export puts in front of a formula.
    RunOk({"hosts", "add", db_, "10.0.0.3", "gamma", "--alias", "g", "--comment", "'quoted"});
    RunOk({"hosts", "add", db_, "10.0.0.4", "delta", "--comment", "-x, +y @z |w \x9d"});
    std::ostringstream out;
    std::ostringstream err;
    ToolLog log(err, false);
    // AppendReturned works below the command line, so the context that RunPdbTool would build is
    // put together by hand from the fixture's parts.
    ToolContext context{platform_, settings_, log, out, err, lockWait_, ""};
    AppendReturned(context, db_,
                   {"10.0.0.8  alpha8   beta8 gamma8.example  # desk", "10.0.0.9\tpc9 pc9b",
                    "10.0.0.10 ten.example # \xe6"});
    // Checks the returned records before any export. HostAt counts from 0: the four added hosts
    // are 0 to 3, the returned ones 4 to 6. In the first of them the dotted name gamma8.example
    // has moved ahead of beta8.
    const std::string listed = RunOk({"hosts", "list", db_});
    EXPECT_EQ(listed.substr(listed.find("\t10.0.0.8")),
              "\t10.0.0.8\talpha8\tgamma8.example beta8\t# desk\n" + std::to_string(HostAt(5)) +
                  "\t10.0.0.9\tpc9\tpc9b\n" + std::to_string(HostAt(6)) +
                  "\t10.0.0.10\t\tten.example\t# \xe6\n");
    // Taken while `db_` still names the filled database; the loop below points `db_` elsewhere.
    const std::string expected = Export();
    const std::string original = db_;
    struct Form {
        std::vector<std::string> list;
        std::string import;
    };
    // The options for the export, and the format the import is told. CSV and JSON have no second
    // form with "--encoding", as they are written in UTF-8 without it.
    const std::vector<Form> forms = {
        {{"--format", "hosts"}, "hosts"}, {{"--format", "hosts", "--encoding", "utf-8"}, "hosts"},
        {{"--format", "tsv"}, "tsv"},     {{"--format", "tsv", "--encoding", "utf-8"}, "tsv"},
        {{"--format", "csv"}, "csv"},     {{"--format", "json"}, "json"},
    };
    int n = 0;
    for (const Form& form : forms) {
        SCOPED_TRACE(form.list[1] + (form.list.size() > 2 ? " utf-8" : ""));
        // The pass before left `db_` at its own "back" database, so the export has to be pointed
        // at the filled one again.
        db_ = original;
        std::vector<std::string> list = {"hosts", "list", db_};
        list.insert(list.end(), form.list.begin(), form.list.end());
        const std::string file = Write("export" + std::to_string(++n), RunOk(list));
        db_ = root_.Path("back" + std::to_string(n) + ".pdb");
        RunOk({"init", db_});
        const std::string report = RunOk({"hosts", "import", db_, file, "--format", form.import});
        // Seven are the four added hosts and the three returned ones. The rest of the summary is
        // left open, since a CSV file also counts a heading.
        EXPECT_THAT(report, HasSubstr("7 added, 0 in the list already, 0 duplicates, 0 refused"));
        // Whatever the form, the result is judged by the same hosts-file text, which shows order,
        // names, aliases and comments alike.
        EXPECT_EQ(Export(), expected);
    }
}

TEST_F(ImportFiles, ExportsInUtf8AndTheWindows1252Ones) {
    // The bytes 81, 8D, 8F, 90 and 9D have no character assigned in Windows-1252. They must still
    // come through an export.
    RunOk(
        {"hosts", "add", db_, "10.0.0.1", "a", "--comment", "\xe5 \x80 \x81 \x8d \x8f \x90 \x9d"});
    const std::string at = std::to_string(HostAt(0));
    EXPECT_EQ(RunOk({"hosts", "list", db_}),
              at + "\t10.0.0.1\ta\t\t# \xe5 \x80 \x81 \x8d \x8f \x90 \x9d\n");
    // Each unassigned byte becomes the control character of the same number: 81 is U+0081, in
    // UTF-8 C2 81. The euro sign goes from 80 to E2 82 AC.
    const std::string utf8 = "\xc3\xa5 \xe2\x82\xac \xc2\x81 \xc2\x8d \xc2\x8f \xc2\x90 \xc2\x9d";
    EXPECT_EQ(RunOk({"hosts", "list", db_, "--encoding", "utf-8"}),
              at + "\t10.0.0.1\ta\t\t# " + utf8 + "\n");
    EXPECT_EQ(RunOk({"hosts", "list", db_, "--format", "hosts", "--encoding", "utf-8"}),
              "10.0.0.1\ta\t\t# " + utf8 + "\r\n");
    // The CSV export is UTF-8 unasked and starts with a byte-order mark. The empty full name shows
    // as two commas in a row.
    EXPECT_EQ(RunOk({"hosts", "list", db_, "--format", "csv"}),
              "\xef\xbb\xbfposition,address,hostname,fullname,comment\n" + at + ",10.0.0.1,a,," +
                  utf8 + "\n");
    EXPECT_THAT(RunOk({"hosts", "list", db_, "--format", "json"}),
                HasSubstr("\"comment\": \"" + utf8 + "\""));
}

TEST_F(ImportFiles, ACsvOrJsonFileThatIsNoExportSaysWhy) {
    const ToolRun csv = Run({"hosts", "import", db_,
                             Write("a.csv",
                                   "position,address,hostname,fullname,comment\n"
                                   "1,10.0.0.1,a\n2,10.0.0.2,\"b,,\n3,10.0.0.3,c,,\n"),
                             "--format", "csv"});
    // One refused line is enough for exit code 1, even when another line was added.
    EXPECT_EQ(csv.code, 1);
    EXPECT_EQ(csv.out,
              "encoding: UTF-8 without a byte-order mark\n"
              "line 1: heading\n"
              "line 2: refused: the line has 3 fields; a record has 5 (position,address,hostname,"
              "fullname,comment)\n"
              "line 3: refused: a quote is not closed\n"
              "line 4: 10.0.0.3 added\n"
              "1 added, 0 in the list already, 0 duplicates, 2 refused, 0 comments, 0 blank "
              "lines, 0 disabled entries, 1 heading\n");
    // The file itself is plain ASCII: U+0142 appears only once the JSON escape is read, so the
    // check has to be made on the parsed field. The report then names the field and counts within
    // it.
    const ToolRun json = Run({"hosts", "import", db_,
                              Write("a.json",
                                    "[{\"address\": \"10.0.0.4\", \"hostname\": \"d\", "
                                    "\"fullname\": \"\", \"comment\": \"\\u0142\"}, 5]"),
                              "--format", "json"});
    EXPECT_EQ(json.code, 1);
    EXPECT_EQ(json.out,
              "encoding: UTF-8 without a byte-order mark\n"
              "record 1: refused: the character U+0142 at \"comment\" character 1 is not in "
              "Windows-1252, the database's encoding\n"
              "record 2: refused: the record is no object\n"
              "0 added, 0 in the list already, 0 duplicates, 2 refused, 0 comments, 0 blank "
              "lines, 0 disabled entries\n");
    // The object is never closed, so the text does not parse. The whole file is turned down, with
    // the reason on the error stream rather than in a report by record.
    const ToolRun notJson =
        Run({"hosts", "import", db_, Write("b.json", "{\"a\": 1"), "--format", "json"});
    EXPECT_EQ(notJson.code, 1);
    EXPECT_THAT(notJson.err, HasSubstr("is no JSON array of host records"));
}

}  // namespace
}  // namespace ferrolin
