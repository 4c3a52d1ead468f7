/*
 * Runs ReadWholeFile and IsReadOnlyFile against real files in a temporary folder, through a
 * wrapper that can make a chosen read or close fail. Each reading test checks both the returned
 * error and the bytes left in the output string.
 */
#include "files/read_whole_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/fakes/fault_injecting_file_system.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"

namespace ferrolin {
namespace {

class ReadWholeFileTest : public ::testing::Test {
protected:
    // Declaration order matters: the platform is created from the root, and the wrapper is built
    // on that platform's file system.
    ScopedTempRoot root_;
    std::unique_ptr<SystemPlatform> system_ = root_.CreatePlatform();
    FaultInjectingFileSystem fs_{system_->Services().fileSystem};
    std::string path_ = root_.Path("hosts");
    // Starts non-empty so that a read which appends without clearing, or a failed open that leaves
    // old content, shows up.
    std::string bytes_ = "stale";
};

// Sizes around the read buffer: the last read is the short one, or an empty one after a full.
TEST_F(ReadWholeFileTest, ReadsEveryByteWhateverTheSize) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{16 * 1024},
                                   std::size_t{16 * 1024 + 1}, std::size_t{40000}}) {
        SCOPED_TRACE(size);
        std::string content(size, '\0');
        // The pattern repeats every 251 bytes, which does not divide 16384: byte 16384 is 232, not
        // 0, so a lost or repeated buffer changes the content.
        for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>(i * 7 % 251);
        root_.WriteBytes(path_, content);
        EXPECT_EQ(ReadWholeFile(fs_, path_, bytes_), kErrorSuccess);
        EXPECT_EQ(bytes_, content);
    }
}

TEST_F(ReadWholeFileTest, AFailureIsTheResultWithWhatCameBeforeIt) {
    EXPECT_EQ(ReadWholeFile(fs_, root_.Path("missing"), bytes_), kErrorFileNotFound);
    EXPECT_EQ(bytes_, "");

    root_.WriteBytes(path_, std::string(20000, 'x'));
    // 20000 bytes take a full read of 16384 and then one for the other 3616; failing the second
    // leaves just the first buffer.
    fs_.FailRead(2, kErrorReadFault);
    EXPECT_EQ(ReadWholeFile(fs_, path_, bytes_), kErrorReadFault);
    EXPECT_EQ(bytes_, std::string(16 * 1024, 'x'));
}

TEST_F(ReadWholeFileTest, AFailedCloseIsTheResultAfterACompleteRead) {
    root_.WriteBytes(path_, "abc");
    fs_.FailClose(1, kErrorAccessDenied);
    EXPECT_EQ(ReadWholeFile(fs_, path_, bytes_), kErrorAccessDenied);
    EXPECT_EQ(bytes_, "abc");
}

TEST_F(ReadWholeFileTest, OnlyAnExistingFileWithTheAttributeIsReadOnly) {
    root_.WriteBytes(path_, "a");
    EXPECT_FALSE(IsReadOnlyFile(fs_, path_));
    root_.SetReadOnly(path_, true);
    EXPECT_TRUE(IsReadOnlyFile(fs_, path_));
    EXPECT_FALSE(IsReadOnlyFile(fs_, root_.Path("missing")));
    // Windows refuses to delete a file that carries the attribute, so it comes off before
    // teardown.
    root_.SetReadOnly(path_, false);
}

}  // namespace
}  // namespace ferrolin
