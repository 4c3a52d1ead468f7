#include "files/temporary_file.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <exception>
#include <random>
#include <string_view>
#include <vector>

namespace ferrolin {

namespace {

// With a random part per name a handful of tries is plenty.
constexpr int kTemporaryNameAttempts = 16;
constexpr std::string_view kMarker = ".ferrolin-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kRandomDigits = 8;
// The lock a temporary file's writer holds: one byte far beyond any content.
constexpr std::int64_t kWriterLockOffset = 0x7FFFFFF0;

std::uint32_t RandomNumber() {
    try {
        return std::random_device{}();
    } catch (const std::exception&) {
        // No random source: the clock still differs from one run to the next.
        return static_cast<std::uint32_t>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count());
    }
}

std::string TemporaryName(const std::string& path) {
    char part[16];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(RandomNumber()));
    return path + std::string(kMarker) + part + std::string(kSuffix);
}

bool IsHexDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// A name TemporaryName gave for `base`, or for a name made of `base` and a suffix of ours (the
// copy of a rewrite in place, "<base>.ferrolin-old").
bool IsTemporaryNameOf(std::string_view name, std::string_view base) {
    const std::size_t tail = kMarker.size() + kRandomDigits + kSuffix.size();
    if (name.size() < base.size() + tail || name.substr(0, base.size()) != base) return false;
    const std::string_view end = name.substr(name.size() - tail);
    if (end.substr(0, kMarker.size()) != kMarker || !end.ends_with(kSuffix)) return false;
    if (!IsHexDigits(end.substr(kMarker.size(), kRandomDigits))) return false;
    const std::string_view middle = name.substr(base.size(), name.size() - base.size() - tail);
    return middle.empty() || middle == kRewriteCopySuffix;
}

// True when no one holds the file open for writing: it opens for writing (on Windows only when no
// other handle writes it) and its writer's lock is free.
bool NoOneWrites(FileSystem& fs, const std::string& path) {
    std::unique_ptr<BinaryFile> file;
    if (fs.OpenBinary(path, BinaryOpenMode::ReadWrite, file) != kErrorSuccess) return false;
    const bool free = file->TryLockRange(kWriterLockOffset, 1) == kErrorSuccess;
    static_cast<void>(file->Close());  // the lock goes with it
    return free;
}

}  // namespace

WinError CreateTemporaryFile(FileSystem& fs, const std::string& path, std::string& temporary,
                             std::unique_ptr<BinaryFile>& file, const std::string* model) {
    WinError error = kErrorFileExists;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && error == kErrorFileExists;
         ++attempt) {
        temporary = TemporaryName(path);
        error = model != nullptr ? fs.CreateFileLike(temporary, *model, file)
                                 : fs.OpenBinary(temporary, BinaryOpenMode::CreateExclusive, file);
    }
    if (error != kErrorSuccess) return error;
    // Without the lock the file would only look like a leftover to others; it is still usable.
    static_cast<void>(
        file->TryLockRange(kWriterLockOffset, 1));  // unlocked, it only looks like a leftover
    return kErrorSuccess;
}

void RemoveLeftoverTemporaryFiles(FileSystem& fs, const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    const std::string base = path.substr(folder.size());
    std::vector<FolderEntry> entries;
    if (fs.ListFolder(folder.empty() ? "." : folder, entries) != kErrorSuccess) return;
    for (const FolderEntry& entry : entries) {
        if (entry.isFolder || entry.isLink || !IsTemporaryNameOf(entry.name, base)) continue;
        const std::string leftover = folder + entry.name;
        if (NoOneWrites(fs, leftover))
            static_cast<void>(fs.RemoveFile(leftover));  // one not removed is tried on the next run
    }
}

}  // namespace ferrolin
