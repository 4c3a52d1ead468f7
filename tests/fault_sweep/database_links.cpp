/*
 * Checks the raw bytes of a database file without using the engine. LinkWalk starts at the file
 * header and keeps a stack of positions still to visit; each record taken from it is decoded, its
 * links and blocks are checked, and its Down and Right targets are pushed. Up and Left are checked
 * but not followed. Findings gather in one result, and a bad record ends only its own branch of
 * the walk.
 */
#include "tests/fault_sweep/database_links.h"

#include <array>
#include <cstring>
#include <utility>

#include "db/byte_order.h"
#include "db/data_block.h"
#include "db/header_record.h"
#include "db/pointer_record.h"

namespace ferrolin {

namespace {

class LinkWalk {
public:
    explicit LinkWalk(const std::string& bytes) : bytes_(bytes) {}

    DatabaseLinks Run() {
        // RecordAt(0) needs this many bytes, so a shorter file ends the walk with nothing reached.
        if (Size() < kPointerRecordSize) {
            result_.problems.push_back("the file is shorter than its file header");
            return std::move(result_);
        }
        std::vector<std::int32_t> pending = {0};
        result_.reached.insert(0);
        while (!pending.empty()) {
            const std::int32_t position = pending.back();
            pending.pop_back();
            const PointerRecord record = RecordAt(position);
            // A whole record has the right size, stores its own position and bears the file
            // signature. The position already counts as reached when this fails, so `reached` has
            // to be read together with `problems`.
            if (record.RecordSize != kPointerRecordSize || record.Pos != position ||
                record.Signature.View() != kFileSignature) {
                Problem(position, "is no whole record");
                continue;
            }
            CheckRecord(position, record);
            // A position is pushed only if a whole record fits there, which RecordAt relies on,
            // and only on its first insertion into `reached`, so links that form a ring still let
            // the walk end.
            for (const std::int32_t next : {record.Down, record.Right}) {
                // Links that CheckRecord found cut off are not followed.
                if (next > 0 && next + kPointerRecordSize <= Size() &&
                    result_.reached.insert(next).second) {
                    pending.push_back(next);
                }
            }
        }
        return std::move(result_);
    }

private:
    std::int64_t Size() const { return static_cast<std::int64_t>(bytes_.size()); }

    void Problem(std::int32_t position, const std::string& text) {
        result_.problems.push_back("position " + std::to_string(position) + " " + text);
    }

    // Copies without a bounds check: the caller must know that a whole record fits at `position`.
    PointerRecord RecordAt(std::int32_t position) const {
        PointerRecordBytes raw{};
        std::memcpy(raw.data(), bytes_.data() + position, raw.size());
        return DecodePointerRecord(raw);
    }

    // False when `link` leads into the file but `length` bytes from it do not fit.
    bool FitsOrBeyond(std::int32_t link, std::int64_t length) const {
        // With 1000 bytes and a length of 100, link 900 fits exactly, 901 is cut off, and 1000
        // passes as beyond the end. Zero and negative links give false, so callers sort out 0,
        // meaning no link, beforehand.
        return link >= Size() || (link > 0 && link + length <= Size());
    }

    void CheckRecord(std::int32_t position, const PointerRecord& record) {
        const std::pair<const char*, std::int32_t> links[] = {{"Up", record.Up},
                                                              {"Down", record.Down},
                                                              {"Left", record.Left},
                                                              {"Right", record.Right}};
        for (const auto& [name, link] : links) {
            if (link == 0) continue;
            if (link < 0 || !FitsOrBeyond(link, kPointerRecordSize)) {
                // Only a link inside the file is decoded; one beyond the end has passed the test
                // above and has no bytes to read.
                Problem(position, std::string(name) + " " + std::to_string(link) +
                                      " leads to a record cut off by the end of the file");
            } else if (link < Size() && !IsWholeRecord(link)) {
                Problem(position, std::string(name) + " " + std::to_string(link) +
                                      " leads to no whole record");
            }
        }
        if (record.HeaderPos != 0 && !FitsOrBeyond(record.HeaderPos, kHeaderRecordSize)) {
            Problem(position, "has its name cut off by the end of the file");
        }
        for (const std::int32_t block : {record.DataPos, record.HeadDataPos}) {
            if (block != 0 && !BlockFitsOrBeyond(block)) {
                Problem(position, "has a data block at " + std::to_string(block) +
                                      " cut off by the end of the file");
            }
        }
    }

    bool IsWholeRecord(std::int32_t link) const {
        const PointerRecord target = RecordAt(link);
        return target.RecordSize == kPointerRecordSize && target.Pos == link &&
               target.Signature.View() == kFileSignature;
    }

    bool BlockFitsOrBeyond(std::int32_t block) const {
        if (block >= Size()) return true;
        if (!FitsOrBeyond(block, kDataPrefixSize)) return false;
        // The size can be read only once the prefix is known to fit. It counts from the start of
        // the block, prefix included, so a smaller value than the prefix is rejected.
        const std::int32_t blockSize =
            GetI32(reinterpret_cast<const std::uint8_t*>(bytes_.data() + block));
        return blockSize >= kDataPrefixSize && FitsOrBeyond(block, blockSize);
    }

    // Refers to the caller's string, which must outlive the walk.
    const std::string& bytes_;
    DatabaseLinks result_;
};

}  // namespace

DatabaseLinks FollowDatabaseLinks(const std::string& fileBytes) {
    return LinkWalk(fileBytes).Run();
}

}  // namespace ferrolin
