/*
 * Names the remembered file and turns its content into lines and back, so that lines without line
 * ends of their own come back from RememberedLines as RememberedContent received them.
 */
#include "app/remembered_hosts.h"

namespace ferrolin {

std::string RememberedFileName(const std::string& hostsFileName) {
    return hostsFileName + ".ferrolin";
}

std::vector<std::string> RememberedLines(std::string_view content) {
    std::vector<std::string> lines;
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        // Only a CR in front of an LF is dropped: "a\r\nb\r" gives "a" and "b\r".
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    }
    return lines;
}

std::string RememberedContent(const std::vector<std::string>& lines) {
    std::string content;
    for (const std::string& line : lines) content += line + "\r\n";
    return content;
}

}  // namespace ferrolin
