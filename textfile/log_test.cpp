/*
 * Tests how a message becomes a stamped line in the log file, which lines raise the error and
 * warning counters, and what becomes of lines that come before the file name is known or cannot be
 * written. The fixture's Log writes through a file system that can be told to fail, takes its time
 * from a settable clock and shows its boxes to a recorder, so file bytes, counters and boxes can
 * be compared. The order of SetLogEnabled, SetLogFileName and LogMessage decides whether a line is
 * written, held or dropped. The system clock's text is unknown beforehand, so a small parser,
 * itself tested first, checks its form.
 */
#include "textfile/log.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp1252.h"
#include "platform/fakes/fixed_clock.h"
#include "textfile/testing/textfile_fixture.h"

namespace ferrolin {
namespace {

using Box = RecordingUserInterface::Box;

// A fresh Log has logging off and no file name; a test that wants lines in the file calls Enable
// or sets both itself.
class LogTest : public TextFileFixture {
protected:
    // Declared before `log`, which keeps a reference to it. It hides the fixture's clock(), the
    // system's clock, which the last test uses.
    FixedClock clock;
    Log log{fs(), clock, ui};
    std::string name = Folder() + "ferrolin.log";

    // Logging goes on before the name is set because SetLogFileName discards held lines when
    // logging is off. Nothing is held here, but tests that hold lines depend on that order.
    void Enable() {
        log.SetLogEnabled(true);
        log.SetLogFileName(name);
    }
};

// LogMessage returns before both the append and the counting when logging is off, so even lines
// with a counted prefix leave the counters at 0.
TEST_F(LogTest, DisabledLogWritesAndCountsNothing) {
    log.SetLogFileName(name);
    for (const char* message : {"FEIL: kan ikke slette filen x", "ERROR: y", "ADVARSEL: z", "ok"}) {
        log.LogMessage(message);
    }
    EXPECT_FALSE(fs().FileExists(name));
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_EQ(log.WarningCount(), 0);
}

TEST_F(LogTest, EachLineIsTheDateTimeABlankAndTheMessage) {
    Enable();
    log.LogMessage("START: ferrolin");
    // An empty message still gets its stamp and the blank, so the line ends in a blank before the
    // line break.
    log.LogMessage("");
    // The clock is read at each LogMessage, so the new text shows from the next line on.
    clock.text = "23.12.2026 00:00:01";
    log.LogMessage(std::string("Å være eller ikke"_cp));
    EXPECT_EQ(ReadAll(name), std::string("22.12.2026 01:49:34 START: ferrolin\r\n"
                                         "22.12.2026 01:49:34 \r\n"
                                         "23.12.2026 00:00:01 Å være eller ikke\r\n"_cp));
    EXPECT_TRUE(ui.boxes.empty());
}

// "PELAPI: ERROR 5" raises neither counter, although ClassOfLine gives it a class of its own and
// LogMessage would send it to an event log as an error.
TEST_F(LogTest, ErrorAndWarningPrefixesAreComparedExactly) {
    Enable();
    const struct {
        const char* message;
        int errors;
        int warnings;
    } cases[] = {
        {"FEIL: kan ikke slette filen C:\\x.tmp", 1, 0},
        {"feil: kan ikke slette filen C:\\x.tmp", 0, 0},
        {" FEIL: kan ikke slette filen C:\\x.tmp", 0, 0},
        {"FEIL kan ikke slette filen C:\\x.tmp", 0, 0},
        {"FEIL:", 1, 0},
        {"FEIL", 0, 0},
        {"ERROR: open", 1, 0},
        {"Error: open", 0, 0},
        {"ERRORS: open", 0, 0},
        {"ADVARSEL: full disk", 0, 1},
        {"ADVARSEL full disk", 0, 0},
        {"WARNING: slow", 0, 1},
        {"warning: slow", 0, 0},
        {"PELAPI: ERROR 5", 0, 0},
        {"", 0, 0},
    };
    // One log serves all the cases and its counters keep growing, so each case is judged by the
    // difference it makes.
    for (const auto& c : cases) {
        const int errors = log.ErrorCount();
        const int warnings = log.WarningCount();
        log.LogMessage(c.message);
        EXPECT_EQ(log.ErrorCount() - errors, c.errors) << c.message;
        EXPECT_EQ(log.WarningCount() - warnings, c.warnings) << c.message;
    }
}

// Error and Warning write what the callers used to type out whole, byte for byte, and count it.
TEST_F(LogTest, ErrorAndWarningWriteThePrefixedLineAndCountIt) {
    Enable();
    const struct {
        bool error;
        std::string text;
        std::string line;
    } cases[] = {
        {true, "[mkdirsafe:183] kan ikke opprette mappen C:\\x",
         "FEIL: [mkdirsafe:183] kan ikke opprette mappen C:\\x"},
        {true, "kan ikke slette filen C:\\t\\a.tmp", "FEIL: kan ikke slette filen C:\\t\\a.tmp"},
        {true, std::string("Fikk ikke skrivelåsen på databasen h.pdb"_cp),
         std::string("FEIL: Fikk ikke skrivelåsen på databasen h.pdb"_cp)},
        {true, "ADVARSEL: x", "FEIL: ADVARSEL: x"},
        {true, "", "FEIL: "},
        {false, "Databasefilen x.pdb finnes ikke. Standarddatabasen brukes.",
         "ADVARSEL: Databasefilen x.pdb finnes ikke. Standarddatabasen brukes."},
        {false, std::string("Vertsposten på posisjon 264 i h.pdb er ikke brukt: x"_cp),
         std::string("ADVARSEL: Vertsposten på posisjon 264 i h.pdb er ikke brukt: x"_cp)},
        {false, "FEIL: x", "ADVARSEL: FEIL: x"},
        {false, "", "ADVARSEL: "},
    };
    // Grows by one stamped line per case; the file is compared once after the loop, which also
    // proves the order and that nothing else was written.
    std::string expected;
    for (const auto& c : cases) {
        const int errors = log.ErrorCount();
        const int warnings = log.WarningCount();
        if (c.error) {
            log.Error(c.text);
        } else {
            log.Warning(c.text);
        }
        expected += "22.12.2026 01:49:34 " + c.line + "\r\n";
        EXPECT_EQ(log.ErrorCount() - errors, c.error ? 1 : 0) << c.line;
        EXPECT_EQ(log.WarningCount() - warnings, c.error ? 0 : 1) << c.line;
    }
    EXPECT_EQ(ReadAll(name), expected);
    // Logging off: nothing written, nothing counted, as for any line.
    log.SetLogEnabled(false);
    const int errors = log.ErrorCount();
    const int warnings = log.WarningCount();
    log.Error("x");
    log.Warning("y");
    EXPECT_EQ(ReadAll(name), expected);
    EXPECT_EQ(log.ErrorCount(), errors);
    EXPECT_EQ(log.WarningCount(), warnings);
}

// The one rule by which the log and pdbtool's log class a line: by how it begins, exactly.
TEST(ClassOfLine, ByTheLinesBeginningOnly) {
    const struct {
        const char* line;
        LineClass lineClass;
    } cases[] = {
        {"FEIL: kan ikke slette filen x", LineClass::Error},
        {"FEIL:", LineClass::Error},
        {"ERROR: open", LineClass::Error},
        {"ADVARSEL: Listen \"Hosts\" i h.pdb er tom.", LineClass::Warning},
        {"WARNING: slow", LineClass::Warning},
        {"PELAPI: ERROR 5 Ikke tilgang", LineClass::EngineError},
        // The words later in a line, or nearly the words, class nothing.
        {"Oppretter mappen C:\\FEIL: x", LineClass::Detail},
        {"Sletter ADVARSEL: x", LineClass::Detail},
        {"PELAPI: retry opening file ERROR:32 Sharing violation", LineClass::Detail},
        {"RESULTAT: WARNING: ERROR: FEIL: ADVARSEL:", LineClass::Detail},
        {" FEIL: x", LineClass::Detail},
        {"feil: x", LineClass::Detail},
        {"FEIL x", LineClass::Detail},
        {"ADVARSEL x", LineClass::Detail},
        {"Warning: x", LineClass::Detail},
        {"ERRORS: x", LineClass::Detail},
        {"PELAPI: error 5", LineClass::Detail},
        {"", LineClass::Detail},
    };
    for (const auto& c : cases) EXPECT_EQ(ClassOfLine(c.line), c.lineClass) << c.line;
}

// The folder "gone" does not exist, so the create fails with code 3 and the close of the unopened
// file fails too: two boxes a line, four for two lines. LogMessage counts after the append
// whatever its result.
TEST_F(LogTest, LineThatCannotBeWrittenShowsTwoBoxesAndIsStillCounted) {
    log.SetLogEnabled(true);
    const std::string badName = Folder() + "gone\\ferrolin.log";
    log.SetLogFileName(badName);
    log.LogMessage("FEIL: noe gikk galt");
    log.LogMessage("ADVARSEL: og mer");
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_EQ(log.WarningCount(), 1);
    // Stops the test here if boxes are missing, since the lines below index up to 3.
    ASSERT_EQ(ui.boxes.size(), 4u);
    EXPECT_EQ(ui.boxes[0].text, "Feil under oppretting av ny fil: " + badName + "  (3)");
    EXPECT_EQ(ui.boxes[1].text, "Feil under lukking av fil");
    EXPECT_EQ(ui.boxes[2], ui.boxes[0]);
    EXPECT_EQ(ui.boxes[3], ui.boxes[1]);
}

// ClearLog does not ask whether logging is on. It resets the error counter alone, so the three
// warnings remain.
TEST_F(LogTest, ClearLogLeavesOneLineEvenWithLoggingOff) {
    WriteAll(name, "old line 1\r\nold line 2\r\n");
    log.SetLogFileName(name);
    log.SetLogEnabled(true);
    for (int i = 0; i < 3; ++i) log.LogMessage("WARNING: disk almost full");
    log.SetLogEnabled(false);
    for (int i = 0; i < 7; ++i) log.CountError();
    EXPECT_EQ(log.ClearLog(), kErrorSuccess);
    EXPECT_EQ(ReadAll(name),
              std::string("22.12.2026 01:49:34 LOGGFIL TØMT (TextFile.ClearLog).\r\n"_cp));
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_EQ(log.WarningCount(), 3);
    EXPECT_TRUE(ui.boxes.empty());
}

// After the failed create, the write and the close both give kErrorFileNotOpen, and ClearLog
// returns before it resets the counter. The 2 also shows that CountError counts with logging off.
TEST_F(LogTest, ClearLogReportsAFailedCreateAndKeepsTheErrorCount) {
    const std::string badName = Folder() + "gone\\ferrolin.log";
    log.SetLogFileName(badName);
    for (int i = 0; i < 2; ++i) log.CountError();
    EXPECT_EQ(log.ClearLog(), kErrorFileNotOpen);
    EXPECT_EQ(log.ErrorCount(), 2);
    // The create's box only: the close failure goes to the caller instead.
    EXPECT_EQ(
        ui.boxes,
        (std::vector<Box>{{"FEIL", "Feil under oppretting av ny fil: " + badName + "  (3)"}}));
}

// ClearLog prefers the close's code and falls back on the write's, so the full disk is reported
// whichever of the two meets it. It closes the file directly, not through CloseTextFile, hence no
// box.
TEST_F(LogTest, ClearLogReportsAFailedCloseWithoutABox) {
    log.SetLogFileName(name);
    for (int i = 0; i < 2; ++i) log.CountError();
    faults().FailWrite(1, kErrorDiskFull);
    EXPECT_EQ(log.ClearLog(), kErrorDiskFull);
    EXPECT_EQ(log.ErrorCount(), 2);
    EXPECT_TRUE(ui.boxes.empty());
}

// A held line is stored complete with its stamp, so the first keeps 01:49:34 although it reaches
// the file after the clock has moved on.
TEST_F(LogTest, LinesBeforeTheFileNameAreWrittenOnceItIsKnown) {
    log.SetLogEnabled(true);
    log.LogMessage("FEIL: tidlig");
    clock.text = "22.12.2026 01:49:35";
    log.LogMessage("tidlig 2");
    EXPECT_EQ(log.ErrorCount(), 1);  // counted when logged
    EXPECT_TRUE(ui.boxes.empty());
    log.SetLogFileName("");  // still no name: still held
    EXPECT_TRUE(ui.boxes.empty());

    log.SetLogFileName(name);
    EXPECT_EQ(log.LogFileName(), name);
    log.LogMessage("etter");
    // Held lines are written once only.
    log.SetLogFileName(name);
    EXPECT_EQ(ReadAll(name),
              "22.12.2026 01:49:34 FEIL: tidlig\r\n"
              "22.12.2026 01:49:35 tidlig 2\r\n"
              "22.12.2026 01:49:35 etter\r\n");
    EXPECT_TRUE(ui.boxes.empty());
}

// Setting a name with logging off empties the held lines without writing them. Switching logging
// on and setting the name again therefore brings nothing back and creates no file.
TEST_F(LogTest, LinesBeforeTheFileNameAreDroppedWhenLoggingWasSwitchedOff) {
    log.SetLogEnabled(true);
    log.LogMessage("tidlig");
    log.SetLogEnabled(false);
    log.SetLogFileName(name);
    log.SetLogEnabled(true);
    log.SetLogFileName(name);
    EXPECT_FALSE(fs().FileExists(name));
    log.LogMessage("etter");
    EXPECT_EQ(ReadAll(name), "22.12.2026 01:49:34 etter\r\n");
}

// SetLogFileName stops at the first line that fails, so five held lines give 2 boxes instead of
// 10.
TEST_F(LogTest, HeldLinesThatCannotBeWrittenCostOneFailureOnly) {
    log.SetLogEnabled(true);
    for (int i = 0; i < 5; ++i) log.LogMessage("tidlig");
    log.SetLogFileName(Folder() + "gone\\ferrolin.log");
    EXPECT_EQ(ui.boxes.size(), 2u);
}

// Reads what `text` starts with and drops it from `text`.
bool TakeDigits(std::string_view& text, std::size_t least, std::size_t most) {
    // Takes up to `most` digits and leaves the rest: from "12345.1.1" it takes 1234, and the 5
    // then fails as a separator. With fewer than `least`, `text` stays as it was. The cast is
    // needed because isdigit is undefined for negative char values, which Windows-1252 letters can
    // have.
    std::size_t n = 0;
    while (n < most && n < text.size() && std::isdigit(static_cast<unsigned char>(text[n]))) ++n;
    if (n < least) return false;
    text.remove_prefix(n);
    return true;
}
// Takes one character or leaves `text` alone, so callers may ignore the result where the character
// is optional.
bool TakeOneOf(std::string_view& text, std::string_view characters) {
    if (text.empty() || characters.find(text.front()) == std::string_view::npos) return false;
    text.remove_prefix(1);
    return true;
}

// A date and a time in one of the user's formats: 1-4 digits, a separator, 1-2 digits, a
// separator, 1-4 digits, an optional dot, a blank, then hours and minutes, optional seconds and
// an optional AM/PM mark ("a.m.", "PM").
bool IsDateTime(std::string_view text) {
    // The steps run left to right, each starting where the one before stopped. A failure midway
    // leaves `text` partly used, so the function must give up at once.
    const bool date = TakeDigits(text, 1, 4) && TakeOneOf(text, "./-") && TakeDigits(text, 1, 2) &&
                      TakeOneOf(text, "./-") && TakeDigits(text, 1, 4);
    if (!date) return false;
    TakeOneOf(text, ".");
    if (!TakeOneOf(text, " ") || !TakeDigits(text, 1, 2) || !TakeOneOf(text, ":.") ||
        !TakeDigits(text, 2, 2)) {
        return false;
    }
    // Tried on a copy, so that half a match takes nothing: for "01:49:3" the text keeps ":3" and
    // the last check rejects it.
    std::string_view seconds = text;
    if (TakeOneOf(seconds, ":.") && TakeDigits(seconds, 2, 2)) text = seconds;
    // Also a copy: a blank with no AM/PM mark behind it stays in `text` and is rejected, while an
    // A or P without its M, as in "PX", fails at once.
    std::string_view mark = text;
    TakeOneOf(mark, " ");
    if (TakeOneOf(mark, "AaPp")) {
        TakeOneOf(mark, ".");
        if (!TakeOneOf(mark, "Mm")) return false;
        TakeOneOf(mark, ".");
        text = mark;
    }
    return text.empty();
}

TEST(LogDateTime, TheUsersFormatsAreRecognisedAndNothingElse) {
    for (const char* text : {"22.12.2026 01:49:34", "2026-12-22 1:49", "12/22/2026 1:49:34 PM",
                             "22.12.26. 01.49.34", "1/2/3 4:05 a.m.", "22.12.2026 01:49 pm"}) {
        EXPECT_TRUE(IsDateTime(text)) << text;
    }
    for (const char* text : {"", "22.12.2026", "22.12.2026 01:4", "22.12.2026  01:49",
                             "22122026 01:49", "22.12.2026 01:49:3", "22.12.2026 01:49 PX",
                             "22.12.2026 01:49x", "12345.1.1 01:49", "22.123.2026 01:49"}) {
        EXPECT_FALSE(IsDateTime(text)) << text;
    }
}

// The date-time text of the system's clock: the date, one blank, the time (the user's formats).
TEST_F(TextFileFixture, LogLinesCarryTheSystemDateTime) {
    // Uses the fixture's system clock instead of a fixed one. ClearLog wipes the START line, so
    // the file holds the cleared line and then the stamp of an empty message.
    Log log(fs(), clock(), ui);
    const std::string name = Folder() + "real.log";
    log.SetLogEnabled(true);
    log.SetLogFileName(name);
    log.LogMessage("START: ferrolin");
    ASSERT_EQ(log.ClearLog(), kErrorSuccess);
    log.LogMessage("");

    const std::string text = ReadAll(name);
    const std::string_view cleared = " LOGGFIL TØMT (TextFile.ClearLog).\r\n"_cp;
    // When no line break is found, npos + 2 wraps round to 1; the assertion below compares with
    // the same wrapped value.
    const std::size_t firstEnd = text.find("\r\n") + 2;
    ASSERT_NE(firstEnd, std::string::npos + 2);
    const std::string first = text.substr(0, firstEnd);
    const std::string second = text.substr(firstEnd);
    // Without this, the unsigned subtraction below would wrap round for a line shorter than the
    // fixed text.
    ASSERT_GT(first.size(), cleared.size());
    EXPECT_EQ(first.substr(first.size() - cleared.size()), cleared);
    EXPECT_TRUE(IsDateTime(first.substr(0, first.size() - cleared.size()))) << first;
    // An empty message leaves a blank, CR and LF after the stamp: the 3 characters cut off below.
    ASSERT_GT(second.size(), 3u);
    EXPECT_EQ(second.substr(second.size() - 3), " \r\n");
    EXPECT_TRUE(IsDateTime(second.substr(0, second.size() - 3))) << second;
}

}  // namespace
}  // namespace ferrolin
