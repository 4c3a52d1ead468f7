// Builds and reads hosts databases for the whole-program runs, through the engine's own
// operations:
//     hostsdb_probe make <database file> [record ...]   a new database with a "Hosts" column of
//         the records, each "address|host name|full name|comment", or "-" for one without data
//     hostsdb_probe dump <database file>                one line per record of the column:
//         "<Flags> <ListTag> address|host name|full name|comment"
// Exit code 0, or 1 with a message on standard error.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/hosts_database_builder.h"
#include "platform/platform.h"

namespace {

ferrolin::HostRecord ParseRecord(const std::string& text) {
    if (text == "-") return ferrolin::HostRecord::WithoutData();
    std::vector<std::string> fields(1);
    for (const char c : text) {
        if (c == '|') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    fields.resize(4);
    return ferrolin::HostEntry{fields[0], fields[2], fields[1], fields[3]};
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc >= 3 ? argv[1] : "";
    if (command != "make" && !(command == "dump" && argc == 3)) {
        std::fprintf(stderr, "usage: hostsdb_probe make|dump <database file> [record ...]\n");
        return 1;
    }
    try {
        const std::unique_ptr<ferrolin::SystemPlatform> system =
            ferrolin::CreateSystemPlatform(ferrolin::RootFromEnvironment());
        const ferrolin::Platform platform = system->Services();
        if (command == "make") {
            std::vector<ferrolin::HostRecord> records;
            for (int i = 3; i < argc; ++i) records.push_back(ParseRecord(argv[i]));
            ferrolin::BuildHostsDatabase(platform.fileSystem, platform.clock, argv[2], records);
        } else {
            for (const ferrolin::StoredHost& host :
                 ferrolin::StoredHostColumn(platform.fileSystem, platform.clock, argv[2])) {
                const ferrolin::HostEntry& e = host.entry;
                std::printf("%d %d %s|%s|%s|%s\n", host.flags, host.listTag, e.Address.c_str(),
                            e.HostName.c_str(), e.FullName.c_str(), e.Comment.c_str());
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "hostsdb_probe: %s\n", error.what());
        return 1;
    }
    std::fflush(stdout);
    return 0;
}
