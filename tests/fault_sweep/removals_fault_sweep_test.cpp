// Faults at every write and close of a run that brings a removal and a new host to a PC: the
// remembered lines, the backup copy and the hosts file are each the old file or the whole new one
// (the hosts file may also be that of a run that drops nothing, when the remembered lines could
// not be read), no temporary file stays, and the next run without a fault finishes the job: the
// hosts file as a run without faults writes it, with every line from the database remembered.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/hosts_database.h"
#include "app/hosts_writer.h"
#include "app/testing/hosts_database_builder.h"
#include "platform/fakes/fixed_process.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/recording_user_interface.h"
#include "platform/fakes/scoped_temp_root.h"
#include "tests/fault_sweep/fault_sweep.h"
#include "textfile/testing/recording_logger.h"

namespace ferrolin {
namespace {

const std::string kHosts = "C:\\windows\\system32\\drivers\\etc\\hosts";
const std::string kRemembered = kHosts + ".ferrolin";
const std::string kBackup = kHosts + ".backup";

// The PC's files after a run on the first database, and the second database, which has lost
// one host, moved another and gained a third.
const std::vector<HostRecord> kBefore = {{HostEntry{"10.1.0.1", "", "server", ""}},
                                         {HostEntry{"10.1.0.9", "", "gone", ""}},
                                         {HostEntry{"10.1.0.5", "mail.example", "mail", ""}}};
const std::vector<HostRecord> kAfter = {{HostEntry{"10.1.0.1", "", "server", ""}},
                                        {HostEntry{"10.1.0.55", "mail.example", "mail", ""}},
                                        {HostEntry{"10.1.0.7", "", "new", "added"}}};
const char kOwnLine[] = "127.0.0.1 localhost\r\n";

struct PcFiles {
    std::string hosts, remembered, backup;
};

// One PC with its hosts files behind `files`, the database beside them through the real file
// system.
class Pc {
public:
    explicit Pc(const std::vector<HostRecord>& records) {
        BuildHostsDatabase(real(), system_->Services().clock, database_, records);
    }
    FileSystem& real() { return system_->Services().fileSystem; }

    int Run(bool keepRemoved = false) {
        settings_.Put("STANDARD", "KeepRemovedHosts", keepRemoved ? "1" : "0");
        const Platform services = system_->Services();
        Platform platform{files,          services.registry, ui_,
                          services.clock, process_,          services.eventLog};
        const FolderPath folderPath = [this](const std::string& name) {
            root.MakeFolder(root.Path(name));
            return root.Path(name) + "\\";
        };
        tDataArk ark(log_, engine_, services.clock);
        HostsDatabase stages(ark, {real(), settings_}, folderPath, log_);
        RunOptions options;
        HostTable table;
        process_.arguments = {database_};
        return RunForm1(platform, log_, options, table, stages);
    }
    void Put(const PcFiles& pc) {
        root.WriteBytes(kHosts, pc.hosts);
        root.WriteBytes(kRemembered, pc.remembered);
        root.WriteBytes(kBackup, pc.backup);
    }
    PcFiles Files() {
        const auto read = [this](const std::string& path) {
            return root.Exists(path) ? root.ReadBytes(path) : std::string("(none)");
        };
        return {read(kHosts), read(kRemembered), read(kBackup)};
    }
    std::vector<std::string> Names() {
        std::vector<FolderEntry> entries;
        EXPECT_EQ(real().ListFolder("C:\\windows\\system32\\drivers\\etc", entries), kErrorSuccess);
        std::vector<std::string> names;
        for (const FolderEntry& entry : entries) names.push_back(entry.name);
        std::sort(names.begin(), names.end());
        return names;
    }

    ScopedTempRoot root;

private:
    std::unique_ptr<SystemPlatform> system_ = root.CreatePlatform();

public:
    FaultInjectingFileSystem files{real()};  // the hosts files only

private:
    const std::string database_ = root.Path("hosts.pdb");
    RecordingUserInterface ui_;
    FixedProcess process_;
    RecordingLogger log_;
    MemorySettingsStore settings_;
    DatabaseEngine engine_;
};

// The hosts file of a run that drops nothing: what a run writes whose remembered file could not
// be read.
std::string KeepingEverything(const PcFiles& first) {
    Pc pc(kAfter);
    pc.Put(first);
    EXPECT_EQ(pc.Run(true), kExitSuccess);
    return pc.Files().hosts;
}

PcFiles AfterFirstRun() {
    Pc pc(kBefore);
    pc.root.WriteBytes(kHosts, kOwnLine);
    EXPECT_EQ(pc.Run(), kExitSuccess);
    return pc.Files();
}

bool HoldsEveryLine(const std::string& remembered, const std::string& hosts,
                    const std::vector<HostRecord>& records) {
    for (const HostRecord& record : records) {
        const std::string line = FormatHostLine(record.entry) + "\r\n";
        if (hosts.find(line) == std::string::npos) return false;
        if (remembered.find(line) == std::string::npos) return false;
    }
    return true;
}

TEST(RemovalsFaultSweepTest, EveryFaultLeavesWholeFilesAndTheNextRunFinishes) {
    const PcFiles first = AfterFirstRun();
    const std::string keeping = KeepingEverything(first);
    PcFiles clean;
    const SweepTally tally = SweepFaults("a run with a removal", [&](const Fault* fault) {
        Pc pc(kAfter);
        pc.Put(first);
        const std::vector<std::string> namesBefore = pc.Names();
        if (fault) fault->arm(pc.files);
        pc.Run();
        SweepRun run{pc.files.Counts(), {}};
        const PcFiles now = pc.Files();
        if (!fault) clean = now;
        if (now.hosts != first.hosts && now.hosts != clean.hosts && now.hosts != keeping) {
            run.problems.push_back("the hosts file is neither old nor new:\n" + now.hosts);
        }
        if (now.remembered != first.remembered && now.remembered != clean.remembered) {
            run.problems.push_back("the remembered lines are neither old nor new");
        }
        if (now.backup != first.backup && now.backup != first.hosts) {
            run.problems.push_back("the backup is neither the old one nor the hosts file before");
        }
        if (pc.Names() != namesBefore) run.problems.push_back("a file was left beside them");
        // The next run, without faults, writes what a run without faults writes.
        pc.files.ClearFaults();
        if (pc.Run() != kExitSuccess) run.problems.push_back("the next run failed");
        const PcFiles next = pc.Files();
        if (next.hosts != clean.hosts) run.problems.push_back("the next run left another file");
        if (!HoldsEveryLine(next.remembered, next.hosts, kAfter)) {
            run.problems.push_back("a line from the database is not remembered");
        }
        return run;
    });
    EXPECT_GT(tally.injected, 0);
    EXPECT_EQ(tally.sound, tally.injected);
    std::cout << "a run with a removal: " << tally.injected << " faults injected, " << tally.sound
              << " left everything sound\n";
    // What a run without faults gives: the removed host and the old address gone.
    EXPECT_EQ(clean.hosts,
              "127.0.0.1 localhost\r\n10.1.0.1\tserver\t\r\n10.1.0.55\tmail\tmail.example\r\n"
              "10.1.0.7\tnew\t\t# added\r\n");
    EXPECT_EQ(clean.backup, first.hosts);
}

}  // namespace
}  // namespace ferrolin
