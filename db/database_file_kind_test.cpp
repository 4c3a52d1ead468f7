/*
 * Writes each sample under a temporary root and compares the verdict with the expected one, then
 * asks about a path never written and about the root's own folder. Most samples derive from one
 * encoded new header, varied in length, record size or signature.
 */
#include "db/database_file_kind.h"

#include <gtest/gtest.h>

#include <string>

#include "db/pointer_record.h"
#include "platform/fakes/scoped_temp_root.h"

namespace ferrolin {
namespace {

std::string Bytes(const PointerRecord& record) {
    const PointerRecordBytes bytes = EncodePointerRecord(record);
    return std::string(bytes.begin(), bytes.end());
}

TEST(IsDatabaseFile, OnlyAFileThatBeginsWithTheEnginesFileHeader) {
    ScopedTempRoot root;
    const auto platform = root.CreatePlatform();
    FileSystem& files = platform->Services().fileSystem;
    const std::string header = Bytes(NewFileHeader());
    // Each variant changes a single field, so its refusal can come only from the check on that
    // field.
    PointerRecord otherSize = NewFileHeader();
    otherSize.RecordSize = 512;
    PointerRecord otherSignature = NewFileHeader();
    otherSignature.Signature.Assign("PELMORAN-POINTER-RECORD-K271805");
    // The cut sample keeps 255 of the 256 header bytes, one short of a full read; the seeded one
    // shows that bytes behind the header do not matter.
    const struct {
        const char* name;
        std::string bytes;
        bool database;
    } cases[] = {
        {"new database", header, true},
        {"seeded database", header + std::string(5000, 'x'), true},
        {"cut inside its header", header.substr(0, 255), false},
        {"another record size", Bytes(otherSize), false},
        {"another signature", Bytes(otherSignature), false},
        {"zeros", std::string(4096, '\0'), false},
        {"hosts file", "127.0.0.1\tlocalhost\t\n" + std::string(300, '#') + "\n", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        const std::string path = root.Path(std::string("file ") + c.name);
        root.WriteBytes(path, c.bytes);
        EXPECT_EQ(IsDatabaseFile(files, path), c.database) << c.name;
    }
    EXPECT_FALSE(IsDatabaseFile(files, root.Path("missing")));
    EXPECT_FALSE(IsDatabaseFile(files, root.Folder()));
}

}  // namespace
}  // namespace ferrolin
