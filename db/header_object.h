// The HeaderObject: names of records (their HeaderRecords) and the search by name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/header_record.h"

namespace ferrolin {

class tDataArk;

class tHeaderObject final {
public:
    explicit tHeaderObject(tDataArk& ark);

    // The bytes of the last HeaderRecord read or written (layout in header_record.h); not cleared
    // between uses, so a shorter name leaves the end of a longer one behind it.
    HeaderRecordBytes Image{};
    // The database object whose current record the header belongs to; none after Release. With
    // none, or while that object is not open, every operation does nothing and ScanForString
    // returns -1.
    tDataArk* Owner = nullptr;
    // Room for a name: every HeaderRecord is NameCapacity + 8 = 264 bytes, the size of Image.
    static constexpr std::int32_t NameCapacity = kNameFieldSize;

    // Owner = the database object.
    void SetUp();
    void Release();

    // The current record's name; empty when it has none or its header is damaged (reported).
    std::string ReadHeader();
    // Names the current record: appends a HeaderRecord the first time, rewrites it in place
    // afterwards; the record is stored in both cases.
    void WriteHeader(std::string_view name);
    // Direction = direction, NewInDirection, WriteHeader(name).
    void AddHeader(std::uint8_t direction, std::string_view name);
    // A first child named "User", then back to the record it was added to.
    void AddUserChild();
    // Finds the first record named exactly `name`, depth first, Right as first child and Down as
    // next sibling; from the first top-level record when `fromTop`, else from the current one.
    // Found: its position, and it is current. Otherwise -1 and the start record is current.
    // The position stack is as it was before the call. With no free slot on the stack for the
    // search itself it is refused up front: -1, reported, the pointer and the stack untouched.
    std::int32_t ScanForString(std::string_view name, bool fromTop);

    tHeaderObject(const tHeaderObject&) = delete;
    tHeaderObject& operator=(const tHeaderObject&) = delete;

private:
    struct Search;
    bool Usable() const;
    // Reads the HeaderRecord at `headerPos` whole into Image, its length first (a read of 4 bytes)
    // when `lengthFirst`, else in one read; false, with a report line for a damaged one, when it
    // could not.
    bool LoadImage(std::int32_t headerPos, bool lengthFirst);
    // True for the length of a sound HeaderRecord; otherwise refused and reported.
    bool SoundLength(std::int32_t length, std::int32_t headerPos);
    std::string_view CurrentName();
    void RewriteName(std::string_view name);
    void FindHeader(Search& search);

    tDataArk& ark_;
};

}  // namespace ferrolin
