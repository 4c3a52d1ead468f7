/*
 * Sets up the database stages on a platform rooted in a test folder and gives tests the means to
 * build the default database, change or read single fields of its file, and fill a host table with
 * local entries.
 */
#include "app/testing/hosts_database_fixture.h"

#include <filesystem>

namespace ferrolin {

HostEntry Host(const std::string& address, const std::string& hostName, const std::string& fullName,
               const std::string& comment) {
    // HostEntry takes the full name before the host name, the reverse of the parameters.
    return HostEntry{address, fullName, hostName, comment};
}

HostsDatabaseFixture::HostsDatabaseFixture()
    : platform_(root_.CreatePlatform()),
      files_(platform_->Services().fileSystem),
      database_(log_, engine_, clock_),
      defaultDatabase_(root_.Path("data\\pelmoran\\hosts.pdb")) {
    // The folder is made whenever its path is asked for, and the path ends in a backslash so that
    // a file name can be added directly.
    FolderPath folderPath = [this](const std::string& name) {
        root_.MakeFolder(root_.Path(name));
        return root_.Path(name) + "\\";
    };
    stages_ = std::make_unique<HostsDatabase>(database_, DatabaseServices{files_, settings_},
                                              folderPath, log_);
}

std::vector<std::int32_t> HostsDatabaseFixture::BuildHostsDatabase(
    const std::string& fileName, const std::vector<HostRecord>& records) {
    // The builder needs a name that is not in use; removing a file that does not exist is no
    // error.
    std::filesystem::remove(root_.NativePath(fileName));
    std::filesystem::create_directories(root_.NativePath(fileName).parent_path());
    return ferrolin::BuildHostsDatabase(files_, clock_, fileName, records);
}

void HostsDatabaseFixture::PutField(std::int64_t offset, std::int32_t value) {
    std::string bytes = root_.ReadBytes(defaultDatabase_);
    for (int i = 0; i < 4; ++i) {
        // The lowest byte goes first: 258 is stored as 2, 1, 0, 0.
        bytes[static_cast<std::size_t>(offset + i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    root_.WriteBytes(defaultDatabase_, bytes);
}

std::int32_t HostsDatabaseFixture::Field(std::int64_t offset) {
    const std::string bytes = root_.ReadBytes(defaultDatabase_);
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        // The cast to an unsigned byte keeps values from 128 up from being sign-extended over the
        // higher bytes.
        value |= std::uint32_t(static_cast<std::uint8_t>(bytes[std::size_t(offset + i)]))
                 << (8 * i);
    }
    return static_cast<std::int32_t>(value);
}

void HostsDatabaseFixture::AddLocal(HostTable& table, const std::vector<HostEntry>& entries) {
    for (const HostEntry& entry : entries) AddHostEntry(table, entry, kOriginHostsFile);
    // Entries from LocalCount on count as the database's, so local ones must be added before
    // those.
    table.LocalCount = table.Count;
}

}  // namespace ferrolin
