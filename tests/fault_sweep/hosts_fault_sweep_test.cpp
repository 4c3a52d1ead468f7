// Faults at every write of the hosts-file writers: the hosts file and the Unix copy are always
// the old file or the whole new one, byte for byte, and no temporary file stays beside them;
// both when the file is replaced by a finished one and when it is rewritten in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "app/host_table.h"
#include "app/hosts_error.h"
#include "app/hosts_writer.h"
#include "platform/fakes/scoped_temp_root.h"
#include "tests/fault_sweep/fault_sweep.h"
#include "textfile/testing/recording_logger.h"

namespace ferrolin {
namespace {

// Builds one fixed table, crosses two writers with the ways an old file can stand, and sweeps each
// combination with faults. WriteHosts sets up a fresh folder, arms at most one fault, calls the
// target's writer and judges what is left. The runs of one sweep share newContent: the run without
// a fault comes first and stores the bytes it wrote, and each later run is compared with them. The
// table must therefore be the same in every run.
HostTable SomeHosts() {
    HostTable table;
    AddHostEntry(table, HostEntry{"127.0.0.1", "localhost.local", "localhost", ""},
                 kOriginHostsFile);
    AddHostEntry(table, HostEntry{"10.0.0.1", "fileserver.example", "fileserver", "central"},
                 kOriginDatabase);
    AddHostEntry(table, HostEntry{"10.0.0.2", "printer.example", "printer", ""}, kOriginDatabase);
    return table;
}

const std::string kShortOld = "10.9.9.9\told\n";
// 230 bytes against the 13 of kShortOld. When a file is rewritten in place, any tail left from the
// longer text makes it neither old nor new.
const std::string kLongOld = "10.9.9.9\told\told.example\r\n# " + std::string(200, '-') + "\r\n";

struct Target {
    const char* name;
    std::string folder;  // below the temporary root
    // Reports failure by throwing HostsError, the one exception WriteHosts catches; a normal
    // return counts as success.
    std::function<void(FileSystem&, const std::string& path)> write;
};

// How the old file stands: missing, plain (replaced by a finished file) or with a second name
// (rewritten in place, since a replacement would part the two names).
enum class OldFile { Missing, Plain, SecondName };

struct Scenario {
    const Target* target;
    OldFile oldFile;
    // Not written to disk when oldFile is Missing.
    const std::string* oldContent;
};

// The names in the file's folder, sorted.
std::vector<std::string> Names(FileSystem& real, const std::string& folder) {
    // Callers pass the real file system, so listing is neither counted nor hit by a fault. Sorting
    // lets two lists be compared whatever order the folder is read in.
    std::vector<FolderEntry> entries;
    EXPECT_EQ(real.ListFolder(folder, entries), kErrorSuccess);
    std::vector<std::string> names;
    for (const FolderEntry& entry : entries) names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
}

SweepRun WriteHosts(const Scenario& scenario, const Fault* fault, std::string& newContent) {
    ScopedTempRoot root;
    auto platform = root.CreatePlatform();
    FileSystem& real = platform->Services().fileSystem;
    FaultInjectingFileSystem files(real);
    const std::string folder =
        scenario.target->folder.empty() ? root.Folder() : scenario.target->folder;
    const std::string path = folder + "\\hosts";
    const std::string secondName = folder + "\\hosts.second";
    root.MakeFolder(folder);
    if (scenario.oldFile != OldFile::Missing) root.WriteBytes(path, *scenario.oldContent);
    if (scenario.oldFile == OldFile::SecondName) {
        // Both names now lead to the same bytes. Putting another file under the first name would
        // leave the second on the old content, which the check on secondName below detects.
        std::filesystem::create_hard_link(root.NativePath(path), root.NativePath(secondName));
    }
    const std::vector<std::string> namesBefore = Names(real, folder);
    // Armed only after the old files are in place. The set-up goes through root and real, not
    // through files, so the counts hold the writer's calls alone.
    if (fault) fault->arm(files);
    bool failed = false;
    try {
        scenario.target->write(files, path);
    } catch (const HostsError&) {
        failed = true;
    }
    SweepRun run{files.Counts(), {}};
    const bool exists = root.Exists(path);
    const std::string now = exists ? root.ReadBytes(path) : std::string();
    // The run without a fault defines the new content, so the two comparisons with newContent
    // below cannot fail in that run; the other checks still apply to it.
    if (!fault) newContent = now;
    // For a missing file the old state is absence, not emptiness: a hosts file created but left
    // with 0 bytes is not old, and is reported unless the new content is empty too.
    const bool isOld = scenario.oldFile == OldFile::Missing ? !exists : now == *scenario.oldContent;
    if (!isOld && now != newContent) {
        run.problems.push_back("the file is neither the old nor the new one:\n" + now);
    }
    // The reverse is accepted: a writer may report an error although the new file is already
    // complete.
    if (!failed && now != newContent) run.problems.push_back("no error, but the old file");
    if (scenario.oldFile == OldFile::SecondName && root.ReadBytes(secondName) != now) {
        run.problems.push_back("the file's second name shows other bytes");
    }
    // The hosts file's backup copy, when there is one, is the whole old file.
    const std::string backup = folder + "\\hosts.backup";
    const bool backedUp = root.Exists(backup);
    // With no old file there is nothing to back up, so any backup is then a problem.
    if (backedUp &&
        (scenario.oldFile == OldFile::Missing || root.ReadBytes(backup) != *scenario.oldContent)) {
        run.problems.push_back("the backup copy is not the old file:\n" + root.ReadBytes(backup));
    }
    std::vector<std::string> namesAfter = Names(real, folder);
    // The names from before, plus a newly created hosts file and a backup if there is one.
    // Anything beyond these, such as a temporary file, is reported by name.
    std::vector<std::string> expected = namesBefore;
    if (exists && scenario.oldFile == OldFile::Missing) expected.push_back("hosts");
    if (backedUp) expected.push_back("hosts.backup");
    std::sort(expected.begin(), expected.end());
    if (namesAfter != expected) {
        for (const std::string& name : namesAfter) {
            if (std::find(expected.begin(), expected.end(), name) == expected.end()) {
                run.problems.push_back("left behind: " + name);
            }
        }
    }
    return run;
}

TEST(HostsFaultSweepTest, EveryFaultLeavesTheOldOrTheWholeNewFile) {
    const Target targets[] = {
        {"hosts file", "C:\\winnt\\system32\\drivers\\etc",
         [](FileSystem& fs, const std::string& path) {
             RecordingLogger log;
             WriteHostsFile(fs, SomeHosts(), path, log);
         }},
        {"Unix copy", "",
         [](FileSystem& fs, const std::string& path) {
             WriteUnixHostsFile(fs, SomeHosts(), path);
         }},
    };
    const struct {
        const char* name;
        OldFile oldFile;
    } olds[] = {
        {"new file", OldFile::Missing},
        {"replaced", OldFile::Plain},
        {"rewritten in place", OldFile::SecondName},
    };
    int injected = 0;
    int sound = 0;
    for (const Target& target : targets) {
        for (const auto& old : olds) {
            for (const std::string* content : {&kShortOld, &kLongOld}) {
                // A missing file has no old content, so the second pass would only repeat the
                // first. That leaves five sweeps for each target, ten in all.
                if (old.oldFile == OldFile::Missing && content == &kLongOld) continue;
                const Scenario scenario{&target, old.oldFile, content};
                const std::string name = std::string(target.name) + ", " + old.name +
                                         (content == &kLongOld ? ", from a longer file" : "");
                // Fresh for each sweep, since the two targets need not write the same bytes. It is
                // captured by reference so that it lasts from the run without a fault to the last
                // faulty one.
                std::string newContent;
                const SweepTally tally = SweepFaults(name, [&](const Fault* fault) {
                    return WriteHosts(scenario, fault, newContent);
                });
                // Without this, a sweep that injected nothing would pass the final comparison as 0
                // == 0.
                EXPECT_GT(tally.injected, 0) << name;
                injected += tally.injected;
                sound += tally.sound;
            }
        }
    }
    std::cout << "hosts-file writers: " << injected << " faults injected, " << sound
              << " left everything sound\n";
    EXPECT_EQ(sound, injected);
}

}  // namespace
}  // namespace ferrolin
