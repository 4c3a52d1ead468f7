/*
 * Turns the text of a hosts file into one ImportLine per line, each classified as empty, comment,
 * entry or refused. ReadImportFile reads the file and numbers the lines; ReadImportLine splits off
 * the comment, sorts the names into their fields and runs the checks in order, stopping at the
 * first problem. A bad line is a result with a reason, while a failing file operation throws.
 */
#include "tools/pdbtool/import_lines.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include "app/host_entry_check.h"
#include "app/hosts_error.h"
#include "app/hosts_reader.h"
#include "files/text_file.h"

namespace ferrolin {

namespace {

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

ImportLine Refused(ImportLine line, std::string problem) {
    line.kind = LineKind::Refused;
    line.problem = std::move(problem);
    return line;
}

}  // namespace

ImportLine ReadImportLine(const std::string& text, bool force) {
    ImportLine line;
    std::string rest = text;
    // Tabs inside a comment become blanks too, so a later check for tabs does not see them.
    std::replace(rest.begin(), rest.end(), '\t', ' ');
    rest = TrimSpaces(rest);
    if (rest.empty()) return line;
    if (rest.front() == '#') {
        line.kind = LineKind::Comment;
        return line;
    }
    HostEntry& entry = line.entry;
    const std::size_t hash = rest.find('#');
    if (hash != std::string::npos) {
        // What follows the "#", less the one blank that the program writes after it.
        std::string_view comment = std::string_view(rest).substr(hash + 1);
        if (!comment.empty() && comment.front() == ' ') comment.remove_prefix(1);
        // The view points into `rest`, so the comment must be copied before the erase below.
        entry.Comment = std::string(comment);
        rest.erase(hash);
    }
    const std::vector<std::string> words = Words(rest);
    entry.Address = words.front();
    if (const std::string problem = AddressProblem(entry.Address); !problem.empty()) {
        return Refused(line, problem);
    }
    if (words.size() == 1) return Refused(line, "no name follows the address");
    if (words.size() > 3) {
        return Refused(line, "more than two names (an entry has a host name and a full name)");
    }
    for (std::size_t index = 1; index < words.size(); ++index) {
        const std::string& name = words[index];
        // The dot decides the field, not the order: "five.example five" fills FullName and then
        // HostName, just as "five five.example" does.
        std::string& field = name.find('.') == std::string::npos ? entry.HostName : entry.FullName;
        if (!field.empty()) {
            return Refused(line,
                           "two names of one kind (an entry has one host name without a dot "
                           "and one full name with a dot)");
        }
        field = name;
    }
    if (const std::string problem = HostEntryProblem(entry); !problem.empty()) {
        return Refused(line, problem);
    }
    // `force` lifts this check alone; the checks above have already refused a malformed address or
    // a name that does not fit.
    if (const std::string problem = EveryPcProblem(entry.Address); !force && !problem.empty()) {
        return Refused(line, problem);
    }
    line.kind = LineKind::Entry;
    return line;
}

std::vector<ImportLine> ReadImportFile(FileSystem& fs, const std::string& path, bool force) {
    std::unique_ptr<TextReader> reader;
    WinError error = TextReader::Open(fs, path, reader);
    if (error != kErrorSuccess) ThrowFileError(FileOperation::Open, path, error);
    std::vector<ImportLine> lines;
    std::string text;
    for (bool atEnd = false;;) {
        error = reader->ReadLine(text, atEnd);
        if (error != kErrorSuccess) ThrowFileError(FileOperation::Read, path, error);
        // The text of the call that reports the end is not taken as a line.
        if (atEnd) break;
        lines.push_back(ReadImportLine(text, force));
        // The size counts the line just added, so the first gets 1. Empty and comment lines are
        // kept as well, which makes the numbers match those of the file.
        lines.back().number = lines.size();
    }
    error = reader->Close();
    if (error != kErrorSuccess) ThrowFileError(FileOperation::Close, path, error);
    return lines;
}

}  // namespace ferrolin
