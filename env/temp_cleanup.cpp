#include "env/temp_cleanup.h"

#include <vector>

#include "env/with_backslash.h"
#include "platform/cp1252.h"

namespace ferrolin {

namespace {

bool Holds(const std::string& path, std::string_view word) {
    return UpperCase1252(path).find(word) != std::string::npos;
}

// Shows the busy cursor for as long as it lives.
class BusyCursor final {
public:
    explicit BusyCursor(UserInterface& ui) : ui_(ui) { ui_.SetBusyCursor(true); }
    ~BusyCursor() { ui_.SetBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    UserInterface& ui_;
};

// A link goes as the kind of entry it shows as, with that kind's log lines, but is never entered
// and its attributes are never touched: on some systems that would change its target.
void RemoveLinkEntry(const CleanupServices& services, const std::string& folder,
                     const FolderEntry& entry) {
    Logger& log = services.log;
    const std::string path = folder + entry.name;
    if (log.Verbose())
        log.LogMessage((entry.isFolder ? "Sletter mappen " : "Sletter ") + path +
                       (entry.isFolder ? "\\" : ""));
    if (services.fileSystem.RemoveLink(path) == kErrorSuccess) return;
    log.Error(entry.isFolder ? "kan ikke slette mappen " + path + "\\"
                             : "kan ikke slette filen " + path);
}

void RemoveFileEntry(const CleanupServices& services, const std::string& folder,
                     const FolderEntry& entry) {
    const std::string path = folder + entry.name;
    if ((entry.attributes & kAttributeReadOnly) != 0) {
        // A file whose attribute stays is refused by the removal below, which reports it.
        static_cast<void>(services.fileSystem.SetAttributes(
            path, kAttributeNormal));  // the removal below reports a file that stays
    }
    if (services.log.Verbose()) services.log.LogMessage("Sletter " + path);
    if (services.fileSystem.RemoveFile(path) != kErrorSuccess) {
        services.log.Error("kan ikke slette filen " + path);
    }
}

}  // namespace

void DeleteTree(const CleanupServices& services, const std::string& folder,
                const std::string& topFolder) {
    const BusyCursor busy(services.ui);
    if (services.log.Verbose()) services.log.LogMessage("Sletter mappen " + folder);
    // A folder that cannot be listed is left to the removal below, which then reports it.
    std::vector<FolderEntry> entries;
    static_cast<void>(services.fileSystem.ListFolder(
        folder, entries));  // the removal below reports a folder that stays
    for (const FolderEntry& entry : entries) {
        if (entry.isLink) {
            RemoveLinkEntry(services, folder, entry);
        } else if (entry.isFolder) {
            DeleteTree(services, folder + entry.name + '\\', topFolder);
        } else {
            RemoveFileEntry(services, folder, entry);
        }
    }
    if (folder != topFolder && services.fileSystem.RemoveFolder(folder) != kErrorSuccess) {
        services.log.Error("kan ikke slette mappen " + folder);
    }
}

void EmptyFolder(const CleanupServices& services, const std::string& path) {
    const std::string folder = WithBackslash(path);
    if (folder.size() < 7 || !services.fileSystem.FolderExists(folder)) return;
    DeleteTree(services, folder, folder);
}

void CleanTemporaryFiles(const CleanupServices& services, SystemInfo& systemInfo, Process& process,
                         const std::string& makerTmpFolder, bool includeSystem) {
    Logger& log = services.log;
    log.LogMessage("Sletter midlertidige filer opprettet av Tarvolen programmer");
    if (makerTmpFolder.size() > 3 && Holds(makerTmpFolder, "TMP")) {
        EmptyFolder(services, makerTmpFolder);
    }
    if (!includeSystem) return;

    const std::string temp = systemInfo.QueryTempFolder() + '\\';
    if (temp.size() > 3 && Holds(temp, "TEMP")) {
        log.LogMessage("Sletter midlertidige filer i Windows");
        EmptyFolder(services, temp);
        std::string windows;
        process.GetVariable("WINDIR", windows);
        EmptyFolder(services, windows + "\\temp\\");
    }
    const std::string spool = systemInfo.QuerySpoolFolder();
    if (Holds(spool, "SPOOL")) {
        log.LogMessage(std::string("Sletter skriverkøer"_cp));
        EmptyFolder(services, spool);
    }
}

}  // namespace ferrolin
