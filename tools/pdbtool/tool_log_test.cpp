// pdbtool's log counts a line as the program's log does, and shows a user what each kind of line
// means: English lines as they are, the engine's failure reports in English, other errors and
// warnings of the engine's as it wrote them; nothing else without --verbose.
#include "tools/pdbtool/tool_log.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace ferrolin {
namespace {

TEST(ToolLog, CountsAndShowsEachLineByHowItBegins) {
    const struct {
        std::string line;
        int errors;
        int warnings;
        std::string shown;  // without --verbose
    } cases[] = {
        {"ERROR: cannot read x", 1, 0, "ERROR: cannot read x\n"},
        {"WARNING: slow", 0, 1, "WARNING: slow\n"},
        {"FEIL: kan ikke slette filen x", 1, 0,
         "pdbtool: the database engine reported: FEIL: kan ikke slette filen x\n"},
        {"ADVARSEL: Databasen h.pdb er tom", 0, 1,
         "pdbtool: the database engine reported: ADVARSEL: Databasen h.pdb er tom\n"},
        {"FEIL:", 1, 0, "pdbtool: the database engine reported: FEIL:\n"},
        // Counted by the engine itself.
        {"PELAPI: ERROR 13 Feil i data FILENAME:c:\\h.pdb TASK:reading CODE POSITION:10", 0, 0,
         "pdbtool: the database engine reported: The data is invalid (error 13) on c:\\h.pdb, "
         "task \"reading\", code position 10\n"},
        // The words later in a line class nothing.
        {"PELAPI: retry opening file ERROR:32 Sharing violation", 0, 0, ""},
        {"Oppretter mappen C:\\FEIL: x", 0, 0, ""},
        {"Sletter ADVARSEL: x WARNING: y", 0, 0, ""},
        {" FEIL: x", 0, 0, ""},
        {"feil: x", 0, 0, ""},
        {"Warning: x", 0, 0, ""},
    };
    for (const auto& c : cases) {
        std::ostringstream quiet;
        std::ostringstream verbose;
        ToolLog quietLog(quiet, false);
        ToolLog verboseLog(verbose, true);
        quietLog.LogMessage(c.line);
        verboseLog.LogMessage(c.line);
        EXPECT_EQ(quietLog.ErrorCount(), c.errors) << c.line;
        EXPECT_EQ(quietLog.WarningCount(), c.warnings) << c.line;
        EXPECT_EQ(verboseLog.ErrorCount(), c.errors) << c.line;
        EXPECT_EQ(verboseLog.WarningCount(), c.warnings) << c.line;
        EXPECT_EQ(quiet.str(), c.shown) << c.line;
        EXPECT_EQ(verbose.str(), c.line + "\n") << c.line;
    }
}

}  // namespace
}  // namespace ferrolin
