/*
 * Turns each line of a hosts file into a HostEntry and feeds the entries to a callback or a host
 * table. ReadLines owns the file handling and turns every failing step into a throw, while
 * ParseHostLine decides alone whether a line counts. ReadHostsFile and ReadHostsLines first call
 * RestoreInterruptedRewrite and ignore its result; ReadHostEntries reads the file without that
 * step.
 */
#include "app/hosts_reader.h"

#include <algorithm>
#include <memory>

#include "app/hosts_error.h"
#include "files/replace_file_content.h"
#include "files/text_file.h"

namespace ferrolin {

namespace {

constexpr std::size_t kLineLimit = 255;

// The comment is what follows the "#", less the one blank that the writer puts after it.
std::string CommentAfterHash(std::string_view afterHash) {
    if (!afterHash.empty() && afterHash.front() == ' ') afterHash.remove_prefix(1);
    return std::string(afterHash.substr(0, kCommentWidth));
}

}  // namespace

std::string TrimSpaces(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return std::string(text);
}

void StoreName(HostEntry& entry, std::string_view name) {
    // The dot is looked for in the whole name, before the cut, so a name whose first dot lies
    // beyond the kept width still goes to FullName.
    if (name.find('.') != std::string_view::npos) {
        entry.FullName = std::string(name.substr(0, kFullNameWidth));
    } else {
        entry.HostName = std::string(name.substr(0, kHostNameWidth));
    }
}

bool ParseHostLine(std::string_view line, HostEntry& entry) {
    // The cut comes before the trimming, so leading blanks and tabs use up part of the 255
    // characters.
    std::string text(line.substr(0, kLineLimit));
    std::replace(text.begin(), text.end(), '\t', ' ');
    text = TrimSpaces(text);

    const std::size_t blank = text.find(' ');
    if (blank == std::string::npos || blank < kShortestAddress || blank > kLongestAddress) {
        return false;
    }
    entry = HostEntry{};
    entry.Address = text.substr(0, blank);
    std::string rest = text.substr(blank + 1);

    // Only the text after the address is searched, so a "#" at the start of the first word stays
    // part of Address.
    const std::size_t hash = rest.find('#');
    if (hash != std::string::npos) {
        entry.Comment = CommentAfterHash(std::string_view(rest).substr(hash + 1));
        rest = TrimSpaces(std::string_view(rest).substr(0, hash));
    }

    const std::size_t split = rest.find(' ');
    if (split == std::string::npos) {
        StoreName(entry, rest);
    } else {
        StoreName(entry, std::string_view(rest).substr(0, split));
        // The second part is everything after the first blank, and it overwrites the first when
        // both belong to the same field: "alpha beta" leaves HostName "beta".
        StoreName(entry, std::string_view(rest).substr(split + 1));
    }
    return true;
}

namespace {

void ReadLines(FileSystem& fs, const std::string& path,
               const std::function<void(const std::string&)>& take) {
    std::unique_ptr<TextReader> reader;
    WinError error = TextReader::Open(fs, path, reader);
    if (error != kErrorSuccess) ThrowFileError(FileOperation::Open, path, error);

    std::string line;
    bool atEnd = false;
    for (;;) {
        error = reader->ReadLine(line, atEnd);
        if (error != kErrorSuccess) ThrowFileError(FileOperation::Read, path, error);
        if (atEnd) break;
        take(line);
    }
    // By now `take` has had every line, so a failed close throws after the caller's data has been
    // filled.
    error = reader->Close();
    if (error != kErrorSuccess) ThrowFileError(FileOperation::Close, path, error);
}

}  // namespace

void ReadHostEntries(FileSystem& fs, const std::string& path,
                     const std::function<void(const HostEntry&)>& take) {
    ReadLines(fs, path, [&take](const std::string& line) {
        HostEntry entry;
        if (ParseHostLine(line, entry)) take(entry);
    });
}

std::vector<std::string> ReadHostsLines(FileSystem& fs, const std::string& path) {
    // As for ReadHostsFile: a torn rewrite is undone before the file is read.
    static_cast<void>(RestoreInterruptedRewrite(fs, path));
    std::vector<std::string> lines;
    ReadLines(fs, path, [&lines](const std::string& line) { lines.push_back(line); });
    return lines;
}

void ReadHostsFile(FileSystem& fs, const std::string& path, HostTable& table) {
    // A rewrite of the file in place that a killed run left torn is undone before anything reads
    // it; should that fail, the file is read as it is and the next write tries again.
    static_cast<void>(RestoreInterruptedRewrite(fs, path));
    ReadHostEntries(fs, path, [&table](const HostEntry& entry) {
        AddHostEntry(table, entry, kOriginHostsFile);
    });
    table.LocalCount = table.Count;
}

}  // namespace ferrolin
