#include "db/fuzz/seed_databases.h"

#include <memory>
#include <stdexcept>

#include "db/byte_order.h"
#include "db/data_ark.h"
#include "db/database_engine.h"
#include "db/fuzz/memory_file.h"
#include "db/link_block.h"
#include "platform/fakes/fixed_clock.h"
#include "textfile/testing/discarding_logger.h"

namespace ferrolin {

namespace {

// A database in memory, begun with its FileHeader, built through the engine.
class Builder {
public:
    Builder() : clock_(46378.5, kOneSecond, "22.12.2026 10:00:00"), ark_(log_, engine_, clock_) {
        const PointerRecordBytes header = EncodePointerRecord(NewFileHeader());
        bytes_.assign(header.begin(), header.end());
        ark_.AttachFile(std::make_unique<MemoryFile>(bytes_), "seed.pdb");
    }
    tDataArk& ark() { return ark_; }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

    // Names a new record in `direction` from the current one; its position.
    std::int32_t Add(std::uint8_t direction, const std::string& name) {
        ark_.HeaderObject.AddHeader(direction, name);
        return ark_.Datapointer.Record.Pos;
    }
    void Data(const std::string& text) {
        ark_.WriteData(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }

private:
    std::vector<std::uint8_t> bytes_;
    DiscardingLogger log_;
    FixedClock clock_;
    DatabaseEngine engine_;
    tDataArk ark_;
};

// A host entry as the application stores it: 432 bytes that start with the address and name.
std::string HostEntry(const std::string& address, const std::string& name) {
    std::string entry(432, '\0');
    entry[0] = static_cast<char>(address.size());
    entry.replace(1, address.size(), address);
    entry[16] = static_cast<char>(name.size());
    entry.replace(17, name.size(), name);
    return entry;
}

struct TreeSeed {
    std::vector<std::uint8_t> bytes;
    std::int32_t system = 0, hosts = 0, hostsHeader = 0, firstHost = 0;
};

// "System" with its "User" child, then "Hosts" with three hosts, the last added from a PC.
TreeSeed Tree() {
    Builder db;
    TreeSeed seed;
    seed.system = db.Add(kDirectionDown, "System");
    db.ark().HeaderObject.AddUserChild();
    seed.hosts = db.Add(kDirectionDown, "Hosts");
    seed.hostsHeader = db.ark().Datapointer.Record.HeaderPos;
    seed.firstHost = db.Add(kDirectionRight, "10.0.0.1");
    db.Data(HostEntry("10.0.0.1", "server"));
    db.ark().Datapointer.Direction = kDirectionDown;
    db.ark().AppendData(std::vector<std::uint8_t>(432, 'h'));
    db.ark().Datapointer.Direction = kDirectionDown;
    db.ark().AppendData(std::vector<std::uint8_t>(432, 'p'));
    db.ark().Datapointer.Record.Flags = kFlagLocalHost;
    db.ark().Datapointer.SavePointer();
    seed.bytes = db.bytes();
    return seed;
}

// A record whose data is a head piece of 3 bytes followed by 2.
std::vector<std::uint8_t> TwoPieces() {
    Builder db;
    db.Add(kDirectionDown, "Hosts");
    db.Add(kDirectionRight, "split");
    db.Data("abc");
    const std::int32_t head = db.ark().Datapointer.Record.DataPos;
    db.Data("de");
    db.ark().Datapointer.Record.HeadDataPos = head;
    db.ark().Datapointer.SavePointer();
    return db.bytes();
}

// A link record (Flags 640) whose LinkBlock sends the reader to "Hosts" in another file.
std::vector<std::uint8_t> Link() {
    Builder db;
    db.Add(kDirectionDown, "Hosts");
    db.Add(kDirectionRight, "link");
    LinkBlock link;
    link.TargetPos = 256;
    link.LinkMode = kLinkFollowOnLoad | 1;
    link.TargetFile.Assign("\\\\server\\data\\hosts.pdb");
    link.TargetHeader.Assign("Hosts");
    LinkPayloadBytes payload{};
    EncodeLinkBlock(link, payload);
    db.ark().WriteData(payload);
    db.ark().Datapointer.Record.Flags = kFlagLinkRecord;
    db.ark().Datapointer.SavePointer();
    return db.bytes();
}

std::vector<std::uint8_t> With(std::vector<std::uint8_t> bytes, std::size_t position,
                               std::int32_t value) {
    PutI32(bytes.data() + position, value);
    return bytes;
}

}  // namespace

std::vector<SeedDatabase> SeedDatabases() {
    const PointerRecordBytes header = EncodePointerRecord(NewFileHeader());
    const TreeSeed seed = Tree();
    const std::vector<std::uint8_t>& tree = seed.bytes;
    const auto end = static_cast<std::int32_t>(tree.size());
    const auto at = [](std::int32_t position, std::size_t offset) {
        return static_cast<std::size_t>(position) + offset;
    };
    // An insertion cut short: the last host's record lost, the link to it kept.
    std::vector<std::uint8_t> cut = tree;
    cut.resize(cut.size() - 300);
    return {
        {"new.pdb", {header.begin(), header.end()}},
        // Too short for its FileHeader: the open refuses it.
        {"short.pdb", {header.begin(), header.begin() + 100}},
        {"tree.pdb", tree},
        {"two-pieces.pdb", TwoPieces()},
        {"link.pdb", Link()},
        {"damaged-pos-zero.pdb", With(tree, at(seed.firstHost, pointer_offsets::kPos), 0)},
        {"damaged-pos-far.pdb", With(tree, at(seed.firstHost, pointer_offsets::kPos), 1 << 30)},
        {"damaged-down-at-end.pdb", With(tree, at(seed.hosts, pointer_offsets::kDown), end)},
        {"damaged-down-cycle.pdb", With(tree, at(seed.hosts, pointer_offsets::kDown), seed.system)},
        {"damaged-flags-max.pdb", With(tree, at(seed.hosts, pointer_offsets::kFlags), INT32_MAX)},
        {"damaged-header-length.pdb", With(tree, at(seed.hostsHeader, 0), 100)},
        {"damaged-truncated.pdb", cut},
    };
}

}  // namespace ferrolin
