// The test bench of the engine's tests: a database file holding only its FileHeader, in a fresh
// temporary folder, opened through the fault-injecting file system, with a log whose lines the
// tests read back.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "db/data_ark.h"
#include "db/database_engine.h"
#include "platform/fakes/fault_injecting_file_system.h"
#include "platform/fakes/fixed_clock.h"
#include "platform/fakes/recording_user_interface.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"
#include "textfile/log.h"

namespace ferrolin {

// The bytes of `text`, as a record's data.
inline std::vector<std::uint8_t> Payload(const std::string& text) {
    return {text.begin(), text.end()};
}

// Where the fixture's clock starts; it moves on by a second at every reading.
inline constexpr DateTime kFixtureClockStart = 45000.0;

// Records where and how much each write of the file went, forwarding everything.
class WriteRecordingFile final : public BinaryFileWrapper {
public:
    struct WriteAt {
        std::int64_t position;
        std::uint32_t length;
        bool operator==(const WriteAt&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const WriteAt& write) {
            return out << write.length << " bytes at " << write.position;
        }
    };
    explicit WriteRecordingFile(std::unique_ptr<BinaryFile> file)
        : BinaryFileWrapper(std::move(file)) {}
    WinError Seek(std::int64_t position) override;
    WinError Read(void* buffer, std::uint32_t length, std::uint32_t& transferred) override {
        const WinError error = Target().Read(buffer, length, transferred);
        position_ += transferred;
        return error;
    }
    WinError Write(const void* buffer, std::uint32_t length, std::uint32_t& transferred) override;
    WinError Size(std::int64_t& size) override {
        if (sizeError != kErrorSuccess) return sizeError;
        return Target().Size(size);
    }

    std::vector<WriteAt> writes;
    // While not 0, Size fails with this error (FileEnd cannot find the end).
    WinError sizeError = kErrorSuccess;

private:
    std::int64_t position_ = 0;
};

// The lines of the log file `path`, each without the time stamp that `clock` writes.
std::vector<std::string> LogFileLines(const ScopedTempRoot& root, const std::string& path,
                                      Clock& clock);

class DatabaseFixture : public ::testing::Test {
protected:
    DatabaseFixture();
    ~DatabaseFixture() override;

    // The database file's bytes from `position` (to the end when `length` is negative). Leaves
    // the file's position anywhere: every engine operation positions it first.
    std::string Bytes(std::int64_t position, std::int64_t length = -1);
    std::int64_t FileSize();
    // Writes raw bytes into the database file at `position`, past the engine (to damage it).
    void Poke(std::int64_t position, const std::string& bytes);
    void PokeI32(std::int64_t position, std::int32_t value);
    // A record of the file as it is stored now.
    PointerRecord RecordAt(std::int32_t position);
    // The log's lines so far, each without its time stamp.
    std::vector<std::string> LogLines();
    // The lines logged since the last call of NewLogLines.
    std::vector<std::string> NewLogLines();
    // The writes the engine made since the last call.
    std::vector<WriteRecordingFile::WriteAt> TakeWrites();

    // Names a new record below (1) or right (4) of the current one.
    std::int32_t Add(std::uint8_t direction, const std::string& name);

    ScopedTempRoot root_;
    std::unique_ptr<SystemPlatform> platform_;
    FaultInjectingFileSystem files_;
    FixedClock clock_{kFixtureClockStart, kOneSecond, "22.12.2024 10:00:00"};  // 1 s per reading
    RecordingUserInterface ui_;
    Log log_;
    DatabaseEngine engine_;
    tDataArk ark_;
    WriteRecordingFile* file_ = nullptr;  // owned by ark_
    std::string fileName_;
    std::size_t seenLines_ = 0;
};

}  // namespace ferrolin
