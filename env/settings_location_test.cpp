/*
 * Checks the choice between the working folder and the profile on real folders below a temporary
 * root. APPDATA comes from a fake process, while the working folder is really changed, since
 * LocateSettingsFile asks the file system for it. Each test enters the work folder before the
 * lookup.
 */
#include "env/settings_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "env/testing/env_fixture.h"
#include "platform/fakes/fixed_process.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"

namespace ferrolin {
namespace {

class SettingsLocationTest : public ::testing::Test {
protected:
    SettingsLocationTest() {
        // Only the work folder is made here; the profile is left out, so that a test can see the
        // lookup create it.
        root_.MakeFolder(work_);
        process_.variables["APPDATA"] = appData_;
    }

    // Declared first: the platform and the paths below are initialised from it, in the order of
    // declaration.
    ScopedTempRoot root_;
    std::unique_ptr<SystemPlatform> platform_ = root_.CreatePlatform();
    FileSystem& fs_ = platform_->Services().fileSystem;
    FixedProcess process_;
    const std::string work_ = root_.Path("work");
    const std::string appData_ = root_.Path("profile\\AppData");
    const std::string etc_ = appData_ + "\\Tarvolen\\etc\\";
};

TEST_F(SettingsLocationTest, TheWorkingFolderWinsOverTheProfile) {
    // An empty file is enough, for the lookup asks only whether it exists.
    root_.WriteBytes(work_ + "\\TARVOLEN.INI", "");
    root_.WriteBytes(etc_ + "TARVOLEN.INI", "");
    ScopedWorkingFolder inside(root_.NativePath(work_));
    const SettingsLocation location = LocateSettingsFile(fs_, process_);
    EXPECT_EQ(location.fileName, work_ + "\\TARVOLEN.INI");
    EXPECT_EQ(location.folder, work_ + "\\");
}

TEST_F(SettingsLocationTest, WithoutAFileInTheWorkingFolderTheProfileFolderIsUsedAndCreated) {
    ScopedWorkingFolder inside(root_.NativePath(work_));
    const SettingsLocation location = LocateSettingsFile(fs_, process_);
    EXPECT_EQ(location.fileName, etc_ + "TARVOLEN.INI");
    EXPECT_EQ(location.folder, etc_);
    EXPECT_TRUE(fs_.FolderExists(etc_));
    EXPECT_FALSE(root_.Exists(etc_ + "TARVOLEN.INI"));  // the file itself is not made

    // Found there again, with the existing folder kept as it is.
    root_.WriteBytes(etc_ + "TARVOLEN.INI", "[STANDARD]\r\n");
    EXPECT_EQ(LocateSettingsFile(fs_, process_).fileName, etc_ + "TARVOLEN.INI");
    EXPECT_EQ(root_.ReadBytes(etc_ + "TARVOLEN.INI"), "[STANDARD]\r\n");
}

TEST_F(SettingsLocationTest, AFolderNamedLikeTheFileDoesNotCount) {
    // FileExists has to answer false for a folder, else the lookup would stop here.
    root_.MakeFolder(work_ + "\\TARVOLEN.INI");
    ScopedWorkingFolder inside(root_.NativePath(work_));
    EXPECT_EQ(LocateSettingsFile(fs_, process_).fileName, etc_ + "TARVOLEN.INI");
}

#ifndef _WIN32
// Under Wine the root of the current drive is the prefix's own, shared by every test.
TEST_F(SettingsLocationTest, AnUnsetAppDataMeansTheRootOfTheCurrentDrive) {
    process_.variables.erase("APPDATA");
    EXPECT_EQ(DefaultSettingsFolder(process_), "\\Tarvolen\\etc\\");
    ScopedWorkingFolder inside(root_.NativePath(work_));
    const SettingsLocation location = LocateSettingsFile(fs_, process_);
    // The path without a drive, "\Tarvolen\etc\", gets its "C:" from FullPath.
    EXPECT_EQ(location.fileName, "C:\\Tarvolen\\etc\\TARVOLEN.INI");
    EXPECT_EQ(location.folder, "C:\\Tarvolen\\etc\\");
    EXPECT_TRUE(fs_.FolderExists("C:\\Tarvolen\\etc"));
}
#endif

}  // namespace
}  // namespace ferrolin
