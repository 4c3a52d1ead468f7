/*
 * Walks the records of a database file from the file header at position 0 and gathers what is
 * wrong as lines of text. Run first settles whether there is a database to walk at all; Walk then
 * takes positions from a stack, has CheckRecord examine each record's own fields and blocks, and
 * has Follow test its two forward links and push their targets. Follow enters each target in
 * reached_ before pushing it, which is what makes the walk end on a file whose links form a loop.
 * Damage is reported and the walk goes on wherever a readable link remains.
 */
#include "tools/pdbtool/file_check.h"

#include <optional>
#include <set>
#include <utility>

#include "db/byte_order.h"
#include "db/data_block.h"
#include "db/definition_block.h"
#include "db/header_record.h"
#include "db/pointer_record.h"

namespace ferrolin {

namespace {

std::string At(std::int64_t position) {
    return "position " + std::to_string(position);
}

// Good for one Run: the report is moved out at the end and reached_ stays filled, so a second Run
// would take the old positions for cycles.
class Checker {
public:
    explicit Checker(BinaryFile& file) : file_(file) {}

    // The order matters: Inside measures against report_.fileSize, so the size must be known
    // before a link or block is tested.
    CheckReport Run() {
        if (file_.Size(report_.fileSize) != kErrorSuccess) {
            Problem("the size of the file cannot be read");
            // A member is not moved by a plain return, so without std::move the whole report would
            // be copied.
            return std::move(report_);
        }
        if (report_.fileSize < kPointerRecordSize) {
            Problem("the file is " + std::to_string(report_.fileSize) +
                    " bytes long, shorter than its 256-byte file header");
            return std::move(report_);
        }
        if (const std::string why = NoDatabase(); !why.empty()) {
            Problem("not a database: " + why);
            return std::move(report_);
        }
        Walk();
        return std::move(report_);
    }

private:
    // Why the file is no database at all, rather than one with a damaged file header: neither
    // the header's size nor its signature is there. Empty otherwise.
    std::string NoDatabase() {
        const std::optional<PointerRecord> header = Record(0);
        if (!header) return "its first 256 bytes cannot be read";
        // One of the two marks is enough. A header with the right size but a broken signature is
        // still walked, and CheckRecord then reports the signature as a problem of position 0.
        if (header->RecordSize == kPointerRecordSize ||
            header->Signature.View() == kFileSignature) {
            return {};
        }
        return "it does not begin with a database file header (its first 256 bytes hold neither "
               "the header's size nor its signature \"" +
               std::string(kFileSignature) + "\"); nothing further was read";
    }

    void Problem(std::string text) { report_.problems.push_back(std::move(text)); }

    // True only when all `length` bytes arrived; a short read at the end of the file counts as a
    // failure. Each call seeks first, so reads may come in any order.
    bool Read(std::int64_t position, void* buffer, std::uint32_t length) {
        std::uint32_t got = 0;
        return file_.Seek(position) == kErrorSuccess &&
               file_.Read(buffer, length, got) == kErrorSuccess && got == length;
    }

    // True when `length` bytes at `position` lie inside the file.
    bool Inside(std::int64_t position, std::int64_t length) const {
        // Position 0 is refused because the file header is there. The sum is taken in 64 bits, so
        // a damaged link near 2147483647 cannot wrap round. A range may end exactly at the end of
        // the file: in 1024 bytes, a 256-byte record fits at 768 but not at 769.
        return position > 0 && length >= 0 && position + length <= report_.fileSize;
    }

    // Empty when the bytes cannot be read whole; what they hold is not judged here. Apart from
    // position 0, callers test the position with Inside first.
    std::optional<PointerRecord> Record(std::int32_t position) {
        PointerRecordBytes bytes{};
        if (!Read(position, bytes.data(), kPointerRecordSize)) return std::nullopt;
        return DecodePointerRecord(bytes);
    }

    // The tree in file order: a record, the branch on its Right, then its Down neighbour.
    void Walk() {
        // An explicit stack instead of recursion, so a long chain of records cannot exhaust the
        // call stack.
        std::vector<std::int32_t> pending = {0};
        reached_.insert(0);
        while (!pending.empty()) {
            const std::int32_t position = pending.back();
            pending.pop_back();
            const std::optional<PointerRecord> record = Record(position);
            if (!record) {
                Problem(At(position) + ": the record cannot be read");
                // The record is not counted and its links are unknown, but positions already on
                // the stack are still examined.
                continue;
            }
            ++report_.records;
            CheckRecord(position, *record);
            // Down first onto the stack, so the branch on the Right is examined before it.
            Follow(position, "Down", record->Down, &PointerRecord::Up, "Up", pending);
            Follow(position, "Right", record->Right, &PointerRecord::Left, "Left", pending);
        }
    }

    // The checks are independent, so one record can give several lines. Down and Right are left to
    // Follow, which also needs the record at the other end.
    void CheckRecord(std::int32_t position, const PointerRecord& record) {
        const std::string where = At(position);
        if (record.RecordSize != kPointerRecordSize) {
            Problem(where + ": RecordSize is " + std::to_string(record.RecordSize) + ", not 256");
        }
        if (record.Signature.View() != kFileSignature) {
            Problem(where + ": the record has no valid signature");
        }
        if (record.Pos != position) {
            Problem(where + ": Pos is " + std::to_string(record.Pos) + ", not " +
                    std::to_string(position));
        }
        for (const auto& [name, link] : {std::pair{"Up", record.Up}, std::pair{"Left", record.Left},
                                         std::pair{"SourcePos", record.SourcePos}}) {
            if (link != 0 && !Inside(link, kPointerRecordSize)) {
                Problem(where + ": " + name + " " + std::to_string(link) +
                        " is not a record inside the file");
            }
        }
        if (record.HeaderPos != 0) CheckHeader(where, record.HeaderPos);
        if (record.DataPos != 0) CheckBlock(where, "DataPos", record.DataPos, record.Flags);
        if (record.HeadDataPos != 0) {
            // Passes 0 instead of the record's Flags, which describe the block at DataPos and not
            // this one.
            const std::int32_t blockSize = CheckBlock(where, "HeadDataPos", record.HeadDataPos, 0);
            // The block size includes the prefix, which is taken off before the comparison; a
            // piece of exactly 262144 bytes passes.
            if (blockSize - kDataPrefixSize > kMaxFirstPiece) {
                Problem(where + ": the first piece of its data, " +
                        std::to_string(blockSize - kDataPrefixSize) +
                        " bytes, is larger than 262144");
            }
        }
    }

    // A forward link: inside the file, answered by the back link of the record it leads to, and
    // not leading back to a record already reached.
    void Follow(std::int32_t position, const char* name, std::int32_t link,
                std::int32_t PointerRecord::*back, const char* backName,
                std::vector<std::int32_t>& pending) {
        if (link == 0) return;
        const std::string where = At(position);
        const std::string text = where + ": " + name + " " + std::to_string(link);
        if (!Inside(link, kPointerRecordSize)) {
            Problem(text + " is not a record inside the file");
            return;
        }
        // Inserted before the target is read, so no position is pushed twice. A second link to the
        // same record ends here too, even if the two do not form a loop.
        if (!reached_.insert(link).second) {
            Problem(text + " leads back to a record already reached (a cycle)");
            return;
        }
        const std::optional<PointerRecord> target = Record(link);
        // An unreadable target is passed over in silence here; it is still pushed, and Walk
        // reports it once when its turn comes.
        if (target && (*target).*back != position) {
            // Take records 1000, 2000 and 3000, each the Down of the one before. Removing 2000
            // first stores 1000 as the Up of 3000. If it stops there, following Down from 2000
            // finds an Up of 1000 instead of 2000, while the Down of 1000 is still 2000: a note,
            // not a problem.
            if (back == &PointerRecord::Up && RemovalCutShort(position, *target)) {
                report_.notes.push_back(where +
                                        ": a removal of this record was cut short (the record "
                                        "below already names the one above); run it again");
            } else {
                Problem(text + ", but the " + backName + " of that record is " +
                        std::to_string((*target).*back));
            }
        }
        // Pushed even when the back link is wrong, so that the records beyond it are still
        // checked.
        pending.push_back(link);
    }

    // A removal of `removed` that stopped between its two stores: the record below it already
    // names the record above (as its Up, or for a first record its Left, with an Up of 0), which
    // still leads to `removed`.
    bool RemovalCutShort(std::int32_t removed, const PointerRecord& below) {
        const bool first = below.Up == 0;
        const std::int32_t above = first ? below.Left : below.Up;
        if (above == 0 || above == removed || !Inside(above, kPointerRecordSize)) return false;
        const std::optional<PointerRecord> record = Record(above);
        // The record above must still lead to `removed`; without this test, other wrong back links
        // would pass as unfinished removals.
        return record && (first ? record->Right : record->Down) == removed;
    }

    void CheckHeader(const std::string& where, std::int32_t headerPos) {
        const std::string text = where + ": HeaderPos " + std::to_string(headerPos);
        // The whole header must lie inside the file, although only its four length bytes are read
        // below.
        if (!Inside(headerPos, kHeaderRecordSize)) {
            Problem(text + " is not a header inside the file");
            return;
        }
        std::uint8_t length[4] = {};
        if (!Read(headerPos, length, 4)) {
            Problem(text + ": the header cannot be read");
        } else if (GetI32(length) != kHeaderRecordSize) {
            Problem(text + ": the header's length is " + std::to_string(GetI32(length)) +
                    ", not 264");
        }
    }

    // The block's size when it lies inside the file, else 0.
    std::int32_t CheckBlock(const std::string& where, const char* name, std::int32_t blockPos,
                            std::int32_t flags) {
        const std::string text = where + ": " + name + " " + std::to_string(blockPos);
        if (!Inside(blockPos, kDataPrefixSize)) {
            Problem(text + " is not a data block inside the file");
            return 0;
        }
        DataPrefixBytes prefix{};
        if (!Read(blockPos, prefix.data(), kDataPrefixSize)) {
            Problem(text + ": the data block cannot be read");
            return 0;
        }
        const std::int32_t blockSize = GetI32(prefix.data());
        // The size comes from the file itself, so it is tested for being too small or negative and
        // then for its end: in a file of 1000 bytes, a block at 900 may be 100 bytes long, not
        // 101.
        if (blockSize < kDataPrefixSize || !Inside(blockPos, blockSize)) {
            Problem(text + ": the block size " + std::to_string(blockSize) +
                    " does not fit inside the file");
            return 0;
        }
        // Compares the whole Flags value, not a single bit, so a record with further bits set is
        // not examined as a definition block.
        if (flags == kFlagDefinitionBlock) {
            const DefinitionBlockPrefix definitions = DecodeDefinitionBlockPrefix(prefix);
            if (blockSize != kDataPrefixSize + kFieldDefinitionSize * definitions.FieldCount) {
                Problem(text + ": the definition block of " + std::to_string(blockSize) +
                        " bytes does not hold its " + std::to_string(definitions.FieldCount) +
                        " fields");
            }
        }
        // Also returned after a field count mismatch, since the block itself does lie inside the
        // file.
        return blockSize;
    }

    // Not owned; it must stay open for as long as the Checker runs.
    BinaryFile& file_;
    CheckReport report_;
    std::set<std::int32_t> reached_;
};

}  // namespace

CheckReport CheckDatabaseFile(BinaryFile& file) {
    return Checker(file).Run();
}

}  // namespace ferrolin
