// Where the settings file is: TARVOLEN.INI in the working folder when there is one, else in the
// folder "etc" of the maker's folder in the user's application-data area.
#pragma once

#include <string>

#include "platform/file_system.h"
#include "platform/process.h"

namespace ferrolin {

struct SettingsLocation {
    std::string fileName;  // full path of TARVOLEN.INI
    std::string folder;    // its folder, with a trailing backslash
};

// The default settings folder: the variable APPDATA (unset counts as empty) and "\Tarvolen\etc\".
std::string DefaultSettingsFolder(Process& process);

// Finds the settings file. The working folder's TARVOLEN.INI when that file exists; otherwise the
// file in DefaultSettingsFolder, which is created with every missing folder above it when it does
// not exist (a failure to create it is not reported: the file then cannot be saved). The file
// itself is neither read nor created.
SettingsLocation LocateSettingsFile(FileSystem& fs, Process& process);

}  // namespace ferrolin
