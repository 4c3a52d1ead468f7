// The data operations of tDataArk: payloads of the current record.
#include <algorithm>
#include <string>
#include <vector>

#include "db/data_ark.h"
#include "db/report_codes.h"

namespace ferrolin {

namespace {
std::string Number(std::int64_t value) {
    return std::to_string(value);
}
}  // namespace

// Reads the 16-byte prefix at the file's position (which is `position`). False, reported, for a
// prefix that is cut short or claims less than its own 16 bytes.
bool tDataArk::ReadPrefix(std::int32_t position, DataBlockPrefix& prefix) {
    DataPrefixBytes bytes;
    if (ReadBlock(bytes.data(), kDataPrefixSize) != 0) {
        RefuseShortRead("data block", position);
        return false;
    }
    prefix = DecodeDataBlockPrefix(bytes);
    if (prefix.BlockSize < kDataPrefixSize) {
        RefuseDamage(code_position::kBadBlockSize,
                     "bad block size " + Number(prefix.BlockSize) + " at " + Number(position));
        return false;
    }
    return true;
}

// Reads a payload of `length` bytes at the file's position into the start of `destination`,
// cutting it to the destination: the bytes delivered.
std::int32_t tDataArk::ReadPiece(std::span<std::uint8_t> destination, std::int32_t length,
                                 std::int32_t position) {
    const auto room = static_cast<std::int64_t>(destination.size());
    const auto count = static_cast<std::int32_t>(std::min<std::int64_t>(length, room));
    if (ReadBlock(destination.data(), count) != 0) RefuseShortRead("payload", position);
    const std::int32_t delivered = transferred_;
    if (length > room) {
        RefuseDamage(code_position::kPayloadCut,
                     "payload of " + Number(length) + " bytes cut to " + Number(room));
    }
    return delivered;
}

std::int32_t tDataArk::ReadData(std::span<std::uint8_t> destination) {
    if (!IsOpen()) return -1;
    const PointerRecord& record = Datapointer.Record;
    if (record.DataPos == 0) return -1;
    if (PrepareData() < 0) return 0;
    DataBlockPrefix last;
    if (!ReadPrefix(record.DataPos, last)) return 0;
    if (record.HeadDataPos > 0) return ReadTwoPieces(destination, last);
    return ReadPiece(destination, last.PayloadSize(), record.DataPos);
}

// The payload of the block at HeadDataPos, then that of the block at DataPos (`last`), joined
// straight in the destination.
std::int32_t tDataArk::ReadTwoPieces(std::span<std::uint8_t> destination,
                                     const DataBlockPrefix& last) {
    const PointerRecord& record = Datapointer.Record;
    const std::int32_t headPos = record.HeadDataPos;
    if (!PositionAllowed(headPos, "data block") || Datapointer.SeekPos(headPos) < 0) return 0;
    DataBlockPrefix head;
    if (!ReadPrefix(headPos, head)) return 0;
    const std::int32_t first = head.PayloadSize();
    if (first > kMaxFirstPiece) {
        RefuseDamage(code_position::kFirstPieceTooLarge,
                     "first piece of " + Number(first) + " bytes too large at " + Number(headPos));
        return 0;
    }
    const std::int32_t delivered = ReadPiece(destination, first, headPos);
    if (delivered < first) return delivered;
    // A payload past the last position a signed 32-bit field can name is outside any file.
    if (record.DataPos > INT32_MAX - kDataPrefixSize) {
        RefuseDamage(code_position::kOutsideFile,
                     "payload outside the file at " + Number(record.DataPos));
        return delivered;
    }
    if (Datapointer.SeekPos(record.DataPos + kDataPrefixSize) < 0) return delivered;
    return delivered + ReadPiece(destination.subspan(static_cast<std::size_t>(delivered)),
                                 last.PayloadSize(), record.DataPos);
}

std::int32_t tDataArk::AppendBlock(std::span<const std::uint8_t> payload, std::int32_t& dataPos) {
    dataPos = 0;
    static const std::uint8_t kNothing = 0;
    if (payload.size() > static_cast<std::size_t>(INT32_MAX - kDataPrefixSize)) {
        // Refused before anything moves; no line reports it.
        IoError = IoErrorOf(kErrorInvalidParameter);
        ++failureCount_;
        return -1;
    }
    const auto size = static_cast<std::int32_t>(payload.size());
    // Nothing of the payload reached the file; -1 also for an empty one.
    const std::int32_t nothingWritten = size > 0 ? -size : -1;
    DataBlockPrefix prefix;
    prefix.BlockSize = size + kDataPrefixSize;
    // The block is appended only for a record that can be stored with it.
    if (!Datapointer.CurrentRecordStorable()) return nothingWritten;
    const std::int32_t end = FileEnd();
    if (end < 0) return nothingWritten;
    // No copy step here: the record's own block does not exist yet, and the payload written next
    // would replace whatever it copied.
    if (Datapointer.SeekPos(end) < 0) return nothingWritten;
    const DataPrefixBytes bytes = EncodeDataBlockPrefix(prefix);
    dataPos = end;
    // Behind a prefix cut short the payload would stand where no reader looks for it.
    return WriteBlock(bytes.data(), kDataPrefixSize) == 0
               ? WriteBlock(size > 0 ? payload.data() : &kNothing, size)
               : nothingWritten;
}

std::int32_t tDataArk::WriteData(std::span<const std::uint8_t> payload) {
    return WriteDataWithFlags(payload, AddToFlags(Datapointer.Record.Flags, kFlagDataAdded));
}

std::int32_t tDataArk::WriteDataWithFlags(std::span<const std::uint8_t> payload,
                                          std::int32_t flags) {
    if (!IsOpen()) return -1;
    std::int32_t dataPos = 0;
    const std::int32_t result = AppendBlock(payload, dataPos);
    // The record names the block only once it is whole in the file (read-only, its image does).
    if (dataPos == 0 || (result != 0 && !engine_.ReadOnly)) return result;
    PointerRecord& record = Datapointer.Record;
    record.DataPos = dataPos;
    record.Flags = flags;
    Datapointer.SavePointer();
    return result;
}

std::int32_t tDataArk::AppendData(std::span<const std::uint8_t> payload) {
    return AppendData(payload, NewRecordFields{});
}

std::int32_t tDataArk::AppendData(std::span<const std::uint8_t> payload,
                                  const NewRecordFields& fields) {
    if (!IsOpen()) return -1;
    const std::uint8_t direction = Datapointer.Direction;
    const bool inserts =
        direction == kDirectionDown || direction == kDirectionLeft || direction == kDirectionRight;
    if (!inserts) return WriteData(payload);
    // The block goes first, beyond every link, and the new record names it from the start: a
    // write that fails leaves no record in the list without its data.
    std::int32_t dataPos = 0;
    const std::int32_t result = AppendBlock(payload, dataPos);
    if (dataPos == 0 || (result != 0 && !engine_.ReadOnly)) return result;
    // The data of a record that could not be inserted must not replace the current one's.
    NewRecordFields withData = fields;
    withData.dataPos = dataPos;
    if (Datapointer.NewInDirectionWith(withData) < 0) {
        return payload.empty()
                   ? -1
                   : -static_cast<std::int32_t>(std::min<std::size_t>(payload.size(), INT32_MAX));
    }
    return result;
}

std::int32_t tDataArk::PrepareData() {
    if (!IsOpen()) return -1;
    const std::int32_t dataPos = Datapointer.Record.DataPos;
    if (dataPos == 0) return -1;
    if (!PositionAllowed(dataPos, "data block")) return -1;
    if (CopyFromSource && Datapointer.Record.SourcePos > 0) CopyStep();
    if (Datapointer.SeekPos(dataPos) < 0) return -1;
    return dataPos;
}

// Copies the payload of the source record's block over the current record's own payload, never
// beyond the end of either.
void tDataArk::CopyStep() {
    if (!SavePos()) {
        RefuseStackFull("position stack full: copy step skipped");
        return;
    }
    const PointerRecord start = Datapointer.Record;
    std::vector<std::uint8_t> copy;
    copy.reserve(1);  // a real buffer also for an empty payload
    bool sourceRead = false;
    if (Datapointer.LoadPointer(start.SourcePos) == 0) {
        const std::int32_t sourcePos = Datapointer.Record.DataPos;
        DataBlockPrefix source;
        if (sourcePos > 0 && PositionAllowed(sourcePos, "data block") &&
            Datapointer.SeekPos(sourcePos) >= 0 && ReadPrefix(sourcePos, source)) {
            // The file bounds the work buffer, not the prefix's claim.
            const std::int64_t available =
                std::max<std::int64_t>(FileSize() - sourcePos - kDataPrefixSize, 0);
            copy.resize(
                static_cast<std::size_t>(std::min<std::int64_t>(source.PayloadSize(), available)));
            ReadBlock(copy.data(), static_cast<std::int32_t>(copy.size()));
            copy.resize(static_cast<std::size_t>(transferred_));
            sourceRead = true;
        }
    }
    // A record that cannot be loaded again (its image named no place in the file) is put back.
    if (PopPos() != start.Pos) Datapointer.Record = start;
    const std::int32_t ownPos = Datapointer.Record.DataPos;
    DataBlockPrefix own;
    if (!sourceRead || Datapointer.SeekPos(ownPos) < 0 || !ReadPrefix(ownPos, own)) return;
    const auto room = static_cast<std::size_t>(own.PayloadSize());
    if (copy.size() > room) {
        RefuseDamage(code_position::kCopyCut, "copy of " +
                                                  Number(static_cast<std::int64_t>(copy.size())) +
                                                  " bytes cut to " + Number(own.PayloadSize()));
        copy.resize(room);
    }
    WriteBlock(copy.data(), static_cast<std::int32_t>(copy.size()));
}

}  // namespace ferrolin
