#include "tools/pdbtool/host_list_formats.h"

#include <nlohmann/json.hpp>
#include <string_view>

#include "app/hosts_writer.h"
#include "tools/pdbtool/text_encoding.h"

namespace ferrolin {

namespace {

// A spreadsheet takes a cell that begins with one of these for a formula and runs it.
bool LooksLikeFormula(const std::string& text) {
    return !text.empty() && std::string_view("=+-@|").find(text.front()) != std::string_view::npos;
}

// The cell of `text`, in UTF-8. A "'" in front keeps a formula from running; a text that begins
// with "'" gets one too, so that an import knows to take exactly one off.
std::string CsvField(const std::string& cp1252) {
    const std::string text = Utf8FromCp1252(cp1252);
    const bool formula = LooksLikeFormula(text) || text.starts_with('\'');
    if (!formula && text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = formula ? "\"'" : "\"";
    for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

void WriteJson(std::ostream& out, const HostList& list) {
    nlohmann::ordered_json records = nlohmann::ordered_json::array();
    for (const HostListRecord& record : list.records) {
        const HostEntry& entry = record.entry;
        // The conversion is needed, since dump throws on text that is not UTF-8.
        records.push_back({{"position", record.position},
                           {"address", Utf8FromCp1252(entry.Address)},
                           {"hostname", Utf8FromCp1252(entry.HostName)},
                           {"fullname", Utf8FromCp1252(entry.FullName)},
                           {"comment", Utf8FromCp1252(entry.Comment)}});
    }
    out << records.dump(2) << '\n';
}

}  // namespace

void WriteHostList(std::ostream& out, const HostList& list, const std::string& format, bool utf8) {
    if (format == "json") {
        WriteJson(out, list);
        return;
    }
    // What a spreadsheet opens as UTF-8.
    if (format == "csv") out << "\xEF\xBB\xBFposition,address,hostname,fullname,comment\n";
    const auto line = [utf8](const HostEntry& entry) {
        return utf8 ? Utf8FromCp1252(FormatHostLine(entry)) : FormatHostLine(entry);
    };
    for (const HostListRecord& record : list.records) {
        const HostEntry& entry = record.entry;
        if (format == "hosts") {
            out << line(entry) << "\r\n";
        } else if (format == "csv") {
            out << record.position << ',' << CsvField(entry.Address) << ','
                << CsvField(entry.HostName) << ',' << CsvField(entry.FullName) << ','
                << CsvField(entry.Comment) << '\n';
        } else {
            out << record.position << '\t' << line(entry) << '\n';
        }
    }
}

}  // namespace ferrolin
