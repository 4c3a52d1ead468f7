/*
 * Stores a list of host records in a binary file and tells whether the database still holds that
 * list. EncodeKeptList and DecodeKeptList go through the same fields in the same order, so a
 * change to one needs the same change in the other. A length and a checksum near the front let the
 * decoder refuse a cut or damaged file before it reads any field. WhyNotAsKept then compares the
 * kept header position, first record and stamp with the database.
 */
#include "app/kept_list.h"

#include <array>
#include <memory>

#include "db/byte_order.h"
#include "db/pointer_record.h"
#include "platform/cp1252.h"

namespace ferrolin {

namespace {

constexpr std::string_view kMagic = "FRLLIST1";
// The bytes up to and including the record count: 16 for magic, length and checksum, 20 for the
// stamp, header and first record, 16 for file size and time, 4 for the count.
constexpr std::size_t kFixedSize = 56;
constexpr std::size_t kChecked = 16;  // the checksum covers what follows

std::uint32_t Fnv1a(std::string_view bytes) {
    std::uint32_t hash = 2166136261U;
    for (const char c : bytes) {
        // Through unsigned char, since a byte above 127 may be a negative char, which would set
        // the upper bits of the hash and change the result between platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619U;
    }
    return hash;
}

void PutU32(std::string& out, std::uint32_t value) {
    std::array<std::uint8_t, 4> bytes{};
    // Qualified because this function hides the one of the same name that writes to a byte buffer.
    ferrolin::PutU32(bytes.data(), value);
    out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The low half goes first, as Reader::U64 expects.
void PutU64(std::string& out, std::uint64_t value) {
    PutU32(out, static_cast<std::uint32_t>(value));
    PutU32(out, static_cast<std::uint32_t>(value >> 32));
}

// The length has one byte, so the text may hold at most 255 characters.
void PutText(std::string& out, std::string_view text) {
    out.push_back(static_cast<char>(text.size()));
    out.append(text);
}

// Reads the content front to back; any read past its end makes it not whole.
class Reader {
public:
    explicit Reader(std::string_view content) : rest_(content) {}

    bool Whole() const { return whole_; }
    bool AtEnd() const { return rest_.empty(); }

    // A read past the end drops the rest as well, so later numbers come out as 0 and texts as
    // empty, and `whole_` stays false for good.
    std::string_view Bytes(std::size_t count) {
        if (count > rest_.size()) {
            whole_ = false;
            rest_ = {};
            return {};
        }
        const std::string_view bytes = rest_.substr(0, count);
        rest_.remove_prefix(count);
        return bytes;
    }
    std::uint32_t U32() {
        const std::string_view bytes = Bytes(4);
        return bytes.size() == 4 ? GetU32(reinterpret_cast<const std::uint8_t*>(bytes.data())) : 0;
    }
    std::uint64_t U64() {
        // Read in a statement of its own: within one expression the two reads could run in either
        // order and swap the halves.
        const std::uint64_t low = U32();
        return low | static_cast<std::uint64_t>(U32()) << 32;
    }
    std::string Text(std::size_t width) {
        const std::string_view length = Bytes(1);
        const std::size_t size = length.empty() ? 0 : static_cast<unsigned char>(length[0]);
        // A text wider than its field spoils the whole file, so no entry in a decoded list exceeds
        // its widths.
        if (size > width) whole_ = false;
        return std::string(Bytes(size));
    }

private:
    std::string_view rest_;
    bool whole_ = true;
};

std::string Message(std::string_view cp1252) {
    return std::string(cp1252);
}

}  // namespace

std::string KeptListFileName(const std::string& hostsFileName) {
    return hostsFileName + ".ferrolin-list";
}

std::string EncodeKeptList(const KeptList& kept) {
    std::string out(kMagic);
    PutU32(out, 0);  // the length and the checksum, filled in below
    PutU32(out, 0);
    PutU64(out, kept.stamp.id);
    PutU32(out, kept.stamp.state);
    PutU32(out, static_cast<std::uint32_t>(kept.header));
    PutU32(out, static_cast<std::uint32_t>(kept.first));
    PutU64(out, static_cast<std::uint64_t>(kept.fileSize));
    std::array<std::uint8_t, 8> when{};
    PutDouble(when.data(), kept.readAt);
    out.append(reinterpret_cast<const char*>(when.data()), when.size());
    PutU32(out, static_cast<std::uint32_t>(kept.records.size()));
    // The name's length is stored in two bytes, low byte first, so a longer name is cut to 65535
    // characters.
    const std::string_view name = std::string_view(kept.database).substr(0, 0xFFFF);
    out.push_back(static_cast<char>(name.size() & 0xFF));
    out.push_back(static_cast<char>(name.size() >> 8));
    out.append(name);
    for (const HostListRecord& record : kept.records) {
        PutU32(out, static_cast<std::uint32_t>(record.position));
        PutU32(out, static_cast<std::uint32_t>(record.payloadSize));
        PutText(out, record.entry.Address);
        PutText(out, record.entry.FullName);
        PutText(out, record.entry.HostName);
        PutText(out, record.entry.Comment);
    }
    // Taken only after the last append, which may move the buffer. The checksum starts behind both
    // numbers, so filling them in does not alter it.
    auto* bytes = reinterpret_cast<std::uint8_t*>(out.data());
    ferrolin::PutU32(bytes + 8, static_cast<std::uint32_t>(out.size()));
    ferrolin::PutU32(bytes + 12, Fnv1a(std::string_view(out).substr(kChecked)));
    return out;
}

std::optional<KeptList> DecodeKeptList(std::string_view content) {
    // The size is checked first because substr throws when it starts past the end.
    if (content.size() < kFixedSize || content.substr(0, kMagic.size()) != kMagic) {
        return std::nullopt;
    }
    Reader reader(content.substr(kMagic.size()));
    // The length is read before the checksum, in the order they stand in the file.
    if (reader.U32() != content.size() || reader.U32() != Fnv1a(content.substr(kChecked))) {
        return std::nullopt;
    }
    KeptList kept;
    kept.stamp.id = reader.U64();
    kept.stamp.state = reader.U32();
    // The cast undoes the one in EncodeKeptList, so a negative number comes back unchanged.
    kept.header = static_cast<std::int32_t>(reader.U32());
    kept.first = static_cast<std::int32_t>(reader.U32());
    kept.fileSize = static_cast<std::int64_t>(reader.U64());
    kept.readAt = GetDouble(reinterpret_cast<const std::uint8_t*>(reader.Bytes(8).data()));
    const std::uint32_t count = reader.U32();
    const std::string_view length = reader.Bytes(2);
    kept.database =
        std::string(reader.Bytes(GetU16(reinterpret_cast<const std::uint8_t*>(length.data()))));
    // Every record takes 12 bytes at least: a count beyond that is no whole file.
    if (count > content.size() / 12) return std::nullopt;
    // Reserved only after the bound above, so a wrong count cannot ask for a huge block: 1200
    // bytes of content allow 100 records at most.
    kept.records.reserve(count);
    for (std::uint32_t i = 0; i < count && reader.Whole(); ++i) {
        HostListRecord record;
        record.position = static_cast<std::int32_t>(reader.U32());
        record.payloadSize = reader.U32();
        record.entry.Address = reader.Text(kAddressWidth);
        record.entry.FullName = reader.Text(kFullNameWidth);
        record.entry.HostName = reader.Text(kHostNameWidth);
        record.entry.Comment = reader.Text(kCommentWidth);
        kept.records.push_back(std::move(record));
    }
    // Bytes left over after the last record refuse the file just as missing ones do.
    if (!reader.Whole() || !reader.AtEnd()) return std::nullopt;
    return kept;
}

// Returns nothing when the list is still as kept, otherwise the reason in Norwegian. Only the
// list's header is read, so a change to a record shows only through the stamp or the first
// position.
std::optional<std::string> WhyNotAsKept(FileSystem& fs, const KeptList& kept) {
    std::unique_ptr<BinaryFile> file;
    const WinError opened = fs.OpenBinary(kept.database, BinaryOpenMode::Read, file);
    if (opened != kErrorSuccess) {
        return Message("databasen kan ikke åpnes (feil "_cp) + std::to_string(opened.Code()) + ")";
    }
    PointerRecordBytes bytes{};
    std::uint32_t got = 0;
    // The position must be above 0 before the seek, and the count is compared because a read can
    // succeed with fewer bytes than asked for.
    const bool readWhole = kept.header > 0 && file->Seek(kept.header) == kErrorSuccess &&
                           file->Read(bytes.data(), bytes.size(), got) == kErrorSuccess &&
                           got == bytes.size();
    static_cast<void>(file->Close());  // only read: nothing a failed close could lose
    if (!readWhole) return Message("listens hode kan ikke leses"_cp);
    const PointerRecord header = DecodePointerRecord(bytes);
    // The record must have the expected size and name its own position before its stamp is
    // compared; another first record already means a changed list.
    if (header.RecordSize != kPointerRecordSize || header.Pos != kept.header ||
        header.Right != kept.first) {
        return Message("listen \"Hosts\" er endret"_cp);
    }
    const HostListStamp stamp = StampOf(header);
    // Asked before the general check so that a list in the middle of a change gets its own
    // message.
    if (stamp.state == HostListStamp::kChanging) return Message("listen \"Hosts\" endres nå"_cp);
    if (!stamp.Settled() || !(stamp == kept.stamp)) return Message("listen \"Hosts\" er endret"_cp);
    return std::nullopt;
}

}  // namespace ferrolin
