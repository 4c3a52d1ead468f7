/*
 * Turns the bytes of an import file into one ImportLine for each line or JSON record, and never
 * touches the database. ReadImportFile decodes the whole file to UTF-8 first; JSON then goes to
 * its own reader, while the other forms are split into lines, converted to Windows-1252 and read
 * one at a time. All forms end in the same checks, so an entry is judged alike whatever file it
 * came in. A bad line becomes a Refused line with its reason and the reading goes on; exceptions
 * are for a file that cannot be read or is no JSON array.
 */
#include "tools/pdbtool/import_lines.h"

#include <nlohmann/json.hpp>
#include <string_view>

#include "app/host_entry_check.h"
#include "app/hosts_error.h"
#include "app/hosts_reader.h"
#include "files/read_whole_file.h"
#include "tools/pdbtool/text_encoding.h"
#include "tools/pdbtool/tool_context.h"

namespace ferrolin {

namespace {

constexpr std::string_view kCsvHeading = "position,address,hostname,fullname,comment";

// Works on a copy and changes only the kind and the reason, so the number and what was read of the
// entry stay with the refused line.
ImportLine Refused(ImportLine line, std::string problem) {
    line.kind = LineKind::Refused;
    line.problem = std::move(problem);
    return line;
}

// A line of blanks, tabs and the other white-space controls a converted file may hold (a form
// feed, a vertical tab, the CR of a line end converted twice).
bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t\f\v\r") == std::string_view::npos;
}

std::string ControlProblem(std::string_view line) {
    for (std::size_t index = 0; index < line.size(); ++index) {
        // Without the cast a byte such as E5 would be negative where char is signed, and every
        // such letter would count as a control character.
        const auto byte = static_cast<unsigned char>(line[index]);
        if (byte < 32 && byte != '\t') {
            return "the line holds a control character (code " + std::to_string(byte) +
                   ") in column " + std::to_string(index + 1);
        }
    }
    return {};
}

// The first word of a line, tabs read as blanks.
std::string FirstWord(std::string_view line) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    line.remove_prefix(start);
    // When no blank follows, find_first_of gives npos and substr takes all that is left.
    return std::string(line.substr(0, line.find_first_of(" \t")));
}

// The entry's checks, those of "hosts add".
ImportLine Checked(ImportLine line, bool force) {
    // The first problem found is the one reported, so the general check of the entry comes before
    // that of its names.
    for (const std::string& problem : {HostEntryProblem(line.entry), NewNameProblem(line.entry)}) {
        if (!problem.empty()) return Refused(line, problem);
    }
    // `force` lifts this one check; the two above hold regardless.
    if (const std::string problem = EveryPcProblem(line.entry.Address);
        !force && !problem.empty()) {
        return Refused(line, problem);
    }
    line.kind = LineKind::Entry;
    return line;
}

// `column` counts from 1, because the callers take 0 to mean that every character could be
// converted.
std::string NotInCp1252(const Cp1252Text& text, const std::string& where) {
    return "the character " + CodePointName(text.character) + " at " + where +
           std::to_string(text.column) + " is not in Windows-1252, the database's encoding";
}

// The fields of one CSV line as the list's export writes them; false for a quote left open.
bool CsvFields(std::string_view line, std::vector<std::string>& fields) {
    // Starts with one empty field and adds one at each comma, so "a,,b" gives three fields and a
    // comma at the end gives a last empty one.
    fields.assign(1, std::string());
    bool quoted = false;
    bool wasQuoted = false;
    for (std::size_t at = 0; at < line.size(); ++at) {
        const char c = line[at];
        // A doubled quote inside quotes is one quote of the text. It must be tested before the
        // single quote below, which would close the field; `++at` steps over the second.
        if (quoted && c == '"' && at + 1 < line.size() && line[at + 1] == '"') {
            fields.back() += '"';
            ++at;
        } else if (c == '"') {
            quoted = !quoted;
            wasQuoted = true;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
            wasQuoted = false;
        } else {
            // The export quotes a field that a spreadsheet would run as a formula with a "'" in
            // front; the "'" is no part of the text.
            if (wasQuoted && fields.back().empty() && c == '\'' && at > 0 && line[at - 1] == '"') {
                continue;
            }
            fields.back() += c;
        }
    }
    return !quoted;
}

ImportLine ReadCsvLine(const std::string& text, std::size_t number, bool force) {
    ImportLine line;
    line.number = number;
    if (IsBlank(text)) return line;
    if (number == 1 && text == kCsvHeading) {
        line.kind = LineKind::Heading;
        return line;
    }
    std::vector<std::string> fields;
    if (!CsvFields(text, fields)) return Refused(line, "a quote is not closed");
    if (fields.size() != 5) {
        return Refused(line, "the line has " + std::to_string(fields.size()) +
                                 " fields; a record has 5 (" + std::string(kCsvHeading) + ")");
    }
    // HostEntry takes the full name before the host name, the CSV line the other way round, hence
    // 3 before 2. The position in fields[0] is not used.
    line.entry = {fields[1], fields[3], fields[2], fields[4]};
    return Checked(line, force);
}

std::vector<ImportLine> ReadJsonRecords(const std::string& utf8, const std::string& path,
                                        bool force) {
    // With false as the last argument a syntax error does not throw but gives a discarded value,
    // which is no array and so is caught by the next test.
    const nlohmann::json records = nlohmann::json::parse(utf8, nullptr, false);
    if (!records.is_array()) {
        throw CommandFailed(path +
                            " is no JSON array of host records (as \"hosts list --format "
                            "json\" writes)");
    }
    std::vector<ImportLine> lines;
    for (const nlohmann::json& record : records) {
        ImportLine& line = lines.emplace_back();
        // The new line is in the vector already, so its size is the record's number from 1.
        line.number = lines.size();
        if (!record.is_object()) {
            line = Refused(line, "the record is no object");
            continue;
        }
        std::string problem;
        // Reads one field and keeps the first problem only; a later bad field does not replace it.
        const auto field = [&](const char* name) {
            const auto found = record.find(name);
            if (found == record.end() || !found->is_string()) {
                if (problem.empty()) problem = std::string("\"") + name + "\" is no string";
                return std::string();
            }
            const Cp1252Text text = Cp1252FromUtf8(found->get<std::string>());
            if (text.column != 0 && problem.empty()) {
                problem = NotInCp1252(text, std::string("\"") + name + "\" character ");
            }
            return text.text;
        };
        // The values in braces are evaluated from left to right, so with several bad fields the
        // address is named first, then the full name.
        line.entry = {field("address"), field("fullname"), field("hostname"), field("comment")};
        line = problem.empty() ? Checked(line, force) : Refused(line, problem);
    }
    return lines;
}

}  // namespace

// The order of the tests decides the reason given. `number` stays 0 here; ReadImportFile sets it.
ImportLine ReadImportLine(const std::string& text, bool force) {
    ImportLine line;
    if (IsBlank(text)) return line;
    const HostLine read = ReadHostLine(text);
    // Must come before the comment test, as a disabled entry begins with "#" too.
    if (read.kind == PcLineKind::DisabledEntry) {
        line.kind = LineKind::DisabledEntry;
        return line;
    }
    // Comes before the tests for control characters and length, so a comment is never refused for
    // either.
    if (FirstWord(text).starts_with('#')) {
        line.kind = LineKind::Comment;
        return line;
    }
    if (const std::string problem = ControlProblem(text); !problem.empty()) {
        return Refused(line, problem);
    }
    if (text.size() > kHostLineLimit) {
        return Refused(line, "the line has " + std::to_string(text.size()) +
                                 " characters; an entry's line holds at most " +
                                 std::to_string(kHostLineLimit));
    }
    if (read.kind != PcLineKind::Entry) {
        const std::string address = FirstWord(text);
        const std::string problem = AddressProblem(address);
        return Refused(line, problem.empty() ? "no name follows the address" : problem);
    }
    line.entry = read.entry;
    // The names uncut, so that a name too long is refused rather than cut.
    const HostLineNames names = ReadHostLineNames(text);
    line.entry.HostName = names.host;
    line.entry.FullName = names.full;
    if (names.host.empty() && names.full.empty()) {
        return Refused(line, "no name follows the address");
    }
    return Checked(line, force);
}

ImportFile ReadImportFile(FileSystem& fs, const std::string& path, const std::string& format,
                          bool force) {
    std::string bytes;
    if (const WinError error = ReadWholeFile(fs, path, bytes); error != kErrorSuccess) {
        ThrowFileError(FileOperation::Read, path, error);
    }
    const DecodedText decoded = DecodeFileText(bytes);
    ImportFile file;
    file.encoding = decoded.encoding;
    if (format == "json") {
        file.unit = "record";
        file.lines = ReadJsonRecords(decoded.utf8, path, force);
        return file;
    }
    for (const std::string& utf8 : HostsFileLines(decoded.utf8)) {
        // Each pass adds exactly one line, whichever branch it takes, so the size plus one is the
        // number in the file.
        const std::size_t number = file.lines.size() + 1;
        const Cp1252Text text = Cp1252FromUtf8(utf8);
        // Nothing of a comment is stored, so a character that Windows-1252 lacks does no harm
        // there and the line is not refused.
        if (text.column != 0 && FirstWord(utf8).starts_with('#')) {
            file.lines.push_back({number, LineKind::Comment, {}, {}});
            continue;
        }
        if (text.column != 0) {
            ImportLine refused;
            refused.number = number;
            file.lines.push_back(Refused(refused, NotInCp1252(text, "column ")));
            continue;
        }
        if (format == "csv") {
            file.lines.push_back(ReadCsvLine(text.text, number, force));
        } else if (format == "tsv") {
            // The list's position, a tab, and the line of the record.
            const std::size_t tab = text.text.find('\t');
            file.lines.push_back(ReadImportLine(
                tab == std::string::npos ? text.text : text.text.substr(tab + 1), force));
        } else {
            file.lines.push_back(ReadImportLine(text.text, force));
        }
        file.lines.back().number = number;
    }
    return file;
}

}  // namespace ferrolin
