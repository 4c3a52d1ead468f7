#include "db/database_file_kind.h"

#include <memory>

#include "db/pointer_record.h"

namespace ferrolin {

bool IsDatabaseFile(FileSystem& files, const std::string& path) {
    std::unique_ptr<BinaryFile> file;
    if (files.OpenBinary(path, BinaryOpenMode::Read, file) != kErrorSuccess) return false;
    PointerRecordBytes bytes{};
    std::uint32_t got = 0;
    const WinError error = file->Read(bytes.data(), kPointerRecordSize, got);
    static_cast<void>(file->Close());  // only read: a failed close loses nothing
    if (error != kErrorSuccess || got != kPointerRecordSize) return false;
    const PointerRecord header = DecodePointerRecord(bytes);
    return header.RecordSize == kPointerRecordSize && header.Signature.View() == kFileSignature;
}

}  // namespace ferrolin
