#include "env/settings_location.h"

#include "env/settings.h"

namespace ferrolin {

namespace {

std::string WithBackslash(std::string path) {
    if (path.empty() || path.back() != '\\') path += '\\';
    return path;
}

}  // namespace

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
        if (!fs.FolderExists(folder)) static_cast<void>(fs.CreateFolderTree(folder));
    }
    SettingsLocation location;
    location.fileName = fs.FullPath(folder + std::string(kSettingsFileName));
    location.folder = location.fileName.substr(0, location.fileName.rfind('\\') + 1);
    return location;
}

}  // namespace ferrolin
