#include "platform/win32/win32_links.h"

#include "platform/cp1252.h"
#include "platform/win32/win32_error.h"
#include "platform/win32/win32_path_text.h"
#include "platform/win32/win32_scoped_handle.h"
#include "platform/win32/win32_text.h"

namespace ferrolin {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens a file or folder for its attributes only, which no other program's sharing refuses.
HANDLE OpenForAttributes(const Win32Api& api, const std::string& path, DWORD flags) {
    return api.CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

// The final path of the opened `path` in upper case, without the "\\?\" prefix ("\\?\UNC\" turns
// back into "\\"); empty when it cannot be told.
std::string FinalPathUpper(const Win32Api& api, const std::string& path, DWORD flags) {
    ScopedHandle handle(api, OpenForAttributes(api, path, flags));
    if (!handle.IsOpen()) return {};
    std::string final = ReadSystemText([&api, &handle](LPSTR buffer, DWORD size) {
        return api.GetFinalPathNameByHandleA(handle.Get(), buffer, size,
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    });
    const std::string unc = "\\\\?\\UNC\\";
    const std::string local = "\\\\?\\";
    if (final.rfind(unc, 0) == 0) {
        final = "\\\\" + final.substr(unc.size());
    } else if (final.rfind(local, 0) == 0) {
        final = final.substr(local.size());
    }
    return UpperCase1252(final);
}

}  // namespace

void MarkRedirectedEntries(const Win32Api& api, const std::string& folder,
                           std::vector<FolderEntry>& entries) {
    if (!api.GetFinalPathNameByHandleA || folder.empty()) return;
    const std::string listed = WithoutTrailingSeparators(folder);
    // The folder itself may be reached through a link; its entries are compared with where it is.
    std::string where = FinalPathUpper(api, listed, 0);
    if (where.empty()) return;
    if (where.back() != '\\') where += '\\';
    const std::string prefix = IsSeparator(listed.back()) ? listed : listed + '\\';
    for (FolderEntry& entry : entries) {
        if (entry.isLink) continue;
        const std::string final =
            FinalPathUpper(api, prefix + entry.name, FILE_FLAG_OPEN_REPARSE_POINT);
        if (final.empty() || final == where + UpperCase1252(entry.name)) continue;
        entry.isLink = true;
        entry.attributes |= kAttributeReparsePoint;
    }
}

WinError RemoveLinkItself(const Win32Api& api, const std::string& path) {
    const std::string link = WithoutTrailingSeparators(path);
    ScopedHandle handle(
        api, api.CreateFileA(link.c_str(), DELETE | FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                             OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle.IsOpen()) return LastWin32Error();
    BY_HANDLE_FILE_INFORMATION info{};
    if (!api.GetFileInformationByHandle(handle.Get(), &info)) return LastWin32Error();
    // Without the mark the handle is on the file or folder itself, or on the target of a link
    // that the system follows regardless: deleting through it would delete the wrong thing.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return kErrorNotAReparsePoint;
    if (api.SetFileInformationByHandle) {
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        if (!api.SetFileInformationByHandle(handle.Get(), FileDispositionInfo, &disposition,
                                            sizeof disposition)) {
            return LastWin32Error();
        }
        return handle.Close() ? kErrorSuccess : LastWin32Error();
    }
    // Older systems: their removal by name takes the link itself, as Windows always has.
    handle.Close();
    const bool isFolder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const BOOL removed =
        isFolder ? api.RemoveDirectoryA(link.c_str()) : api.DeleteFileA(link.c_str());
    return removed ? kErrorSuccess : LastWin32Error();
}

}  // namespace ferrolin
