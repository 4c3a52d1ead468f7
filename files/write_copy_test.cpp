/*
 * Tests WriteCopy on files under a temporary root, with hosts as the model and hosts.backup as the
 * copy. The posix tests put different things under the copy's name, from nothing to links, then
 * check the copy's type, mode, link count and bytes as well as the file a link led to. Counting
 * the folder's entries shows whether a temporary file stayed behind.
 */
#include "files/write_copy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"

namespace ferrolin {
namespace {

namespace fs = std::filesystem;

class WriteCopyTest : public ::testing::Test {
protected:
    ScopedTempRoot root_;
    std::unique_ptr<SystemPlatform> platform_ = root_.CreatePlatform();
    FileSystem& fs_ = platform_->Services().fileSystem;
    const std::string model_ = root_.Path("hosts");
    const std::string copy_ = root_.Path("hosts.backup");
    const std::string other_ = root_.Path("other");

    fs::path Native(const std::string& path) { return root_.NativePath(path); }

    std::size_t FilesInFolder() {
        std::vector<FolderEntry> entries;
        EXPECT_EQ(fs_.ListFolder(root_.Folder(), entries), kErrorSuccess);
        return entries.size();
    }
};

TEST_F(WriteCopyTest, MakesAMissingCopyAndReplacesAnOldOne) {
    root_.WriteBytes(model_, "hosts");
    EXPECT_EQ(WriteCopy(fs_, copy_, "first", model_), kErrorSuccess);
    EXPECT_EQ(root_.ReadBytes(copy_), "first");
    // The old copy was made like the same model, so owner and permissions match and one rename
    // replaces it. Empty content must still leave an empty file, not the old bytes.
    EXPECT_EQ(WriteCopy(fs_, copy_, "", model_), kErrorSuccess);
    EXPECT_EQ(root_.ReadBytes(copy_), "");
    EXPECT_EQ(FilesInFolder(), 2u);  // no temporary file left
}

#ifndef _WIN32
// Whatever stands under the copy's name, the copy ends a plain file of its own with the model's
// permission bits, and any other file that name led to keeps its bytes and its mode.
TEST_F(WriteCopyTest, NeverWritesThroughWhatIsThereAndNeverWidensTheModel) {
    const struct {
        const char* what;
        void (*arrange)(const fs::path& copy, const fs::path& other);
    } cases[] = {
        {"none", [](const fs::path&, const fs::path&) {}},
        {"a plain file open to all",
         [](const fs::path& copy, const fs::path&) {
             std::ofstream(copy) << "older";
             fs::permissions(copy, fs::perms(0666));
         }},
        {"a symbolic link to another file",
         [](const fs::path& copy, const fs::path& other) { fs::create_symlink(other, copy); }},
        {"a link that leads nowhere",
         [](const fs::path& copy, const fs::path& other) {
             fs::create_symlink(other.string() + ".missing", copy);
         }},
        {"another name of another file",
         [](const fs::path& copy, const fs::path& other) { fs::create_hard_link(other, copy); }},
    };
    root_.WriteBytes(model_, "hosts");
    // Narrower than the modes of the files arranged below (0666 and 0644), so a copy that took
    // over the old name's permissions would show.
    fs::permissions(Native(model_), fs::perms(0600));
    for (const auto& c : cases) {
        // Removes the name itself, never a link's target. The arrange step needs it gone, since
        // creating a link fails on a taken name.
        fs::remove(Native(copy_));
        // Restored each round, so that damage done in one case cannot show up in the next.
        root_.WriteBytes(other_, "someone else's");
        fs::permissions(Native(other_), fs::perms(0644));
        c.arrange(Native(copy_), Native(other_));
        EXPECT_EQ(WriteCopy(fs_, copy_, "previous", model_), kErrorSuccess) << c.what;
        // Looks at the name without following it; fs::status would report a link to a regular file
        // as regular.
        const fs::file_status status = fs::symlink_status(Native(copy_));
        EXPECT_EQ(status.type(), fs::file_type::regular) << c.what;
        EXPECT_EQ(status.permissions(), fs::perms(0600)) << c.what;
        // In the hard link case a count of 2 would mean that the copy is still the other file.
        EXPECT_EQ(fs::hard_link_count(Native(copy_)), 1u) << c.what;
        EXPECT_EQ(root_.ReadBytes(copy_), "previous") << c.what;
        EXPECT_EQ(root_.ReadBytes(other_), "someone else's") << c.what;
        EXPECT_EQ(fs::status(Native(other_)).permissions(), fs::perms(0644)) << c.what;
        // Writing through the dangling link would have created this file.
        EXPECT_FALSE(fs::exists(Native(other_ + ".missing"))) << c.what;
        EXPECT_EQ(FilesInFolder(), 3u) << c.what;
    }
}

// As Wine shows a Unix link: no link to remove, only the file it leads to. Where one rename
// cannot put the copy there with its own permissions, the copy is refused and the name left.
class HiddenLinks final : public FileSystemWrapper {
public:
    using FileSystemWrapper::FileSystemWrapper;
    WinError RemoveLink(const std::string& path) override {
        // An existing target makes the link look like a plain file, which sends PutInPlace on to
        // compare file facts.
        return FileExists(path) ? kErrorNotAReparsePoint : Target().RemoveLink(path);
    }
};

TEST_F(WriteCopyTest, ALinkShownOnlyAsItsFileIsRefusedWhenItsPermissionsDiffer) {
    HiddenLinks hidden(fs_);
    root_.WriteBytes(model_, "hosts");
    fs::permissions(Native(model_), fs::perms(0600));
    root_.WriteBytes(other_, "someone else's");
    fs::permissions(Native(other_), fs::perms(0644));
    fs::create_symlink(Native(other_), Native(copy_));
    // The facts differ (0644 against 0600) and the name is known as a link, so PutInPlace refuses
    // before it removes anything.
    EXPECT_EQ(WriteCopy(hidden, copy_, "previous", model_), kErrorAccessDenied);
    EXPECT_TRUE(fs::is_symlink(Native(copy_)));
    EXPECT_EQ(root_.ReadBytes(other_), "someone else's");
    // The model, the other file and the untouched link; the temporary file is gone after the
    // refusal too.
    EXPECT_EQ(FilesInFolder(), 3u);
}
#endif

}  // namespace
}  // namespace ferrolin
