// Appending a chain of records with their data in one write, for lists that grow by many records
// at once: each record costs the file server one write less than inserting it with its data alone,
// and a failed or cut write adds none of them.
#include <string>

#include "db/data_ark.h"
#include "db/data_block.h"
#include "db/datapointer.h"
#include "db/report_codes.h"

namespace ferrolin {

namespace {

void Append(std::vector<std::uint8_t>& bytes, std::span<const std::uint8_t> more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
}

}  // namespace

// Adds one record per payload, starting below or right of the current record, and ends with the
// last new one current. Returns 0 and the new positions, or -1 with `positions` empty. With the
// file ending at 1000 and payloads of 5 and 0 bytes, the records lie at 1021 and 1293 and the file
// then ends at 1549.
std::int32_t tDatapointer::AppendChain(std::span<const std::vector<std::uint8_t>> payloads,
                                       const ChainMarks& marks,
                                       std::vector<std::int32_t>& positions) {
    positions.clear();
    if (!setUp_) return -1;
    if (payloads.empty()) return 0;
    const bool down = Direction == kDirectionDown;
    if (!down && Direction != kDirectionRight) return -1;
    const Link forward = down ? &PointerRecord::Down : &PointerRecord::Right;
    const Link back = down ? &PointerRecord::Up : &PointerRecord::Left;
    const std::int32_t current = Record.Pos;
    const std::int32_t end = Owner.FileEnd();
    if (end < 0 || !CurrentRecordStorable()) return -1;

    // Block, record, block, record...: each record right behind its block.
    std::int64_t position = end;
    for (const std::vector<std::uint8_t>& payload : payloads) {
        position += kDataPrefixSize + static_cast<std::int64_t>(payload.size());
        // A clamped position is never used: the total is then too large as well, and the check
        // below clears the list.
        positions.push_back(static_cast<std::int32_t>(std::min<std::int64_t>(position, INT32_MAX)));
        position += kPointerRecordSize;
    }
    // Tests the end of the last record, so the smaller offsets, block sizes and the buffer length
    // fit 32 bits too.
    if (position > INT32_MAX) {
        Owner.RefuseDamage(code_position::kOutsideFile,
                           "chain of records beyond 32-bit positions at " + std::to_string(end));
        positions.clear();
        return -1;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(position - end));
    const double now = Owner.clock_.Now();
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        DataBlockPrefix prefix;
        prefix.BlockSize = kDataPrefixSize + static_cast<std::int32_t>(payloads[i].size());
        Append(bytes, EncodeDataBlockPrefix(prefix));
        Append(bytes, payloads[i]);
        PointerRecord record;
        record.Pos = positions[i];
        record.RecordSize = kPointerRecordSize;
        // Only the first record depends on Direction; the others run down, even when the chain
        // starts to the right.
        if (i == 0) {
            record.*back = current;
        } else {
            record.Up = positions[i - 1];
        }
        record.Down = i + 1 < payloads.size() ? positions[i + 1] : marks.LastDown;
        record.DataPos = record.Pos - prefix.BlockSize;
        record.Flags = marks.Flags.value_or(AddToFlags(0, kFlagDataAdded));
        record.ListTag = marks.ListTag.value_or(0);
        record.Created = now;
        record.Modified = now;
        record.Signature.Assign(kFileSignature);
        Append(bytes, EncodePointerRecord(record));
    }
    const bool readOnly = Owner.engine_.ReadOnly;
    // Blocks and records go first, so a failure here leaves no link to them. Read-only, a refused
    // write counts as success, but a failed seek does not.
    if (SeekPos(end) < 0 ||
        (Owner.WriteBlock(bytes.data(), static_cast<std::int32_t>(bytes.size())) != 0 &&
         !readOnly)) {
        positions.clear();
        return -1;
    }
    // Only now does the list reach the chain.
    const PointerRecord former = Record;
    Record.*forward = positions.front();
    Record.Signature.Assign(kFileSignature);
    if (StorePointer(current) != 0 && !readOnly) {
        Record = former;
        positions.clear();
        return -1;
    }
    // The buffer's final 256 bytes are the last record's image; decoding them fills Raw too,
    // without a read.
    const std::size_t last = bytes.size() - kPointerRecordSize;
    PointerRecordBytes image{};
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(last), image.size(), image.begin());
    Record = DecodePointerRecord(image);
    fromFile_ = true;
    return 0;
}

}  // namespace ferrolin
