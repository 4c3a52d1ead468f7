/*
 * Resolves short folder names to paths through the FOLDERS section of the settings, and makes the
 * install tree and the log file's name on top of that. Requests meet in tarvolenpath, which reads
 * the entry or takes the default, creates what is missing, stores the answer and saves. The
 * methods share one Settings object with the rest of the program, so its current section is
 * switched and put back around each access.
 */
#include "env/folders.h"

#include "env/with_backslash.h"

namespace ferrolin {

namespace {

std::string EntryKey(const std::string& name) {
    return name + "_folder";
}

// Makes `section` current while it lives, then the section that was current before.
class SectionScope final {
public:
    // Scopes may be nested: tarvolenpath holds one while SetFolder opens another. The inner one
    // puts FOLDERS back, the outer one the caller's section.
    SectionScope(Settings& settings, std::string_view section)
        : settings_(settings), previous_(settings.CurrentSection()) {
        settings_.SetSection(std::string(section));
    }
    ~SectionScope() { settings_.SetSection(previous_); }
    SectionScope(const SectionScope&) = delete;
    SectionScope& operator=(const SectionScope&) = delete;

private:
    Settings& settings_;
    std::string previous_;
};

}  // namespace

Folders::Folders(FileSystem& fs, Process& process, Settings& settings, Logger& log)
    : fs_(fs), process_(process), settings_(settings), log_(log) {}

std::string Folders::BaseFolder() {
    std::string appData;
    process_.GetVariable("APPDATA", appData);
    return appData + "\\Tarvolen\\";
}

std::string Folders::tarvolenpath(const std::string& name) {
    const std::string base = BaseFolder();
    if (name.empty()) return base;
    const SectionScope folders(settings_, kFoldersSection);
    std::string path = settings_.ReadStringSetting(EntryKey(name));
    if (path.empty()) path = base + name + "\\";
    // An entry that points outside the base folder is used as it stands, even when the folder is
    // missing.
    if (!fs_.FolderExists(path) && name != "bin" && InsideBaseFolder(path)) {
        log_.LogMessage("kv_reg.tarvolenpath(" + name + "): Lager mappen " + path);
        static_cast<void>(fs_.CreateFolderTree(path));  // a missing folder shows where it is used
    }
    path = WithBackslash(path);
    // Stores a default as an entry too, so the next request finds it in the settings.
    SetFolder(name, path);
    SaveSettings();
    return path;
}

bool Folders::InsideBaseFolder(const std::string& path) {
    // Compared after resolving "." and "..", so that an entry cannot climb out of the base folder.
    const std::string base = WithBackslash(fs_.FullPath(BaseFolder()));
    // Both sides end in a backslash, so "C:\A\Tarvolen2\" does not pass as inside
    // "C:\A\Tarvolen\". The base folder itself counts as inside.
    return WithBackslash(fs_.FullPath(path)).compare(0, base.size(), base) == 0;
}

void Folders::SaveSettings() {
    // Most runs find every folder as the file has it already: then the file is left alone.
    if (!settings_.Unsaved() || settings_.IsReadOnly()) return;
    const WinError error = settings_.Save();
    if (error != kErrorSuccess) {
        log_.Error("[tarvolenpath:" + std::to_string(error.Code()) +
                   "] kan ikke lagre innstillingene i " + settings_.FileName());
    }
}

void Folders::SetFolder(const std::string& name, const std::string& path) {
    const SectionScope folders(settings_, kFoldersSection);
    // An empty path stays empty, which makes tarvolenpath fall back to the default.
    settings_.WriteSetting(EntryKey(name), path.empty() ? path : WithBackslash(path));
}

void Folders::mkdirsafe(const std::string& path) {
    const WinError error = fs_.CreateFolder(path);
    if (error != kErrorSuccess) {
        log_.Error("[mkdirsafe:" + std::to_string(error.Code()) + "] kan ikke opprette mappen " +
                   path);
    } else {
        log_.LogMessage("Oppretter mappen " + path);
    }
}

void Folders::CreateInstallTree() {
    // Comes first because "doc" is derived from it: "C:\Tarvolen\bin\..\doc" becomes
    // "C:\Tarvolen\doc".
    const std::string bin = BinFolder();
    SetFolder("doc", fs_.FullPath(bin + "..\\doc"));
    const std::string base = BaseFolder();
    if (!fs_.FolderExists(base))
        static_cast<void>(fs_.CreateFolderTree(base));  // a missing folder shows where it is used
    for (const std::string_view name : kInstallTreeFolders) {
        mkdirsafe(base + std::string(name));
        SetFolder(std::string(name), base + std::string(name));
    }
}

std::string Folders::LogFolder() {
    const std::string path = tarvolenpath("log");
    // True after an entry outside the base folder that does not exist, or after a failed creation.
    if (!fs_.FolderExists(path)) {
        SetFolder("log", BaseFolder() + "log\\");
        static_cast<void>(
            fs_.CreateFolderTree(tarvolenpath("log")));  // a missing folder shows where it is used
    }
    return tarvolenpath("log");
}

std::string Folders::BinFolder() {
    const std::string program = process_.ProgramPath();
    std::string folder = program.substr(0, program.rfind('\\') + 1);
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
    // Exactly one backslash is put back after all trailing ones were removed.
    SetFolder("bin", folder + "\\");
    return tarvolenpath("bin");
}

std::string Folders::MakeLogFileName() {
    const std::string program = process_.ProgramPath();
    // Without a backslash, rfind gives npos, and npos + 1 is 0, so the whole text is the name.
    std::string name = program.substr(program.rfind('\\') + 1);
    const std::size_t dot = name.rfind('.');
    // Cuts at the last dot: "a.b.exe" becomes "a.b", and a name without a dot stays whole.
    if (dot != std::string::npos) name.erase(dot);
    return LogFolder() + name + ".log";
}

}  // namespace ferrolin
