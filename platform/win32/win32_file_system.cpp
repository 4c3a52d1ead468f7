#include "platform/win32/win32_file_system.h"

#include "platform/win32/win32_binary_file.h"
#include "platform/win32/win32_error.h"
#include "platform/win32/win32_file_facts.h"
#include "platform/win32/win32_links.h"
#include "platform/win32/win32_path_text.h"
#include "platform/win32/win32_text.h"

namespace ferrolin {

namespace {

// What a replaced file keeps of the attributes of the file it replaces.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// True for the names that cannot be created as folders: "c:", "c:\", "\", "\\server".
bool IsTopLevel(const std::string& path) {
    if (path.empty() || (path.size() <= 3 && path.size() >= 2 && path[1] == ':')) return true;
    if (path.size() == 1 && IsSeparator(path[0])) return true;
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        return path.find_first_of("\\/", 2) == std::string::npos;
    }
    return false;
}

struct OpenArguments {
    DWORD access;
    DWORD share;
    DWORD disposition;
};

// Readers let others read and write; writers let others only read, so that two writers of one
// file meet a sharing violation instead of mixing their bytes. The shared modes are for files
// whose writers take turns by a lock.
OpenArguments ArgumentsFor(BinaryOpenMode mode) {
    switch (mode) {
        case BinaryOpenMode::Read:
            return {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING};
        case BinaryOpenMode::ReadWrite:
            return {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING};
        case BinaryOpenMode::Create:
            return {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS};
        case BinaryOpenMode::CreateExclusive:
            return {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW};
        case BinaryOpenMode::Append:
            return {GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING};
        case BinaryOpenMode::ReadWriteShared:
            return {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    OPEN_EXISTING};
        case BinaryOpenMode::CreateExclusiveShared:
            return {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_NEW};
    }
    return {0, 0, 0};
}

// Closes a search handle when it goes out of scope.
class FindHandle final {
public:
    FindHandle(const Win32Api& api, HANDLE handle) : api_(api), handle_(handle) {}
    ~FindHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) api_.FindClose(handle_);
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;

private:
    const Win32Api& api_;
    HANDLE handle_;
};

FolderEntry EntryFrom(const WIN32_FIND_DATAA& found) {
    FolderEntry entry;
    entry.name = found.cFileName;
    entry.attributes = found.dwFileAttributes;
    entry.isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.isLink = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    return entry;
}

bool IsDotEntry(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

bool Win32FileSystem::FileExists(const std::string& path) {
    const DWORD attributes = api_.GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool Win32FileSystem::FolderExists(const std::string& path) {
    const std::string folder = WithoutTrailingSeparators(path);
    const DWORD attributes = api_.GetFileAttributesA(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

WinError Win32FileSystem::CreateFolder(const std::string& path) {
    return api_.CreateDirectoryA(path.c_str(), nullptr) ? kErrorSuccess : LastWin32Error();
}

WinError Win32FileSystem::CreateFolderTree(const std::string& path) {
    const std::string folder = WithoutTrailingSeparators(path);
    if (IsTopLevel(folder) || FolderExists(folder)) return kErrorSuccess;
    const std::size_t cut = folder.find_last_of("\\/");
    if (cut != std::string::npos && cut > 0) {
        const WinError error = CreateFolderTree(folder.substr(0, cut));
        // A file where a folder above should be: the path cannot be made, as CreateDirectory says.
        if (error == kErrorAlreadyExists) return kErrorPathNotFound;
        if (error != kErrorSuccess) return error;
    }
    const WinError error = CreateFolder(folder);
    // Someone else may have made it in the meantime; a file of that name is still an error.
    if (error == kErrorAlreadyExists && FolderExists(folder)) return kErrorSuccess;
    return error;
}

WinError Win32FileSystem::RemoveFolder(const std::string& path) {
    return api_.RemoveDirectoryA(path.c_str()) ? kErrorSuccess : LastWin32Error();
}

WinError Win32FileSystem::RemoveFile(const std::string& path) {
    return api_.DeleteFileA(path.c_str()) ? kErrorSuccess : LastWin32Error();
}

WinError Win32FileSystem::RemoveLink(const std::string& path) {
    return RemoveLinkItself(api_, path);
}

WinError Win32FileSystem::ReplaceWithFinished(const std::string& targetName,
                                              const std::string& replacementName) {
    // Full names: the replacement is renamed over the target of the one folder the caller meant,
    // whatever the current folder.
    const std::string target = FullOrGiven(targetName);
    const std::string replacement = FullOrGiven(replacementName);
    const DWORD before = api_.GetFileAttributesA(target.c_str());
    if (before == INVALID_FILE_ATTRIBUTES) return LastWin32Error();
    // As ReplaceFile: a read-only target is not replaced.
    if ((before & FILE_ATTRIBUTE_READONLY) != 0) return kErrorAccessDenied;
    // A target held open by a program that does not share its deletion cannot be replaced; ask
    // before anything changes.
    const HANDLE probe = api_.CreateFileA(target.c_str(), DELETE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        api_.CloseHandle(probe);
    } else if (::GetLastError() == ERROR_SHARING_VIOLATION) {
        return kErrorSharingViolation;
    }
    // One rename over the target, never ReplaceFile: Wine does that as rename aside, delete,
    // rename in, and a process killed between them leaves no file under the name. The caller has
    // made sure the replacement has the target's owner and access list; it takes the target's
    // attributes here, so the name holds the old file or the new one with everything kept.
    const DWORD replacementBefore = api_.GetFileAttributesA(replacement.c_str());
    if (replacementBefore == INVALID_FILE_ATTRIBUTES) return LastWin32Error();
    const DWORD kept = before & kKeptAttributes;
    if (!api_.SetFileAttributesA(replacement.c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL)) {
        return LastWin32Error();
    }
    if (!api_.MoveFileExA(replacement.c_str(), target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const WinError error = LastWin32Error();
        api_.SetFileAttributesA(replacement.c_str(), replacementBefore);
        return error;
    }
    return kErrorSuccess;
}

WinError Win32FileSystem::RenameFile(const std::string& from, const std::string& to) {
    // Full names as for a replacement: the two steps see one and the same folder.
    return api_.MoveFileExA(FullOrGiven(from).c_str(), FullOrGiven(to).c_str(), 0)
               ? kErrorSuccess
               : LastWin32Error();
}

WinError Win32FileSystem::GetAttributes(const std::string& path, std::uint32_t& attributes) {
    attributes = 0;
    const DWORD found = api_.GetFileAttributesA(path.c_str());
    if (found == INVALID_FILE_ATTRIBUTES) return LastWin32Error();
    attributes = found;
    return kErrorSuccess;
}

WinError Win32FileSystem::SetAttributes(const std::string& path, std::uint32_t attributes) {
    DWORD wanted = attributes & ~DWORD{FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT};
    if (wanted == 0) wanted = FILE_ATTRIBUTE_NORMAL;
    return api_.SetFileAttributesA(path.c_str(), wanted) ? kErrorSuccess : LastWin32Error();
}

WinError Win32FileSystem::GetFileFacts(const std::string& path, FileFacts& facts) {
    facts = FileFacts{};
    const WinError error = ReadFileFacts(api_, FullPath(path), facts);
    if (error != kErrorSuccess) facts = FileFacts{};
    return error;
}

WinError Win32FileSystem::ListFolder(const std::string& path, std::vector<FolderEntry>& entries) {
    entries.clear();
    const WinError error = ReadFolder(path, entries);
    if (error != kErrorSuccess) {
        entries.clear();
        return error;
    }
    MarkRedirectedEntries(api_, path, entries);
    return kErrorSuccess;
}

WinError Win32FileSystem::ReadFolder(const std::string& path, std::vector<FolderEntry>& entries) {
    const bool endsInSeparator = !path.empty() && IsSeparator(path.back());
    const std::string pattern = path + (endsInSeparator ? "*" : "\\*");
    WIN32_FIND_DATAA found;
    const HANDLE handle = api_.FindFirstFileA(pattern.c_str(), &found);
    if (handle == INVALID_HANDLE_VALUE) {
        const WinError error = LastWin32Error();
        // No match at all in an existing folder (an empty drive root): an empty list.
        return error == kErrorFileNotFound && FolderExists(path) ? kErrorSuccess : error;
    }
    const FindHandle closer(api_, handle);
    do {
        if (!IsDotEntry(found.cFileName)) entries.push_back(EntryFrom(found));
    } while (api_.FindNextFileA(handle, &found));
    const WinError error = LastWin32Error();
    return error == Win32Error(ERROR_NO_MORE_FILES) ? kErrorSuccess : error;
}

std::string Win32FileSystem::CurrentFolder() {
    return ReadSystemText(
        [this](LPSTR buffer, DWORD size) { return api_.GetCurrentDirectoryA(size, buffer); });
}

std::string Win32FileSystem::FullOrGiven(const std::string& name) {
    std::string full = FullPath(name);
    return full.empty() ? name : full;
}

std::string Win32FileSystem::FullPath(const std::string& name) {
    return ReadSystemText([this, &name](LPSTR buffer, DWORD size) {
        return api_.GetFullPathNameA(name.c_str(), size, buffer, nullptr);
    });
}

WinError Win32FileSystem::OpenBinary(const std::string& path, BinaryOpenMode mode,
                                     std::unique_ptr<BinaryFile>& file) {
    file.reset();
    const OpenArguments arguments = ArgumentsFor(mode);
    // Wine keeps the read-only attribute as missing write permission, which root does not heed;
    // Windows refuses to write to a read-only file whoever asks. Refuse as Windows does.
    const bool creatingNew =
        mode == BinaryOpenMode::CreateExclusive || mode == BinaryOpenMode::CreateExclusiveShared;
    if ((arguments.access & GENERIC_WRITE) != 0 && !creatingNew) {
        const DWORD attributes = api_.GetFileAttributesA(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            return kErrorAccessDenied;
        }
    }
    const HANDLE handle = api_.CreateFileA(path.c_str(), arguments.access, arguments.share, nullptr,
                                           arguments.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastWin32Error();
    // A pipe or a device under a file's name would block a read for ever or take any bytes.
    if (api_.GetFileType(handle) != FILE_TYPE_DISK) {
        api_.CloseHandle(handle);
        return kErrorBadFileType;
    }
    auto opened =
        std::make_unique<Win32BinaryFile>(api_, handle, (arguments.access & GENERIC_WRITE) != 0);
    if (mode == BinaryOpenMode::Append) {
        LARGE_INTEGER none;
        none.QuadPart = 0;
        if (!api_.SetFilePointerEx(handle, none, nullptr, FILE_END)) return LastWin32Error();
    }
    file = std::move(opened);
    return kErrorSuccess;
}

}  // namespace ferrolin
