#include "db/database_file_kind.h"

#include <memory>

#include "db/pointer_record.h"

namespace ferrolin {

DatabaseFileKind ReadDatabaseFileKind(BinaryFile& file, WinError& readError) {
    PointerRecordBytes bytes{};
    std::uint32_t got = 0;
    readError = file.Read(bytes.data(), kPointerRecordSize, got);
    if (readError != kErrorSuccess) return DatabaseFileKind::Unreadable;
    if (got < kPointerRecordSize) return DatabaseFileKind::NotDatabase;
    const PointerRecord header = DecodePointerRecord(bytes);
    return header.RecordSize == kPointerRecordSize && header.Signature.View() == kFileSignature
               ? DatabaseFileKind::Database
               : DatabaseFileKind::NotDatabase;
}

DatabaseFileKind DatabaseFileKindOf(FileSystem& files, const std::string& path) {
    std::unique_ptr<BinaryFile> file;
    if (files.OpenBinary(path, BinaryOpenMode::Read, file) != kErrorSuccess) {
        return DatabaseFileKind::Unreadable;
    }
    WinError readError = kErrorSuccess;
    const DatabaseFileKind kind = ReadDatabaseFileKind(*file, readError);
    static_cast<void>(file->Close());  // only read: a failed close loses nothing
    return kind;
}

}  // namespace ferrolin
