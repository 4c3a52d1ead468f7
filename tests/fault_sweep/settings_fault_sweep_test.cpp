// Faults at every write of the settings save: the settings file is always the old one or the
// new one, and no temporary file stays beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "env/settings.h"
#include "platform/fakes/scoped_temp_root.h"
#include "tests/fault_sweep/fault_sweep.h"

namespace ferrolin {
namespace {

// Loads a small settings file, edits it in memory and sweeps its save with faults, once with a
// single name and once with a second hard link. SaveSettings does one run in a fresh folder and
// collects the problems it finds. The first run of a sweep has no fault and fills newSettings,
// which the later runs are compared with.
constexpr char kOldSettings[] =
    "; the PC's settings\r\n[STANDARD]\r\nLogToFile=1\r\nFulltNavn=Kari Nordmann\r\n"
    "[PELMORAN-SERVER]\r\nAutoCreateDatabase=0\r\n";

constexpr char kSecondName[] = "TARVOLEN.LNK";

// The names in the folder other than the settings file and its second name.
std::vector<std::string> Leftovers(FileSystem& real, const ScopedTempRoot& root) {
    std::vector<FolderEntry> entries;
    EXPECT_EQ(real.ListFolder(root.Folder(), entries), kErrorSuccess);
    std::vector<std::string> names;
    for (const FolderEntry& entry : entries) {
        // The second name is expected only because the test made it; every other entry counts as
        // left behind.
        if (entry.name != kSettingsFileName && entry.name != kSecondName) {
            names.push_back(entry.name);
        }
    }
    return names;
}

// With `secondName` the file has another name too, so that it is rewritten in place.
SweepRun SaveSettings(const Fault* fault, bool secondName, std::string& newSettings) {
    ScopedTempRoot root;
    auto platform = root.CreatePlatform();
    FileSystem& real = platform->Services().fileSystem;
    FaultInjectingFileSystem files(real);
    const std::string path = root.Path(std::string(kSettingsFileName));
    root.WriteBytes(path, kOldSettings);
    const std::string other = root.Path(kSecondName);
    if (secondName) {
        std::filesystem::create_hard_link(root.NativePath(path), root.NativePath(other));
    }
    Settings settings(files, path);
    SweepRun run;
    if (settings.Load() != kErrorSuccess) run.problems.push_back("the old settings do not load");
    // Adds a key the old text lacks and, in the other section, turns a 0 into a 1, so the saved
    // text has to differ from the old.
    settings.WriteSetting("LastRun", "22.12.2024 10:00:00");
    settings.SetSection("PELMORAN-SERVER");
    settings.WriteSetting("AutoCreateDatabase", "1");
    // Load went through files as well. Resetting the counts and arming only now keeps its calls
    // out of the sweep, so that the faults fall on the save alone.
    files.ResetCounts();
    if (fault) fault->arm(files);
    const WinError error = settings.Save();
    run.counts = files.Counts();

    const std::string now = root.ReadBytes(path);
    // Has to happen before the comparisons below, which in the run without a fault then hold the
    // file against itself.
    if (!fault) newSettings = now;
    if (now != kOldSettings && now != newSettings) {
        run.problems.push_back("the settings file is neither the old nor the new one:\n" + now);
    }
    // Success is held to the new bytes, while an error may go with either the old or the new file.
    if (error == kErrorSuccess && now != newSettings) {
        run.problems.push_back("the save reported success, but the file is the old one");
    }
    // A save that put another file under the first name would leave this one showing the old
    // bytes.
    if (secondName && root.ReadBytes(other) != now) {
        run.problems.push_back("the second name shows other bytes");
    }
    for (const std::string& name : Leftovers(real, root)) {
        run.problems.push_back("left behind: " + name);
    }
    return run;
}

TEST(SettingsFaultSweepTest, EveryFaultLeavesTheOldOrTheNewSettingsFile) {
    for (const bool secondName : {false, true}) {
        std::string newSettings;
        const SweepTally tally = SweepFaults(
            secondName ? "settings save, rewritten in place" : "settings save, replaced",
            [&](const Fault* fault) { return SaveSettings(fault, secondName, newSettings); });
        // If the save changed nothing, old and new would be the same text and the checks could not
        // tell a lost save from a finished one.
        EXPECT_NE(newSettings, kOldSettings);
        EXPECT_GT(tally.injected, 0);
        EXPECT_EQ(tally.sound, tally.injected);
    }
}

}  // namespace
}  // namespace ferrolin
