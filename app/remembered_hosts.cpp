/*
 * Names the remembered file and converts its lines to and from text.
 */
#include "app/remembered_hosts.h"

#include "files/text_file.h"

namespace ferrolin {

std::string RememberedFileName(const std::string& hostsFileName) {
    return hostsFileName + ".ferrolin";
}

std::vector<std::string> RememberedLines(std::string_view content) {
    return ContentLines(content);
}

std::string RememberedContent(const std::vector<std::string>& lines) {
    // CR LF follows the last line too; no lines give an empty string.
    std::string content;
    for (const std::string& line : lines) content += line + "\r\n";
    return content;
}

}  // namespace ferrolin
