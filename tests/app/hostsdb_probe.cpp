// Builds and reads hosts databases for the whole-program runs, through the engine's own
// operations:
//     hostsdb_probe make <database file> [record ...]   a new database with a "Hosts" column of
//         the records, each "address|host name|full name|comment", or "-" for one without data,
//         or "@<count>" for that many numbered ones, "10.8.<i / 250>.<i % 250 + 1>|db-<i>|
//         db-<i>.example|" for i from 0
//     hostsdb_probe dump <database file>                one line per record of the column:
//         "<Flags> <ListTag> address|host name|full name|comment"
//     hostsdb_probe hold-lock <database file> <milliseconds>   takes the database's write lock
//         as a writer does (waiting for it as long as a writer would), says "locked" on standard
//         output, holds it that long and lets it go: a slow PC that the others wait for
//     hostsdb_probe capacity                            the most records the list may hold
// Exit code 0, or 1 with a message on standard error.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/hosts_list.h"
#include "app/testing/hosts_database_builder.h"
#include "db/write_lock.h"
#include "files/busy_retry.h"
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

int HoldWriteLock(ferrolin::FileSystem& fs, const std::string& name, int milliseconds) {
    std::unique_ptr<ferrolin::BinaryFile> file;
    ferrolin::WinError error =
        ferrolin::OpenBinaryRetrying(fs, name, ferrolin::BinaryOpenMode::ReadWriteShared, file);
    if (error == ferrolin::kErrorSuccess) {
        error = ferrolin::LockRangeRetrying(*file, ferrolin::kWriteLockOffset,
                                            ferrolin::kWriteLockLength);
    }
    if (error != ferrolin::kErrorSuccess) {
        std::fprintf(stderr, "hostsdb_probe: no write lock on %s (error %u)\n", name.c_str(),
                     static_cast<unsigned>(error.Code()));
        return 1;
    }
    std::printf("locked\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return file->UnlockRange(ferrolin::kWriteLockOffset, ferrolin::kWriteLockLength) ==
                   ferrolin::kErrorSuccess
               ? 0
               : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "capacity") {
        std::printf("%zu\n", ferrolin::kHostListCapacity);
        return 0;
    }
    const std::string command = argc >= 3 ? argv[1] : "";
    if (command != "make" && !(command == "dump" && argc == 3) &&
        !(command == "hold-lock" && argc == 4)) {
        std::fprintf(stderr,
                     "usage: hostsdb_probe make|dump <database file> [record ...]\n"
                     "       hostsdb_probe hold-lock <database file> <milliseconds>\n"
                     "       hostsdb_probe capacity\n");
        return 1;
    }
    try {
        const std::unique_ptr<ferrolin::SystemPlatform> system =
            ferrolin::CreateSystemPlatform(ferrolin::RootFromEnvironment());
        const ferrolin::Platform platform = system->Services();
        if (command == "hold-lock") {
            return HoldWriteLock(platform.fileSystem, argv[2], std::atoi(argv[3]));
        }
        if (command == "make") {
            std::vector<ferrolin::HostRecord> records;
            for (int i = 3; i < argc; ++i) {
                if (argv[i][0] != '@') {
                    records.push_back(ParseRecord(argv[i]));
                    continue;
                }
                for (int n = 0, count = std::atoi(argv[i] + 1); n < count; ++n) {
                    const std::string name = "db-" + std::to_string(n);
                    records.push_back(ferrolin::HostEntry{
                        "10.8." + std::to_string(n / 250) + "." + std::to_string(n % 250 + 1),
                        name + ".example", name, ""});
                }
            }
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
