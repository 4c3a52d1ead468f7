#include "db/fuzz/engine_session.h"

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <string_view>

#include "db/data_ark.h"
#include "db/database_engine.h"
#include "db/fuzz/memory_file.h"
#include "platform/fakes/fixed_clock.h"
#include "textfile/testing/discarding_logger.h"

namespace ferrolin {

namespace {

constexpr std::size_t kEntrySize = 432;  // one host entry, as the application reads it
constexpr std::size_t kGuardSize = 16;
constexpr std::uint8_t kGuard = 0xA5;

class EngineSession {
public:
    explicit EngineSession(std::vector<std::uint8_t>& file)
        : file_(file),
          clock_(46378.5, kOneSecond, "22.12.2026 10:00:00"),
          ark_(log_, engine_, clock_) {
        log_.SetLogEnabled(true);
        log_.SetVerbose(true);
    }

    std::vector<std::string> Run() {
        Open();
        ReadPass();
        WritePass();
        ReadPass();
        // This program never copies from a source record; other users of the engine may.
        ark_.CopyFromSource = true;
        ReadPass();
        for (const std::string& write : memory_->refusedWrites) Broken(write);
        return broken_;
    }

private:
    tDatapointer& pointer() { return ark_.Datapointer; }
    PointerRecord& current() { return ark_.Datapointer.Record; }
    void Broken(std::string what) { broken_.push_back(std::move(what)); }

    // The one step that depends on how a database is opened.
    void Open() {
        auto memory = std::make_unique<MemoryFile>(file_);
        memory_ = memory.get();
        ark_.AttachFile(std::move(memory), "fuzz.pdb");
    }

    // Enough steps for every record the file can hold, so that a walk round a cycle ends.
    std::size_t StepLimit() const { return file_.size() / kPointerRecordSize + 2; }

    void ReadPass() {
        Search("System", true);
        if (Search("Hosts", true) > 0) {
            ReadColumn();
            Search("Hosts", false);
        }
        KeepsItsPlace();
    }

    std::int32_t Search(std::string_view name, bool fromTop) {
        const PositionStack before = ark_.PosStack;
        const std::int32_t found = ark_.HeaderObject.ScanForString(name, fromTop);
        if (ark_.PosStack.top != before.top ||
            !std::equal(before.slots.begin(), before.slots.begin() + before.top + 1,
                        ark_.PosStack.slots.begin())) {
            Broken("the search for " + std::string(name) + " changed the position stack");
        }
        if (found > 0 && current().Pos != found) {
            Broken("the search for " + std::string(name) + " found " + std::to_string(found) +
                   " but left the pointer on " + std::to_string(current().Pos));
        }
        return found;
    }

    // The host column: from the record named "Hosts" to its first item, then down.
    void ReadColumn() {
        if (pointer().GoRight() != 0) return;
        for (std::size_t step = 0; step < StepLimit(); ++step) {
            ReadEntry();
            if (pointer().GoDown() != 0) break;
        }
    }

    // ReadData into one entry, with guard bytes behind it.
    std::int32_t ReadEntry(std::vector<std::uint8_t>* delivered = nullptr) {
        std::array<std::uint8_t, kEntrySize + kGuardSize> buffer{};
        std::fill(buffer.begin() + kEntrySize, buffer.end(), kGuard);
        const std::int32_t result = ark_.ReadData(std::span(buffer).first(kEntrySize));
        if (result > static_cast<std::int32_t>(kEntrySize)) {
            Broken("ReadData delivered " + std::to_string(result) + " bytes into " +
                   std::to_string(kEntrySize));
        }
        if (std::any_of(buffer.begin() + kEntrySize, buffer.end(),
                        [](std::uint8_t byte) { return byte != kGuard; })) {
            Broken("ReadData wrote past its destination");
        }
        if (delivered != nullptr && result >= 0) {
            delivered->assign(buffer.begin(),
                              buffer.begin() + std::min<std::size_t>(result, kEntrySize));
        }
        return result;
    }

    // A saved position brings the pointer back after a walk to the end of a column.
    void KeepsItsPlace() {
        const std::int32_t saved = current().Pos;
        const std::uint16_t top = ark_.PosStack.top;
        ark_.PushPos();
        if (ark_.PosStack.top == top) return;  // full
        pointer().GoLast();
        const std::int32_t back = ark_.PopPos();
        if (ark_.PosStack.top != top) Broken("PushPos and PopPos left the stack unbalanced");
        if (back != saved && saved >= 0) {
            Broken("PopPos came back to " + std::to_string(back) + ", not " +
                   std::to_string(saved));
        }
    }

    void WritePass() {
        AppendHost();
        NameAndFill();
        Insertions();
    }

    // The application's write-back: a new host below the last one of the column.
    void AppendHost() {
        if (Search("Hosts", true) <= 0 || pointer().GoRight() != 0) return;
        pointer().GoLast();
        const std::int32_t listTag = current().ListTag;
        pointer().Direction = kDirectionDown;
        const std::vector<std::uint8_t> entry(kEntrySize, 'e');
        if (ark_.AppendData(entry) != 0) return;
        current().Flags = kFlagLocalHost;
        current().ListTag = listTag;
        pointer().SavePointer();
        std::vector<std::uint8_t> back;
        ReadEntry(&back);
        if (back != entry) Broken("the host just appended does not read back");
    }

    // A new top-level record, named, renamed and given data: each reads back.
    void NameAndFill() {
        pointer().LoadPointer(0);
        const auto end = static_cast<std::int32_t>(file_.size());
        ark_.HeaderObject.AddHeader(kDirectionDown, "Fuzz");
        // Nothing inserted (reported): there is no new record to name.
        if (current().Pos != end || file_.size() < static_cast<std::size_t>(end) + 256) return;
        ark_.HeaderObject.WriteHeader("Fuzz renamed");
        if (ark_.HeaderObject.ReadHeader() != "Fuzz renamed") {
            Broken("the name just written does not read back");
        }
        const std::vector<std::uint8_t> payload(100, 'd');
        if (ark_.WriteData(payload) == 0) {
            std::vector<std::uint8_t> back;
            ReadEntry(&back);
            if (back != payload) Broken("the data just written does not read back");
        }
    }

    // Each insertion appends its record at the end of the file and makes it current.
    void Insertions() {
        using Insert = std::int32_t (tDatapointer::*)();
        const Insert inserts[] = {&tDatapointer::NewDown, &tDatapointer::NewRight,
                                  &tDatapointer::NewLeft};
        for (const Insert insert : inserts) {
            const auto end = static_cast<std::int32_t>(file_.size());
            if ((pointer().*insert)() != 0) continue;
            if (current().Pos != end || file_.size() < static_cast<std::size_t>(end) + 256) {
                Broken("an insertion did not append its record at " + std::to_string(end));
            }
        }
    }

    std::vector<std::uint8_t>& file_;
    DiscardingLogger log_;
    FixedClock clock_;
    DatabaseEngine engine_;
    tDataArk ark_;
    MemoryFile* memory_ = nullptr;  // owned by ark_
    std::vector<std::string> broken_;
};

}  // namespace

std::vector<std::string> RunEngineSession(std::vector<std::uint8_t>& file) {
    return EngineSession(file).Run();
}

}  // namespace ferrolin
