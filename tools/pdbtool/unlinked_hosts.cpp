#include "tools/pdbtool/unlinked_hosts.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "app/host_entry_check.h"
#include "db/byte_order.h"
#include "db/data_block.h"
#include "db/pointer_record.h"

namespace ferrolin {

namespace {

// The file is looked through in pieces of this size, each with the bytes of one record more.
constexpr std::int64_t kScanPiece = std::int64_t{1} << 20;

bool ReadAt(BinaryFile& file, std::int64_t position, void* buffer, std::uint32_t length) {
    std::uint32_t got = 0;
    return file.Seek(position) == kErrorSuccess &&
           file.Read(buffer, length, got) == kErrorSuccess && got == length;
}

// A whole PointerRecord at `position` of `bytes` (which begin at `offset` of the file).
bool IsWholeRecordAt(const std::vector<std::uint8_t>& bytes, std::int64_t offset,
                     std::int64_t position) {
    const auto at = static_cast<std::size_t>(position - offset);
    if (at + kPointerRecordSize > bytes.size()) return false;
    const std::uint8_t* record = bytes.data() + at;
    if (GetI32(record + pointer_offsets::kRecordSize) != kPointerRecordSize ||
        GetI32(record + pointer_offsets::kPos) != position) {
        return false;
    }
    const std::uint8_t length = record[pointer_offsets::kSignature];
    return std::string_view(reinterpret_cast<const char*>(record + pointer_offsets::kSignature + 1),
                            std::min<std::size_t>(length, 31)) == kFileSignature;
}

std::optional<PointerRecord> WholeRecord(BinaryFile& file, std::int64_t size,
                                         std::int32_t position) {
    if (position < 0 || position + std::int64_t{kPointerRecordSize} > size) return std::nullopt;
    PointerRecordBytes bytes{};
    if (!ReadAt(file, position, bytes.data(), kPointerRecordSize)) return std::nullopt;
    const PointerRecord record = DecodePointerRecord(bytes);
    if (record.RecordSize != kPointerRecordSize || record.Pos != position ||
        record.Signature.View() != kFileSignature) {
        return std::nullopt;
    }
    return record;
}

// Every whole record that the links from the file header lead to, Right and Down.
std::unordered_set<std::int32_t> Reached(BinaryFile& file, std::int64_t size) {
    std::unordered_set<std::int32_t> reached{0};
    std::vector<std::int32_t> pending{0};
    while (!pending.empty()) {
        const std::int32_t position = pending.back();
        pending.pop_back();
        const std::optional<PointerRecord> record = WholeRecord(file, size, position);
        if (!record) continue;
        for (const std::int32_t link : {record->Down, record->Right}) {
            if (link > 0 && reached.insert(link).second) pending.push_back(link);
        }
    }
    return reached;
}

// The host entry of `record`: one data block of exactly one entry inside the file, whose fields
// the list may hold.
std::optional<HostEntry> HostEntryOf(BinaryFile& file, std::int64_t size,
                                     const PointerRecord& record) {
    constexpr std::int32_t kBlockSize = kDataPrefixSize + static_cast<std::int32_t>(kHostEntrySize);
    if (record.HeadDataPos != 0 || record.DataPos <= 0 ||
        record.DataPos + std::int64_t{kBlockSize} > size) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> block(kBlockSize);
    if (!ReadAt(file, record.DataPos, block.data(), kBlockSize) ||
        GetI32(block.data()) != kBlockSize) {
        return std::nullopt;
    }
    const HostEntry entry = DecodeHostEntry(std::string_view(
        reinterpret_cast<const char*>(block.data() + kDataPrefixSize), kHostEntrySize));
    if (!AddressProblem(entry.Address).empty() || !HostEntryProblem(entry).empty()) {
        return std::nullopt;
    }
    return entry;
}

}  // namespace

std::vector<UnlinkedHost> FindUnlinkedHosts(BinaryFile& file, std::int32_t listTag) {
    std::vector<UnlinkedHost> found;
    std::int64_t size = 0;
    if (file.Size(size) != kErrorSuccess || size < std::int64_t{2} * kPointerRecordSize)
        return found;
    const std::unordered_set<std::int32_t> reached = Reached(file, size);
    // Positions are 32-bit: a record begins no later than INT32_MAX.
    const std::int64_t last = std::min<std::int64_t>(size - kPointerRecordSize, INT32_MAX);
    std::vector<std::uint8_t> piece;
    for (std::int64_t offset = kPointerRecordSize; offset <= last; offset += kScanPiece) {
        const std::int64_t length = std::min(kScanPiece + kPointerRecordSize - 1, size - offset);
        piece.resize(static_cast<std::size_t>(length));
        if (!ReadAt(file, offset, piece.data(), static_cast<std::uint32_t>(length))) break;
        const std::int64_t end = std::min(offset + kScanPiece - 1, last);
        for (std::int64_t position = offset; position <= end; ++position) {
            if (!IsWholeRecordAt(piece, offset, position)) continue;
            const auto at = static_cast<std::int32_t>(position);
            if (reached.contains(at)) continue;
            PointerRecordBytes bytes{};
            std::copy_n(piece.begin() + static_cast<std::ptrdiff_t>(position - offset),
                        kPointerRecordSize, bytes.begin());
            const PointerRecord record = DecodePointerRecord(bytes);
            if (record.ListTag != listTag) continue;
            if (std::optional<HostEntry> entry = HostEntryOf(file, size, record)) {
                found.push_back({at, record.Modified, record.Flags, std::move(*entry)});
            }
        }
    }
    return found;
}

}  // namespace ferrolin
