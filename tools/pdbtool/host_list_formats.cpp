/*
 * Prints a host list that has been read already as tab-separated lines, CSV, JSON or hosts-file
 * lines. WriteHostList picks the form by its name; JSON is built whole and written at the end,
 * while the other forms go out record by record. Only the JSON form converts the Windows-1252
 * text, through Utf8FromCp1252, which maps each byte to a code and lets AppendUtf8 encode it.
 */
#include "tools/pdbtool/host_list_formats.h"

#include <nlohmann/json.hpp>
#include <string_view>

#include "app/hosts_writer.h"
#include "platform/cp1252.h"

namespace ferrolin {

namespace {

// Three bytes are the longest form here, so `code` must stay below 0x10000. The euro sign, 0x20AC,
// comes out as E2 82 AC.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A spreadsheet takes a cell that begins with one of these for a formula and runs it.
bool LooksLikeFormula(const std::string& text) {
    return !text.empty() && std::string_view("=+-@|").find(text.front()) != std::string_view::npos;
}

// A formula is quoted even without a comma and gets an apostrophe that stays part of the field: =1
// becomes "'=1", and a"b becomes "a""b".
std::string CsvField(const std::string& text) {
    const bool formula = LooksLikeFormula(text);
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

std::string Utf8FromCp1252(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Outside 0x80 to 0x9F a Windows-1252 byte equals its Unicode number: 0xE9 becomes C3 A9.
        const char32_t mapped =
            byte >= 0x80 && byte < 0xA0 ? cp1252_detail::kHighControls[byte - 0x80] : 0;
        AppendUtf8(out, mapped != 0 ? mapped : byte);
    }
    return out;
}

void WriteHostList(std::ostream& out, const HostList& list, const std::string& format) {
    if (format == "json") {
        WriteJson(out, list);
        return;
    }
    if (format == "csv") out << "position,address,hostname,fullname,comment\n";
    for (const HostListRecord& record : list.records) {
        const HostEntry& entry = record.entry;
        if (format == "hosts") {
            out << FormatHostLine(entry) << "\r\n";
        } else if (format == "csv") {
            out << record.position << ',' << CsvField(entry.Address) << ','
                << CsvField(entry.HostName) << ',' << CsvField(entry.FullName) << ','
                << CsvField(entry.Comment) << '\n';
        } else {
            // Any name not matched above ends up here.
            out << record.position << '\t' << FormatHostLine(entry) << '\n';
        }
    }
}

}  // namespace ferrolin
