// Faults at every write of the settings save: the settings file is always the old one or the
// new one, and no temporary file stays beside it.
#include <gtest/gtest.h>

#include <vector>

#include "env/settings.h"
#include "platform/fakes/scoped_temp_root.h"
#include "tests/fault_sweep/fault_sweep.h"

namespace ferrolin {
namespace {

constexpr char kOldSettings[] =
    "; the PC's settings\r\n[STANDARD]\r\nLogToFile=1\r\nFulltNavn=Kari Nordmann\r\n"
    "[PELMORAN-SERVER]\r\nAutoCreateDatabase=0\r\n";

// The names in the folder other than the settings file.
std::vector<std::string> Leftovers(FileSystem& real, const ScopedTempRoot& root) {
    std::vector<FolderEntry> entries;
    real.ListFolder(root.Folder(), entries);
    std::vector<std::string> names;
    for (const FolderEntry& entry : entries) {
        if (entry.name != kSettingsFileName) names.push_back(entry.name);
    }
    return names;
}

SweepRun SaveSettings(const Fault* fault, std::string& newSettings) {
    ScopedTempRoot root;
    auto platform = root.CreatePlatform();
    FileSystem& real = platform->Services().fileSystem;
    FaultInjectingFileSystem files(real);
    const std::string path = root.Path(std::string(kSettingsFileName));
    root.WriteBytes(path, kOldSettings);
    Settings settings(files, path);
    SweepRun run;
    if (settings.Load() != kErrorSuccess) run.problems.push_back("the old settings do not load");
    settings.WriteSetting("LastRun", "22.12.2024 10:00:00");
    settings.SetSection("PELMORAN-SERVER");
    settings.WriteSetting("AutoCreateDatabase", "1");
    files.ResetCounts();
    if (fault) fault->arm(files);
    const WinError error = settings.Save();
    run.counts = files.Counts();

    const std::string now = root.ReadBytes(path);
    if (!fault) newSettings = now;
    if (now != kOldSettings && now != newSettings) {
        run.problems.push_back("the settings file is neither the old nor the new one:\n" + now);
    }
    if (error == kErrorSuccess && now != newSettings) {
        run.problems.push_back("the save reported success, but the file is the old one");
    }
    for (const std::string& name : Leftovers(real, root)) {
        run.problems.push_back("left behind: " + name);
    }
    return run;
}

TEST(SettingsFaultSweepTest, EveryFaultLeavesTheOldOrTheNewSettingsFile) {
    std::string newSettings;
    const SweepTally tally = SweepFaults(
        "settings save", [&](const Fault* fault) { return SaveSettings(fault, newSettings); });
    EXPECT_NE(newSettings, kOldSettings);
    EXPECT_GT(tally.injected, 0);
    EXPECT_EQ(tally.sound, tally.injected);
}

}  // namespace
}  // namespace ferrolin
