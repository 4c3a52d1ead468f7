// The folder registry: every folder the maker's programs use has a short name ("log", "tmp",
// "data\pelmoran"), resolved through the entry "<name>_folder" of section FOLDERS of the settings,
// else to its default below the base folder %APPDATA%\Tarvolen\. Missing folders below the base
// folder are created on the way, and each answer is written back to the settings file, so that
// every program on the PC agrees. Also the standard folder tree and the log file's name.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "env/settings.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "textfile/logger.h"

namespace ferrolin {

inline constexpr std::string_view kFoldersSection = "FOLDERS";

// The installation tree below the base folder, parents before their children.
inline constexpr std::array<std::string_view, 24> kInstallTreeFolders = {
    "archive",
    "backup",
    "data",
    "data\\pelmoran",
    "data\\rundal",
    "data\\gx4",
    "data\\docs",
    "data\\wob",
    "etc",
    "export",
    "export\\xml",
    "export\\pdf",
    "export\\csv",
    "export\\html",
    "export\\html\\varer",
    "import",
    "images",
    "spool",
    "tmp",
    "xml",
    "log",
    "maler",
    "maler\\docs",
    "maler\\gx4",
};

// Works on the program's one settings object; every argument must outlive it.
class Folders final {
public:
    Folders(FileSystem& fs, Process& process, Settings& settings, Logger& log);

    // The variable APPDATA (unset counts as empty) followed by "\Tarvolen\".
    std::string BaseFolder();

    // The path of the folder `name`, always with a trailing backslash; the base folder for an
    // empty name (and then nothing else happens). Otherwise the entry, or the default path below
    // the base folder when there is none; a missing folder is created with the folders above it
    // (and logged) when it lies inside the base folder, never elsewhere and never for "bin". The
    // entry is stored again and the settings file saved unless it is read-only; a failed save is
    // logged as one "FEIL:" line. The path is returned whether or not it exists.
    std::string tarvolenpath(const std::string& name);

    // Stores the entry of `name` in memory, with a trailing backslash added to a non-empty path.
    void SetFolder(const std::string& name, const std::string& path);

    // Creates the one folder `path` (its parent must exist) and logs the outcome: "Oppretter
    // mappen <path>", or "FEIL: [mkdirsafe:<Windows error number>] kan ikke opprette mappen
    // <path>", 183 for a folder that exists already.
    void mkdirsafe(const std::string& path);

    // Registers "bin" and "doc" (beside "bin"; not created), creates the base folder when missing
    // and then each folder of kInstallTreeFolders with mkdirsafe, registering each. The entries
    // stay in memory: the next tarvolenpath or the shutdown saves them.
    void CreateInstallTree();

    // The log folder: "log" resolved; when that folder does not exist, the entry is set for good
    // to the default below the base folder and that folder created.
    std::string LogFolder();

    // Sets the entry "bin" to the folder of the running program and returns it resolved.
    std::string BinFolder();

    // The log file's full path: the program file's name with the extension ".log", in LogFolder.
    // The start-up gives it to the log.
    std::string MakeLogFileName();

private:
    // True when `path` lies inside the base folder, compared as full paths, case distinct.
    bool InsideBaseFolder(const std::string& path);
    void SaveSettings();

    FileSystem& fs_;
    Process& process_;
    Settings& settings_;
    Logger& log_;
};

}  // namespace ferrolin
