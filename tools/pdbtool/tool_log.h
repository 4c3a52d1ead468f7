// The engine's log as the companion tool keeps it: nothing goes to a file. The engine's own lines
// (in Norwegian, as the program writes them) go to standard error only with --verbose, every
// line then; otherwise each failure the engine reports goes there in English, with its number,
// the file and the task, and English errors and warnings as they come.
#pragma once

#include <ostream>
#include <string>

#include "textfile/logger.h"

namespace ferrolin {

class ToolLog final : public Logger {
public:
    // Logging is always on, so the engine counts and reports its failures.
    ToolLog(std::ostream& err, bool verbose);

    void LogMessage(const std::string& message) override;

private:
    std::ostream& err_;
};

// "the database engine reported: Access is denied (error 5) on c:\x.pdb, task "opening file", code
// position 6" for the engine's line "PELAPI: ERROR 5 Ikke tilgang til fil/mappe FILENAME:c:\x.pdb
// TASK:opening file CODE POSITION:6"; empty for any other line.
std::string EnglishEngineReport(const std::string& line);

}  // namespace ferrolin
