#include "tools/pdbtool/host_record_check.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "app/host_entry_check.h"
#include "app/host_names.h"
#include "app/hosts_list.h"
#include "db/data_ark.h"
#include "db/database_engine.h"
#include "platform/cp1252.h"
#include "tools/pdbtool/tool_log.h"

namespace ferrolin {

namespace {

struct Holder {
    std::string address;
    std::int32_t position = 0;
};

// Each name once, the way it is first written, with the records that hold it.
struct NameUse {
    std::string name;
    std::vector<Holder> holders;
};

void NoteNamesAtSeveralAddresses(const HostList& list, CheckReport& report) {
    std::map<std::string, NameUse> uses;  // by the name in upper case
    for (const HostListRecord& record : list.records) {
        for (const std::string& name : EntryNames(record.entry)) {
            NameUse& use = uses[UpperCase1252(name)];
            if (use.name.empty()) use.name = name;
            const bool known = std::any_of(
                use.holders.begin(), use.holders.end(),
                [&record](const Holder& holder) { return holder.address == record.entry.Address; });
            if (!known) use.holders.push_back({record.entry.Address, record.position});
        }
    }
    for (const auto& [key, use] : uses) {
        if (use.holders.size() < 2) continue;
        std::string note = "the name \"" + use.name + "\" is in the \"Hosts\" list at " +
                           std::to_string(use.holders.size()) + " addresses:";
        for (std::size_t i = 0; i < use.holders.size(); ++i) {
            note += (i == 0 ? " " : ", ") + use.holders[i].address + " (position " +
                    std::to_string(use.holders[i].position) + ")";
        }
        report.notes.push_back(note);
    }
}

}  // namespace

void CheckHostRecords(std::unique_ptr<BinaryFile> file, const std::string& fileName, Clock& clock,
                      CheckReport& report) {
    assert(file != nullptr);
    // The engine's own report lines of damage would repeat what the file's check says by
    // position: they go nowhere. Nothing is written to the file.
    std::ostringstream engineLines;
    ToolLog quietLog(engineLines, false);
    DatabaseEngine engine;
    engine.ReadOnly = true;
    tDataArk ark(quietLog, engine, clock);
    ark.AttachFile(std::move(file), fileName);
    const std::optional<HostList> list = ReadHostList(ark);
    static_cast<void>(ark.DetachFile()->Close());  // only read: nothing to lose
    if (!list) return;
    for (const HostListRecord& record : list->records) {
        const std::string problem = HostEntryProblem(record.entry);
        if (problem.empty()) continue;
        report.problems.push_back("host record at position " + std::to_string(record.position) +
                                  ": " + problem + " (Ferrolin leaves it out of every PC's file)");
    }
    NoteNamesAtSeveralAddresses(*list, report);
}

}  // namespace ferrolin
