// WriteAll: the one helper that writes a whole buffer, and what it reports when a write fails.
#include "platform/binary_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/fakes/fault_injecting_file_system.h"
#include "platform/fakes/scoped_temp_root.h"

namespace ferrolin {
namespace {

// A file that claims success after writing only the first half of what it was given.
class HalfWritingFile final : public BinaryFileWrapper {
public:
    using BinaryFileWrapper::BinaryFileWrapper;
    WinError Write(const void* buffer, std::uint32_t length, std::uint32_t& transferred) override {
        // Passes on the halved count with the success: asked for 10 bytes, it reports 5.
        return Target().Write(buffer, length / 2, transferred);
    }
};

class WriteAllTest : public ::testing::Test {
protected:
    std::unique_ptr<BinaryFile> Create() {
        std::unique_ptr<BinaryFile> file;
        EXPECT_EQ(fs_.OpenBinary(path_, BinaryOpenMode::Create, file), kErrorSuccess);
        return file;
    }

    // Built in this order and destroyed in reverse, because fs_ wraps a service of platform_,
    // which is made from root_.
    ScopedTempRoot root_;
    std::unique_ptr<SystemPlatform> platform_ = root_.CreatePlatform();
    FaultInjectingFileSystem fs_{platform_->Services().fileSystem};
    std::string path_ = root_.Path("out.bin");
};

TEST_F(WriteAllTest, WritesEveryByteInOneCall) {
    auto file = Create();
    ASSERT_TRUE(file);
    // Starts at a wrong value to show that WriteAll sets the count itself.
    std::size_t written = 99;
    // The length is given because a string built from the bare literal would end at the zero byte,
    // after 3 characters.
    EXPECT_EQ(WriteAll(*file, std::string("abc\0def", 7), written), kErrorSuccess);
    EXPECT_EQ(written, 7u);
    EXPECT_EQ(WriteAll(*file, ""), kErrorSuccess);
    EXPECT_EQ(fs_.Counts().writes, 1u);  // nothing to write makes no call
    ASSERT_EQ(file->Close(), kErrorSuccess);
    EXPECT_EQ(root_.ReadBytes(path_), std::string("abc\0def", 7));
}

TEST_F(WriteAllTest, AFailedWriteTellsHowMuchReachedTheFile) {
    auto file = Create();
    ASSERT_TRUE(file);
    // Lets 3 bytes through and then fails, so the count must include a failed call's bytes.
    fs_.FailWrite(1, kErrorDiskFull, 3);
    std::size_t written = 0;
    EXPECT_EQ(WriteAll(*file, "0123456789", written), kErrorDiskFull);
    EXPECT_EQ(written, 3u);
    ASSERT_EQ(file->Close(), kErrorSuccess);
    EXPECT_EQ(root_.ReadBytes(path_), "012");
}

TEST_F(WriteAllTest, AFileThatClaimsSuccessForFewerBytesGivesAWriteFault) {
    HalfWritingFile file(Create());
    std::size_t written = 0;
    // The short count ends the loop at once: 5 is not 10, so no second call is made for the rest,
    // and the file holds just the first half.
    EXPECT_EQ(WriteAll(file, "0123456789", written), kErrorDiskWrite);
    EXPECT_EQ(written, 5u);
    ASSERT_EQ(file.Close(), kErrorSuccess);
    EXPECT_EQ(root_.ReadBytes(path_), "01234");
}

}  // namespace
}  // namespace ferrolin
