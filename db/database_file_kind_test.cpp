#include "db/database_file_kind.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db/pointer_record.h"
#include "platform/fakes/fault_injecting_file_system.h"
#include "platform/fakes/scoped_temp_root.h"

namespace ferrolin {
namespace {

std::string Bytes(const PointerRecord& record) {
    const PointerRecordBytes bytes = EncodePointerRecord(record);
    return std::string(bytes.begin(), bytes.end());
}

bool IsDatabaseFile(FileSystem& files, const std::string& path) {
    return DatabaseFileKindOf(files, path) == DatabaseFileKind::Database;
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

// A file that is read and is no database is told from one that cannot be read at all, whose
// kind is not known: a database on a file server gone, a folder, a missing file.
TEST(DatabaseFileKind, AFileThatCannotBeReadIsNeitherADatabaseNorNone) {
    ScopedTempRoot root;
    const auto platform = root.CreatePlatform();
    FaultInjectingFileSystem files(platform->Services().fileSystem);
    const std::string database = root.Path("hosts.pdb");
    root.WriteBytes(database, Bytes(NewFileHeader()));
    const std::string text = root.Path("hosts");
    root.WriteBytes(text, "127.0.0.1 localhost\r\n" + std::string(300, '#'));
    EXPECT_EQ(DatabaseFileKindOf(files, database), DatabaseFileKind::Database);
    EXPECT_EQ(DatabaseFileKindOf(files, text), DatabaseFileKind::NotDatabase);
    EXPECT_EQ(DatabaseFileKindOf(files, root.Path("missing")), DatabaseFileKind::Unreadable);
    EXPECT_EQ(DatabaseFileKindOf(files, root.Folder()), DatabaseFileKind::Unreadable);

    files.FailReadsOf(database, 0, kErrorReadFault);
    EXPECT_EQ(DatabaseFileKindOf(files, database), DatabaseFileKind::Unreadable);
    std::unique_ptr<BinaryFile> file;
    ASSERT_EQ(files.OpenBinary(database, BinaryOpenMode::Read, file), kErrorSuccess);
    WinError readError = kErrorSuccess;
    EXPECT_EQ(ReadDatabaseFileKind(*file, readError), DatabaseFileKind::Unreadable);
    EXPECT_EQ(readError, kErrorReadFault);
    ASSERT_EQ(file->Close(), kErrorSuccess);
    // Cut short by a read that stops at 100 bytes: read, and no database.
    files.ClearFaults();
    files.ShortenRead(1, 100);
    EXPECT_EQ(DatabaseFileKindOf(files, database), DatabaseFileKind::NotDatabase);
}

}  // namespace
}  // namespace ferrolin
