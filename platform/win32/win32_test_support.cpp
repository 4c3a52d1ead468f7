/*
 * Gives tests a folder of their own and plain file access by calling the Win32 file functions
 * directly. ScratchFolder claims a new name under the temporary folder when it is built, and its
 * destructor passes that path to RemoveTree, which empties it from the inside out. Failures while
 * creating or writing throw, whereas clean-up ignores them and reading reports a file it cannot
 * open in its result.
 */
#include "platform/win32/win32_test_support.h"

#include <windows.h>

#include <stdexcept>

namespace ferrolin::test {

namespace {

// Works depth first, because RemoveDirectoryA removes only an empty folder.
void RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            // In a do-while loop `continue` goes to the condition, so the search still advances.
            // Without the skip the recursion would enter the folder itself and its parent.
            if (name == "." || name == "..") continue;
            const std::string inner = path + "\\" + name;
            // DeleteFileA refuses read-only files, so the attributes are cleared first. The
            // directory test below uses the copy in `found`, which this call doesn't change.
            SetFileAttributesA(inner.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(inner);
            } else {
                DeleteFileA(inner.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

}  // namespace

ScratchFolder::ScratchFolder() {
    char temp[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof temp, temp);
    // A length above MAX_PATH is the size needed, not the length of a stored path.
    if (length == 0 || length > MAX_PATH) throw std::runtime_error("no temporary folder");
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        path_ = std::string(temp) + "ferrolin-w32-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(attempt);
        // Creation fails when the name exists, so a second folder in process 4242 skips "-0" and
        // gets "-1".
        if (CreateDirectoryA(path_.c_str(), nullptr)) return;
    }
    throw std::runtime_error("cannot create a scratch folder");
}

ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

void WriteWholeFile(const std::string& path, const std::string& bytes) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path);
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != bytes.size()) throw std::runtime_error("cannot write " + path);
}

std::string ReadWholeFile(const std::string& path) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes;
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) bytes.append(chunk, read);
    CloseHandle(file);
    return bytes;
}

// A path that cannot be queried gives INVALID_FILE_ATTRIBUTES, which has all bits set, so test for
// that value before testing single bits.
std::uint32_t AttributesOf(const std::string& path) { return GetFileAttributesA(path.c_str()); }

}  // namespace ferrolin::test
