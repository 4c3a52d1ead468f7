// Clean-up of temporary folders at start-up: the maker's own "tmp" folder and, on request, the
// Windows temporary folders and the printer spool folder. An emptied folder stays; everything in
// it goes. Guards on the folder names keep the deletion away from folders that do not look like
// temporary ones. Nothing stops the clean-up: each failed deletion is logged ("FEIL: ...", an
// error) and the walk goes on. Symbolic links and junctions are never followed: the link is
// removed, what it leads to is left alone.
#pragma once

#include <string>

#include "env/system_info.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/user_interface.h"
#include "textfile/logger.h"

namespace ferrolin {

// What the clean-up works with; the caller owns all of it.
struct CleanupServices {
    FileSystem& fileSystem;
    UserInterface& ui;  // the busy cursor while a folder is walked
    Logger& log;        // Verbose adds a line for every file and folder
};

// The start-up clean-up. Logs "Sletter midlertidige filer opprettet av Tarvolen programmer", then
// empties `makerTmpFolder` (the start-up passes Folders::tarvolenpath("tmp"), which creates it)
// when it is longer than 3 characters and holds "TMP" in any case. With `includeSystem` (the
// setting DeleteSystemTemporaryFiles) it also empties, when %TEMP% with a backslash added is longer
// than 3 characters and holds "TEMP", that folder and then %WINDIR%\temp\ ("Sletter midlertidige
// filer i Windows"), and the printer spool folder of the registry when it holds "SPOOL" ("Sletter
// skriverkøer"). Case follows the Windows-1252 rules.
void CleanTemporaryFiles(const CleanupServices& services, SystemInfo& systemInfo, Process& process,
                         const std::string& makerTmpFolder, bool includeSystem);

// Deletes everything inside the folder `path` (a backslash is added when missing), but only when
// that path is at least 7 characters long and names an existing folder; the folder itself stays.
void EmptyFolder(const CleanupServices& services, const std::string& path);

// Deletes the contents of `folder` (ending in a backslash), sub-folders depth first, and then the
// folder itself unless it is `topFolder` (compared as text). Read-only files lose their attributes
// first. A link is removed itself and never entered. Each level shows the busy cursor while it
// runs and the normal one when it is done.
void DeleteTree(const CleanupServices& services, const std::string& folder,
                const std::string& topFolder);

}  // namespace ferrolin
