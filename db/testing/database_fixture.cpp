#include "db/testing/database_fixture.h"

#include <stdexcept>

#include "db/byte_order.h"
#include "db/pointer_record.h"

namespace ferrolin {

WinError WriteRecordingFile::Seek(std::int64_t position) {
    const WinError error = Target().Seek(position);
    if (error == kErrorSuccess) position_ = position;
    return error;
}

WinError WriteRecordingFile::Write(const void* buffer, std::uint32_t length,
                                   std::uint32_t& transferred) {
    // Noted before forwarding, so a failed write is listed too, with the length asked for.
    // position_ moves only by what was transferred: 10 of 40 bytes written at 100 put the next
    // entry at 110.
    writes.push_back({position_, length});
    const WinError error = Target().Write(buffer, length, transferred);
    position_ += transferred;
    return error;
}

DatabaseFixture::DatabaseFixture()
    : platform_(root_.CreatePlatform()),
      files_(platform_->Services().fileSystem),
      log_(platform_->Services().fileSystem, clock_, ui_),
      ark_(log_, engine_, clock_),
      fileName_(root_.Path("test.pdb")) {
    const PointerRecordBytes header = EncodePointerRecord(NewFileHeader());
    root_.WriteBytes(fileName_, std::string(header.begin(), header.end()));
    std::unique_ptr<BinaryFile> opened;
    if (files_.OpenBinary(fileName_, BinaryOpenMode::ReadWrite, opened) != kErrorSuccess) {
        throw std::runtime_error("cannot open the test database");
    }
    auto recording = std::make_unique<WriteRecordingFile>(std::move(opened));
    file_ = recording.get();
    log_.SetLogEnabled(true);
    log_.SetVerbose(true);
    log_.SetLogFileName(root_.Path("test.log"));
    ark_.AttachFile(std::move(recording), fileName_);
    files_.ResetCounts();
}

DatabaseFixture::~DatabaseFixture() {
    std::unique_ptr<BinaryFile> file = ark_.DetachFile();
    if (file) static_cast<void>(file->Close());
}

std::string DatabaseFixture::Bytes(std::int64_t position, std::int64_t length) {
    if (length < 0) length = FileSize() - position;
    std::string bytes(static_cast<std::size_t>(std::max<std::int64_t>(length, 0)), '\0');
    std::uint32_t got = 0;
    EXPECT_EQ(file_->Seek(position), kErrorSuccess);
    EXPECT_EQ(file_->Read(bytes.data(), static_cast<std::uint32_t>(bytes.size()), got),
              kErrorSuccess);
    bytes.resize(got);
    return bytes;
}

std::int64_t DatabaseFixture::FileSize() {
    std::int64_t size = 0;
    EXPECT_EQ(file_->Size(size), kErrorSuccess);
    return size;
}

void DatabaseFixture::Poke(std::int64_t position, const std::string& bytes) {
    std::uint32_t written = 0;
    const std::size_t before = file_->writes.size();
    EXPECT_EQ(file_->Seek(position), kErrorSuccess);
    EXPECT_EQ(file_->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), written),
              kErrorSuccess);
    file_->writes.resize(before);
}

void DatabaseFixture::PokeI32(std::int64_t position, std::int32_t value) {
    std::uint8_t bytes[4];
    PutI32(bytes, value);
    Poke(position, std::string(reinterpret_cast<const char*>(bytes), 4));
}

PointerRecord DatabaseFixture::RecordAt(std::int32_t position) {
    const std::string bytes = Bytes(position, kPointerRecordSize);
    PointerRecordBytes image{};
    // Near the end of the file fewer bytes come back; the rest of the image stays zero.
    std::copy(bytes.begin(), bytes.end(), image.begin());
    return DecodePointerRecord(image);
}

std::vector<std::string> LogFileLines(const ScopedTempRoot& root, const std::string& path,
                                      Clock& clock) {
    const std::string prefix = clock.DateTimeText(0) + " ";
    std::vector<std::string> lines;
    if (!root.Exists(path)) return lines;
    const std::string text = root.ReadBytes(path);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        // A last line without a line break still counts: "A\r\nB" gives "A" and "B", then start is
        // 6 and the loop ends.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.compare(0, prefix.size(), prefix) == 0) line.erase(0, prefix.size());
        lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

std::vector<std::string> DatabaseFixture::LogLines() {
    return LogFileLines(root_, root_.Path("test.log"), clock_);
}

std::vector<std::string> DatabaseFixture::NewLogLines() {
    std::vector<std::string> lines = LogLines();
    // Keeps the erase within the list if the log has become shorter since the last call.
    const std::size_t seen = std::min(seenLines_, lines.size());
    seenLines_ = lines.size();
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(seen));
    return lines;
}

std::vector<WriteRecordingFile::WriteAt> DatabaseFixture::TakeWrites() {
    std::vector<WriteRecordingFile::WriteAt> writes;
    writes.swap(file_->writes);
    return writes;
}

std::int32_t DatabaseFixture::Add(std::uint8_t direction, const std::string& name) {
    ark_.HeaderObject.AddHeader(direction, name);
    return ark_.Datapointer.Record.Pos;
}

}  // namespace ferrolin
