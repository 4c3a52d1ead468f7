// The test bench of the companion tool: a fresh folder with the platform over it, settings in
// memory, and runs of the tool's command line with their exit code and output.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/pointer_record.h"
#include "files/busy_retry.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"

namespace ferrolin {

// pdbtool's message for an address that is not IPv4, byte for byte.
inline std::string NotIpv4(const std::string& address) {
    return "\"" + address +
           "\" is not an IPv4 address (four numbers 0 to 255 separated by dots, without leading "
           "zeros, such as 10.0.0.21)";
}

struct ToolRun {
    int code = -1;
    std::string out;
    std::string err;
};

class PdbToolFixture : public ::testing::Test {
protected:
    PdbToolFixture();

    ToolRun Run(const std::vector<std::string>& arguments);
    // As Run, with the settings file `unreadable` that could not be loaded (error `error`).
    ToolRun RunUnreadableSettings(const std::vector<std::string>& arguments,
                                  const std::string& unreadable, WinError error);
    // A database at db_ that the program created on its own: seeded, without "Hosts".
    void CreateWithoutList();
    // Runs and expects exit code 0 and nothing on standard error; the output.
    std::string RunOk(const std::vector<std::string>& arguments);

public:
    // The database file's bytes, and raw changes to them past the engine (to damage them).
    std::string Bytes() const { return root_.ReadBytes(db_); }
    // The record at `position` as the file holds it.
    PointerRecord RecordAt(std::int32_t position) const;
    void Poke(std::int64_t position, const std::string& bytes) const;
    void PokeI32(std::int64_t position, std::int32_t value) const;

protected:
    // The size of one appended host record: its DataBlock, then its PointerRecord.
    static constexpr std::int32_t kHostBlockSize = 16 + 432;
    static constexpr std::int32_t kHostRecordSize = kHostBlockSize + 256;
    // A new database from init: the seeded content and the "Hosts" record with its name.
    static constexpr std::int32_t kInitSize = 20684 + 520;
    // The position of the nth host record appended to a new database from init (n from 0), and
    // the file's size with n of them.
    static constexpr std::int32_t HostAt(int n) {
        return kInitSize + n * kHostRecordSize + kHostBlockSize;
    }
    static constexpr std::int32_t SizeWith(int n) { return kInitSize + n * kHostRecordSize; }

    ScopedTempRoot root_;
    std::unique_ptr<SystemPlatform> system_;
    Platform platform_;
    MemorySettingsStore settings_;
    std::string db_;
    // No test waits long for a lock that another database object holds.
    BusyRetry lockWait_{2, std::chrono::milliseconds(10)};
};

}  // namespace ferrolin
