/*
 * Picks the settings file's path by trying the working folder first, and prepares the folder under
 * APPDATA only when the file is not there.
 */
#include "env/settings_location.h"

#include "env/settings.h"
#include "env/with_backslash.h"

namespace ferrolin {

std::string DefaultSettingsFolder(Process& process) {
    std::string appData;
    process.GetVariable("APPDATA", appData);
    return appData + "\\Tarvolen\\etc\\";
}

SettingsLocation LocateSettingsFile(FileSystem& fs, Process& process) {
    const std::string workingFolder = WithBackslash(fs.CurrentFolder());
    std::string folder;
    if (fs.FileExists(workingFolder + std::string(kSettingsFileName))) {
        folder = workingFolder;
    } else {
        folder = DefaultSettingsFolder(process);
        if (!fs.FolderExists(folder))
            static_cast<void>(
                fs.CreateFolderTree(folder));  // a folder not made shows when the file is saved
    }
    SettingsLocation location;
    location.fileName = fs.FullPath(folder + std::string(kSettingsFileName));
    // The + 1 keeps the last backslash: "C:\etc\TARVOLEN.INI" gives "C:\etc\". With no backslash
    // at all, npos + 1 wraps to 0 and the folder is empty.
    location.folder = location.fileName.substr(0, location.fileName.rfind('\\') + 1);
    return location;
}

}  // namespace ferrolin
