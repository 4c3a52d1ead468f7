/*
 * Collects what Windows knows about one file: its link count, an identity, whether a link leads to
 * it, and its owner and access list as text. ReadFileFacts goes from the name to an open handle,
 * takes the counts and the final path from that handle, and ends with the security, which is asked
 * by name again. The first failing step ends the run with its error, so what earlier steps stored
 * in the facts stays there.
 */
#include "platform/win32/win32_file_facts.h"

#include <sddl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "platform/win32/win32_error.h"
#include "platform/win32/win32_scoped_handle.h"
#include "platform/win32/win32_text.h"

namespace ferrolin {

namespace {

// Opens a file or folder for asking about it, without the right to read or change it.
HANDLE OpenForQuery(const Win32Api& api, const std::string& path) {
    // Access 0 still allows questions about the file, and the backup flag is what lets CreateFile
    // open a folder. Links are followed, so the handle belongs to the target.
    return api.CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

std::string FinalPath(const Win32Api& api, HANDLE handle) {
    return ReadSystemText([&api, handle](LPSTR buffer, DWORD size) {
        return api.GetFinalPathNameByHandleA(handle, buffer, size, FILE_NAME_NORMALIZED);
    });
}

// True unless the file's final path is its folder's final path and its own name.
bool ReachedThroughLink(const Win32Api& api, const std::string& fullPath, HANDLE file) {
    if (!api.GetFinalPathNameByHandleA) return false;  // nothing to compare with: trust the name
    const std::size_t cut = fullPath.find_last_of("\\/");
    if (cut == std::string::npos) return true;
    std::string folder = fullPath.substr(0, cut);
    // "C:" alone means the current folder of that drive, so for "C:\a.txt" the folder must become
    // "C:\".
    if (folder.size() == 2 && folder[1] == ':') folder += '\\';
    const ScopedHandle folderHandle(api, OpenForQuery(api, folder));
    if (!folderHandle.IsOpen()) return true;
    const std::string finalFile = FinalPath(api, file);
    std::string expected = FinalPath(api, folderHandle.Get());
    // An unknown path counts as a link, the cautious answer.
    if (finalFile.empty() || expected.empty()) return true;
    // The final path of a drive root already ends in a backslash, that of another folder does not.
    if (expected.back() != '\\') expected += '\\';
    expected += fullPath.substr(cut + 1);
    // The caller may spell the name in another case than the disk does, which makes no link of it.
    return UpperCase1252(finalFile) != UpperCase1252(expected);
}

WinError SddlOf(const Win32Api& api, std::vector<BYTE>& descriptor, SECURITY_INFORMATION parts,
                std::string& text) {
    LPSTR converted = nullptr;
    if (!api.ConvertSecurityDescriptorToStringSecurityDescriptorA(
            descriptor.data(), SDDL_REVISION_1, parts, &converted, nullptr)) {
        return LastWin32Error();
    }
    // The system allocated this text, so it is copied before LocalFree gives it back.
    text = converted;
    ::LocalFree(converted);
    return kErrorSuccess;
}

WinError ReadSecurity(const Win32Api& api, const std::string& path, FileFacts& facts) {
    const SECURITY_INFORMATION ownerParts = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION;
    const SECURITY_INFORMATION parts = ownerParts | DACL_SECURITY_INFORMATION;
    DWORD needed = 0;
    // The first call has no buffer and is expected to fail, telling the size in `needed`. Should
    // the descriptor grow before the second call, that call's error is returned.
    if (!api.GetFileSecurityA(path.c_str(), parts, nullptr, 0, &needed)) {
        const WinError error = LastWin32Error();
        // Systems without file security (95/98/ME) have no owner and no access list to keep.
        if (error == Win32Error(ERROR_CALL_NOT_IMPLEMENTED)) return kErrorSuccess;
        if (error != Win32Error(ERROR_INSUFFICIENT_BUFFER)) return error;
    }
    std::vector<BYTE> descriptor(needed);
    if (!api.GetFileSecurityA(path.c_str(), parts, descriptor.data(), needed, &needed)) {
        return LastWin32Error();
    }
    const WinError error = SddlOf(api, descriptor, ownerParts, facts.owner);
    return error != kErrorSuccess
               ? error
               : SddlOf(api, descriptor, DACL_SECURITY_INFORMATION, facts.permissions);
}

}  // namespace

WinError ReadFileFacts(const Win32Api& api, const std::string& fullPath, FileFacts& facts) {
    // Asked by name, the attributes are those of a link itself; the handle below would show its
    // target's.
    const DWORD attributes = api.GetFileAttributesA(fullPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return LastWin32Error();
    const ScopedHandle file(api, OpenForQuery(api, fullPath));
    if (!file.IsOpen()) return LastWin32Error();
    BY_HANDLE_FILE_INFORMATION information{};
    if (!api.GetFileInformationByHandle(file.Get(), &information)) return LastWin32Error();
    facts.linkCount = information.nNumberOfLinks;
    // The high half is widened before the shift, as a 32-bit value cannot be shifted by 32. Volume
    // 7 with index halves 1 and 5 gives "7:4294967301".
    facts.identity = std::to_string(information.dwVolumeSerialNumber) + ":" +
                     std::to_string((std::uint64_t{information.nFileIndexHigh} << 32) |
                                    information.nFileIndexLow);
    facts.isLink = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
                   ReachedThroughLink(api, fullPath, file.Get());
    return ReadSecurity(api, fullPath, facts);
}

}  // namespace ferrolin
