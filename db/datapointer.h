// The Datapointer: the cursor of a database. It holds the image of one PointerRecord, the current
// record, and loads, stores, inserts and follows records through its owner's block I/O.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "db/pointer_record.h"

namespace ferrolin {

class tDataArk;

// What a record inserted by NewInDirectionWith holds from its first write, so that no later store
// has to complete it.
struct NewRecordFields {
    std::int32_t dataPos = 0;  // its DataBlock, already in the file (Flags grown by 2); 0: none
    std::int32_t listTag = 0;
    std::optional<std::int32_t> flags;  // assigned last, in place of what the data adds
    // Its Down, in place of the current record's neighbour in the direction of the insertion,
    // which then stays where it is, unrepaired, and is no longer linked from the current record.
    std::optional<std::int32_t> down;
};

// What AppendChain gives each new record besides its links and data: a ListTag, Flags in place
// of the 2 that a data write adds, and the last one's Down.
struct ChainMarks {
    std::optional<std::int32_t> ListTag;
    std::optional<std::int32_t> Flags;
    std::int32_t LastDown = 0;
};

// Values of Direction: the last move, and what NewInDirection inserts.
inline constexpr std::uint8_t kDirectionDown = 1;
inline constexpr std::uint8_t kDirectionUp = 2;
inline constexpr std::uint8_t kDirectionLeft = 3;
inline constexpr std::uint8_t kDirectionRight = 4;

class tDatapointer final {
public:
    // Binds the cursor to its owner without touching the file; SetUp makes it usable.
    explicit tDatapointer(tDataArk& owner);

    // The current record. Callers read and change its fields; a change reaches the file with the
    // next store (SavePointer).
    PointerRecord Record;
    tDataArk& Owner;
    std::uint8_t Direction = kDirectionDown;
    // Consulted by GoUp and GoDown: true when the current record is acceptable. Must have no side
    // effects; it may be asked twice about one record.
    std::function<bool()> Filter;
    // When set, loading a record with Flags 640 hands it to the owner's LinkFollower.
    bool FollowLinks = false;
    // The record on which the last GoUp or GoDown stopped.
    std::int32_t LastAccepted = 0;

    // Loads the FileHeader (with FollowLinks as it was), then Direction down, Filter AcceptAll,
    // FollowLinks off, LastAccepted 0. The cursor is set up afterwards.
    void SetUp();
    // The cursor is not set up afterwards (as after construction): until the next SetUp every
    // operation below does nothing and returns -1, touching neither the file nor the log.
    void Release() { setUp_ = false; }
    bool IsSetUp() const { return setUp_; }

    // Positions the owner's file. The position, or -1 (IoError -1, one more ErrorCount, no line).
    // (Inline, defined in data_ark.h: every read of a record or name begins with it.)
    inline std::int32_t SeekPos(std::int32_t position);
    // Reads the 256-byte record at `position` into the image: 0, or bytes read - 256. After a short
    // read the image holds the bytes that arrived over its former content. A negative position is
    // refused (-256, nothing read, reported), and so is a record whose Pos is not `position`
    // (-256, reported; the image stays as it was, also after a short read that brought such a Pos).
    std::int32_t LoadPointer(std::int32_t position);
    // Writes the image at `position` with Modified = now: 0, bytes written - 256, -1 when
    // read-only, -256 when the file could not be positioned or the record would neither replace
    // a whole record inside the file nor be appended at its end (nothing written, reported).
    std::int32_t StorePointer(std::int32_t position);
    // True when the current record can be stored at its own Pos with something appended after
    // it: its image is a record read from this file, and the file holds a whole record there.
    // Otherwise reported. Always true while read-only, where no write reaches the file.
    bool CurrentRecordStorable();
    // Sets the signature and stores the record at its own Pos. Always 0.
    std::int32_t SavePointer();

    // Insert a new record below, to the right of, or to the left of the current one, append it at
    // the end of the file and repair the former neighbour's back link. 0, with the new record
    // current; -1 when the file's end could not be found, the current record is not a whole
    // record inside the file, or the new record could not be written whole (nothing inserted,
    // reported; the current record stays current and unchanged). A former
    // neighbour that is not a whole record inside the file is dropped (reported): the new record
    // gets no link to it.
    std::int32_t NewDown();
    std::int32_t NewRight();
    std::int32_t NewLeft();
    // NewDown for Direction 1, NewLeft for 3, NewRight for 4; otherwise nothing and -1.
    std::int32_t NewInDirection();
    // NewInDirection for a record that names the DataBlock at `dataPos`, already in the file,
    // from its first write (DataPos, and Flags grown by 2 as WriteData does): no list ever holds
    // it without its data.
    std::int32_t NewInDirectionWithData(std::int32_t dataPos);
    // NewInDirection for a record that holds `fields` from its first write.
    std::int32_t NewInDirectionWith(const NewRecordFields& fields);
    // Inserts a new record above the current one C in its column, in C's place: it takes C's Up
    // and Left links, the record they name leads to it instead of C, and C follows it as its Down
    // neighbour. The new record reaches the file whole first, then the link to it, then C's own
    // links. 0, with the new record current; -1 (nothing inserted, C current) when C is the first
    // record below the file header or has neither an Up nor a Left link, when the end of the file
    // could not be found, or a record could not be stored whole.
    std::int32_t NewAbove();
    // With Direction down (or right, for the first record of an empty list): appends a new record
    // for each payload, in order, each below the one before, each with its DataBlock and `marks`,
    // the last one with `marks.LastDown` as its Down. Every block and record goes in one write at
    // the end of the file, linked among themselves from the start; then the current record's link
    // to the first one is stored, in place of the link it had there, whose record is not touched
    // (no repair). A list therefore holds all of them or none, each with its data. 0, with the last
    // new record current; -1 when nothing was inserted (another direction, the end of the file not
    // found, the current record not storable, a chain beyond what 32-bit positions name, or a
    // write that failed: what it put in the file lies beyond every link), the current record as it
    // was. Read-only, nothing reaches the file, the
    // images are those of a success. An empty `payloads` does nothing and gives 0. `positions`
    // holds the new records' positions after a success, nothing after a failure.
    std::int32_t AppendChain(std::span<const std::vector<std::uint8_t>> payloads,
                             const ChainMarks& marks, std::vector<std::int32_t>& positions);

    // Follow one link: the result of the load (0 normally), -1 when there is no link. GoUp and
    // GoDown pass over records that Filter refuses.
    std::int32_t GoUp();
    std::int32_t GoDown();
    std::int32_t GoLeft();
    std::int32_t GoRight();
    // Follows Down links to the last record of the column; Direction 2 afterwards. The result of
    // the last load, -1 when there was no Down link (or the links form a cycle).
    std::int32_t GoLast();

    bool AcceptAll() const { return true; }

    tDatapointer(const tDatapointer&) = delete;
    tDatapointer& operator=(const tDatapointer&) = delete;

private:
    bool setUp_ = false;

    // True while the image is a record read whole from this file or one being appended to it:
    // only such an image is stored. False after a failed first load, when it holds no record of
    // the file.
    bool fromFile_ = false;
    // fromFile_, reported when false.
    bool FromFile();
    // Where a record is read before it becomes the image: one that is not where its Pos says
    // leaves the image as it was, without a copy of the image at every load.
    PointerRecordBytes incoming_{};
    // The rest of LoadPointer after a short read (`result`) into incoming_.
    std::int32_t AfterShortLoad(std::int32_t position, std::int32_t result);
    void FollowWhenLink();
    using Link = std::int32_t PointerRecord::*;
    std::int32_t Insert(Link forward, Link back, std::uint8_t repairDirection,
                        const NewRecordFields& fields);
    std::int32_t InsertDown(const NewRecordFields& fields);
    std::int32_t InsertInDirection(const NewRecordFields& fields);
    std::int32_t Step(Link link, std::uint8_t direction, const char* missingLine);
    std::int32_t Walk(Link link, std::uint8_t direction, const char* missingLine, bool downward);
};

}  // namespace ferrolin
