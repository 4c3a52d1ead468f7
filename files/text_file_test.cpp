/*
 * Tests TextWriter and TextReader on files under a temporary root. The fixture puts a
 * fault-injecting layer between them and the platform's file system, so that a test can make a
 * chosen call fail, shorten a read or count calls. File contents are prepared and checked as raw
 * bytes through root_, which does not pass through that layer. Faults are armed just before the
 * call they are meant to hit.
 */
#include "files/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "platform/fakes/fault_injecting_file_system.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"

namespace ferrolin {
namespace {

class TextFileTest : public ::testing::Test {
protected:
    // The order of these members matters: platform_ is made from root_, and fs_ wraps a service of
    // platform_, so each must be built before the next and destroyed after it.
    ScopedTempRoot root_;
    std::unique_ptr<SystemPlatform> platform_ = root_.CreatePlatform();
    FaultInjectingFileSystem fs_{platform_->Services().fileSystem};
    const std::string path_ = root_.Path("text.txt");

    std::vector<std::string> ReadAllLines() {
        std::unique_ptr<TextReader> reader;
        EXPECT_EQ(TextReader::Open(fs_, path_, reader), kErrorSuccess);
        std::vector<std::string> lines;
        // EXPECT_EQ does not stop the function, so a failed open must leave here before reader is
        // used.
        if (!reader) return lines;
        for (;;) {
            std::string line;
            bool atEnd = false;
            const WinError error = reader->ReadLine(line, atEnd);
            EXPECT_EQ(error, kErrorSuccess);
            // An error also ends the loop, since a lasting one would otherwise repeat forever.
            if (error != kErrorSuccess || atEnd) break;
            lines.push_back(line);
        }
        EXPECT_EQ(reader->Close(), kErrorSuccess);
        return lines;
    }

    std::unique_ptr<TextWriter> CreateWriter() {
        std::unique_ptr<TextWriter> writer;
        EXPECT_EQ(TextWriter::Create(fs_, path_, writer), kErrorSuccess);
        return writer;
    }
};

TEST_F(TextFileTest, WritesLinesByteForByteWithEitherLineEnd) {
    auto writer = CreateWriter();
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer->WriteLine(std::string("Feil under åpning av "_cp)), kErrorSuccess);
    EXPECT_EQ(writer->WriteLine(""), kErrorSuccess);
    EXPECT_EQ(writer->WriteLine("unix", LineEnd::Lf), kErrorSuccess);
    EXPECT_EQ(writer->Write("tail"), kErrorSuccess);
    EXPECT_EQ(writer->Close(), kErrorSuccess);
    // The escape stops at E5 because the p after it is no hex digit. The unended tail shows that
    // Close adds no line end.
    EXPECT_EQ(root_.ReadBytes(path_), "Feil under \xE5pning av \r\n\r\nunix\ntail");
}

TEST_F(TextFileTest, CreateEmptiesAnExistingFileAndAppendAddsAfterItsLastByte) {
    root_.WriteBytes(path_, "old content that must go\r\n");
    // The new content is shorter than the old, so leftover old bytes would show in the final
    // comparison.
    auto writer = CreateWriter();
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer->WriteLine("first"), kErrorSuccess);
    EXPECT_EQ(writer->Close(), kErrorSuccess);

    std::unique_ptr<TextWriter> appender;
    ASSERT_EQ(TextWriter::OpenForAppend(fs_, path_, appender), kErrorSuccess);
    EXPECT_EQ(appender->WriteLine("second"), kErrorSuccess);
    EXPECT_EQ(appender->Close(), kErrorSuccess);
    EXPECT_EQ(root_.ReadBytes(path_), "first\r\nsecond\r\n");
}

TEST_F(TextFileTest, OpeningFailuresGiveTheSystemsNumberAndNoHandle) {
    std::unique_ptr<TextWriter> writer;
    EXPECT_EQ(TextWriter::OpenForAppend(fs_, root_.Path("missing.txt"), writer),
              kErrorFileNotFound);
    EXPECT_FALSE(writer);
    EXPECT_EQ(TextWriter::Create(fs_, root_.Path("no\\such\\folder.txt"), writer),
              kErrorPathNotFound);
    EXPECT_FALSE(writer);
    // A failed Create must not make the missing folders on its way.
    EXPECT_FALSE(root_.Exists(root_.Path("no")));
    std::unique_ptr<TextReader> reader;
    EXPECT_EQ(TextReader::Open(fs_, root_.Path("missing.txt"), reader), kErrorFileNotFound);
    EXPECT_FALSE(reader);
    // The 1 means the next open from here on, although three opens have already gone through fs_.
    fs_.FailOpen(1, kErrorSharingViolation);
    EXPECT_EQ(TextWriter::Create(fs_, path_, writer), kErrorSharingViolation);
    EXPECT_FALSE(writer);
}

TEST_F(TextFileTest, ReadsLinesEndedByCrLfOrLf) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // Longer than two chunks, so the first line needs three reads before its newline is found, and
    // the second starts in the middle of the buffer.
    const std::string longLine(10000, 'x');
    // A CR LF pair split across the reader's 4096-byte chunks must still end one line.
    const std::string splitPair = std::string(4095, 'a') + "\r\nb";
    // The empty file gives no line at all, while a file of two line ends gives two empty ones. A
    // CR counts as part of a line end just when LF follows, so the one that ends the file stays in
    // its line.
    const Case cases[] = {
        {"", {}},
        {"one\r\ntwo\nthree\r\n", {"one", "two", "three"}},
        {"last line without end", {"last line without end"}},
        {"\r\n\n", {"", ""}},
        {"lone\rCR\r\nend\r", {"lone\rCR", "end\r"}},
        {longLine + "\r\n" + longLine, {longLine, longLine}},
        {splitPair, {std::string(4095, 'a'), "b"}},
        {"\xE6\xF8\xE5\n", {"\xE6\xF8\xE5"}},
    };
    for (const Case& c : cases) {
        root_.WriteBytes(path_, c.bytes);
        EXPECT_EQ(ReadAllLines(), c.lines) << "bytes: " << c.bytes.substr(0, 40);
    }
}

TEST_F(TextFileTest, ShortReadsAreNotTheEndOfTheFile) {
    root_.WriteBytes(path_, "alpha\r\nbeta\r\ngamma");
    // The first three reads give 1, 3 and 2 bytes: "a", "lph" and "a\r". The LF of the first line
    // end arrives with the fourth read, so the pair is split as well.
    fs_.ShortenRead(1, 1);
    fs_.ShortenRead(2, 3);
    fs_.ShortenRead(3, 2);
    EXPECT_EQ(ReadAllLines(), (std::vector<std::string>{"alpha", "beta", "gamma"}));
}

TEST_F(TextFileTest, ReadErrorsSurfaceFromReadLine) {
    root_.WriteBytes(path_, "alpha\r\n");
    fs_.FailRead(1, kErrorReadFault);
    std::unique_ptr<TextReader> reader;
    ASSERT_EQ(TextReader::Open(fs_, path_, reader), kErrorSuccess);
    // Both start with the wrong values, to show that ReadLine resets them before it meets the
    // error.
    std::string line = "stale";
    bool atEnd = true;
    EXPECT_EQ(reader->ReadLine(line, atEnd), kErrorReadFault);
    EXPECT_EQ(line, "");
    EXPECT_FALSE(atEnd);
}

TEST_F(TextFileTest, BuffersUntilFlushAndFlushPutsTheBytesInTheFile) {
    auto writer = CreateWriter();
    ASSERT_TRUE(writer);
    for (const char* text : {"a", "b", "c"}) EXPECT_EQ(writer->WriteLine(text), kErrorSuccess);
    // Three lines of 3 bytes make 9, far below the 4096 that trigger a write.
    EXPECT_EQ(fs_.Counts().writes, 0u);
    EXPECT_EQ(writer->Flush(), kErrorSuccess);
    EXPECT_EQ(fs_.Counts().writes, 1u);
    EXPECT_EQ(root_.ReadBytes(path_), "a\r\nb\r\nc\r\n");
    // With an empty buffer WriteAll makes no call, so neither this Flush nor the one inside Close
    // raises the count of writes.
    EXPECT_EQ(writer->Flush(), kErrorSuccess);
    EXPECT_EQ(writer->Close(), kErrorSuccess);
    EXPECT_EQ(fs_.Counts().writes, 1u);
    EXPECT_EQ(fs_.Counts().closes, 1u);
}

TEST_F(TextFileTest, AFullBufferIsWrittenOutAndItsErrorSurfacesFromWriteLine) {
    auto writer = CreateWriter();
    ASSERT_TRUE(writer);
    fs_.FailWrite(1, kErrorDiskFull);
    // With its line end the text is 5002 bytes, which passes the threshold in a single call and
    // makes WriteLine flush.
    EXPECT_EQ(writer->WriteLine(std::string(5000, 'z')), kErrorDiskFull);
    // Checked while writer still lives: its destructor tries to write the kept bytes again.
    EXPECT_EQ(root_.ReadBytes(path_), "");
}

TEST_F(TextFileTest, APartlyFailedFlushLosesAndRepeatsNothing) {
    auto writer = CreateWriter();
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer->WriteLine("0123456789"), kErrorSuccess);
    // Lets 4 of the 12 buffered bytes through before failing. Flush removes those 4, so Close has
    // "456789" and the line end left to write.
    fs_.FailWrite(1, kErrorDiskFull, 4);
    EXPECT_EQ(writer->Flush(), kErrorDiskFull);
    EXPECT_EQ(root_.ReadBytes(path_), "0123");
    EXPECT_EQ(writer->Close(), kErrorSuccess);  // the disk has room again
    EXPECT_EQ(root_.ReadBytes(path_), "0123456789\r\n");
}

TEST_F(TextFileTest, CloseReportsALastingWriteFailureThenTheFileIsClosed) {
    auto writer = CreateWriter();
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer->WriteLine("lost"), kErrorSuccess);
    // The last argument makes the failure last, so no later write could rescue the text.
    fs_.FailWrite(1, kErrorDiskFull, 0, true);
    EXPECT_EQ(writer->Close(), kErrorDiskFull);
    EXPECT_EQ(fs_.Counts().closes, 1u);  // the handle is released all the same
    EXPECT_EQ(writer->Close(), kErrorFileNotOpen);
}

TEST_F(TextFileTest, CloseReportsAFailedClose) {
    auto writer = CreateWriter();
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer->WriteLine("kept"), kErrorSuccess);
    // The flush inside Close succeeds here, so the error returned can come from closing alone.
    fs_.FailClose(1, kErrorWriteFault);
    EXPECT_EQ(writer->Close(), kErrorWriteFault);
    EXPECT_EQ(root_.ReadBytes(path_), "kept\r\n");
}

TEST_F(TextFileTest, EveryCallAfterCloseGives103) {
    auto writer = CreateWriter();
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer->Close(), kErrorSuccess);
    // The check for an open file comes before the text is buffered, so late text is refused and
    // not kept.
    EXPECT_EQ(writer->WriteLine("late"), kErrorFileNotOpen);
    EXPECT_EQ(writer->Write("late"), kErrorFileNotOpen);
    EXPECT_EQ(writer->Flush(), kErrorFileNotOpen);
    EXPECT_EQ(writer->Close(), kErrorFileNotOpen);
    EXPECT_EQ(root_.ReadBytes(path_), "");

    std::unique_ptr<TextReader> reader;
    ASSERT_EQ(TextReader::Open(fs_, path_, reader), kErrorSuccess);
    EXPECT_EQ(reader->Close(), kErrorSuccess);
    std::string line;
    bool atEnd = false;
    EXPECT_EQ(reader->ReadLine(line, atEnd), kErrorFileNotOpen);
    EXPECT_EQ(reader->Close(), kErrorFileNotOpen);
}

TEST_F(TextFileTest, DestroyingAWriterWritesItsBuffer) {
    {
        auto writer = CreateWriter();
        ASSERT_TRUE(writer);
        EXPECT_EQ(writer->WriteLine("kept"), kErrorSuccess);
    }
    // Leaving the block destroyed the writer without a Close call; its destructor closes and
    // thereby flushes.
    EXPECT_EQ(root_.ReadBytes(path_), "kept\r\n");
}

}  // namespace
}  // namespace ferrolin
