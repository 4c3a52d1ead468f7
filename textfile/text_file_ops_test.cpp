#include "textfile/text_file_ops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "textfile/testing/textfile_fixture.h"

namespace ferrolin {
namespace {

using Box = RecordingUserInterface::Box;

// The close message carries neither name nor code, so one constant serves every test.
const Box kCloseBox{"FEIL", "Feil under lukking av fil"};

Box OpenBox(const std::string& name, WinError code) {
    return {"FEIL", std::string("Feil under åpning av "_cp) + name + "  (" +
                        std::to_string(code.Code()) + ")"};
}

Box CreateBox(const std::string& name, WinError code) {
    return {"FEIL",
            "Feil under oppretting av ny fil: " + name + "  (" + std::to_string(code.Code()) + ")"};
}

class TextFileOpsTest : public TextFileFixture {};

TEST_F(TextFileOpsTest, AppendingTwiceCreatesTheFileThenAppends) {
    const std::string name = Folder() + "new.log";
    EXPECT_EQ(AppendLineToFile(fs(), ui, name, "first line"), kErrorSuccess);
    EXPECT_EQ(ReadAll(name), "first line\r\n");
    EXPECT_EQ(AppendLineToFile(fs(), ui, name, "second"), kErrorSuccess);
    EXPECT_EQ(ReadAll(name), "first line\r\nsecond\r\n");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TextFileOpsTest, EmptyTextAppendsOnlyTheLineEnd) {
    const std::string name = Folder() + "x.log";
    WriteAll(name, "x\r\n");
    EXPECT_EQ(AppendLineToFile(fs(), ui, name, ""), kErrorSuccess);
    EXPECT_EQ(ReadAll(name), "x\r\n\r\n");
}

TEST_F(TextFileOpsTest, TextIsWrittenByteForByte) {
    const std::string name = Folder() + "bytes.log";
    // Windows-1252 letters, a tab, a lone LF and CR inside the text, and a line longer than the
    // write buffer.
    const std::string_view letters = "Æøå €\t"_cp;
    const std::string text = std::string(letters) + "a\nb\rc" + std::string(10000, 'z') + "\xff";
    EXPECT_EQ(AppendLineToFile(fs(), ui, name, text), kErrorSuccess);
    EXPECT_EQ(ReadAll(name), text + "\r\n");
}

TEST_F(TextFileOpsTest, FolderThatDoesNotExistCostsTwoBoxesAndIsNotCreated) {
    const std::string folder = Folder() + "missing";
    const std::string name = folder + "\\ferrolin.log";
    // The box shows 3 for the missing path, but the call returns 103, because the close finds no
    // open file.
    EXPECT_EQ(AppendLineToFile(fs(), ui, name, "line"), kErrorFileNotOpen);
    EXPECT_EQ(ui.boxes, (std::vector<Box>{CreateBox(name, kErrorPathNotFound), kCloseBox}));
    EXPECT_FALSE(fs().FolderExists(folder));
}

TEST_F(TextFileOpsTest, ReadOnlyFileIsRefusedAndLeftAsItWas) {
    const std::string name = Folder() + "locked.log";
    WriteAll(name, "kept\r\n");
    // Done after the content is written; the file exists, so the append branch runs and its open
    // is refused.
    MakeReadOnly(name);
    EXPECT_EQ(AppendLineToFile(fs(), ui, name, "line"), kErrorFileNotOpen);
    EXPECT_EQ(ui.boxes, (std::vector<Box>{OpenBox(name, kErrorAccessDenied), kCloseBox}));
    EXPECT_EQ(ReadAll(name), "kept\r\n");
}

TEST_F(TextFileOpsTest, FailedWriteOrCloseShowsTheCloseBoxWithTheSystemCode) {
    // Each row arms one fault and names the code that the append must return for it.
    const struct {
        const char* what;
        void (*fault)(FaultInjectingFileSystem&);
        WinError expected;
    } cases[] = {
        {"disk full", [](FaultInjectingFileSystem& f) { f.FailWrite(1, kErrorDiskFull, 3); },
         kErrorDiskFull},
        {"close refused", [](FaultInjectingFileSystem& f) { f.FailClose(1, kErrorAccessDenied); },
         kErrorAccessDenied},
    };
    for (const auto& c : cases) {
        const std::string name = Folder() + c.what + ".log";
        // Boxes and faults are cleared so that a row does not see those of the row before it.
        ui.boxes.clear();
        faults().ClearFaults();
        c.fault(faults());
        EXPECT_EQ(AppendLineToFile(fs(), ui, name, "line"), c.expected) << c.what;
        // The open succeeded, so only the close has something to show.
        EXPECT_EQ(ui.boxes, (std::vector<Box>{kCloseBox})) << c.what;
    }
}

TEST_F(TextFileOpsTest, EachAppendOpensWritesAndClosesOnce) {
    const std::string name = Folder() + "counted.log";
    for (int i = 0; i < 3; ++i) ASSERT_EQ(AppendLineToFile(fs(), ui, name, "line"), kErrorSuccess);
    EXPECT_EQ(faults().Counts().opens, 3u);
    EXPECT_EQ(faults().Counts().writes, 3u);
    EXPECT_EQ(faults().Counts().closes, 3u);
}

TEST_F(TextFileOpsTest, CreateEmptiesAnExistingFile) {
    const std::string name = Folder() + "old.txt";
    WriteAll(name, "old content\r\nmore\r\n");
    TextFile file(fs(), ui);
    EXPECT_EQ(CreateTextFile(file, name), kErrorSuccess);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.FileName(), name);
    EXPECT_EQ(WriteTextLine(file, "one"), kErrorSuccess);
    EXPECT_EQ(WriteTextLine(file, "two"), kErrorSuccess);
    EXPECT_EQ(CloseTextFile(file), kErrorSuccess);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReadAll(name), "one\r\ntwo\r\n");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TextFileOpsTest, OpenForAppendNeedsAnExistingFile) {
    const std::string name = Folder() + "absent.txt";
    TextFile file(fs(), ui);
    EXPECT_EQ(OpenForAppend(file, name), kErrorFileNotFound);
    EXPECT_FALSE(file.IsOpen());
    // The name is bound before the open is tried, so it is set even on a closed handle.
    EXPECT_EQ(file.FileName(), name);
    EXPECT_EQ(ui.boxes, (std::vector<Box>{OpenBox(name, kErrorFileNotFound)}));
    EXPECT_FALSE(fs().FileExists(name));
}

TEST_F(TextFileOpsTest, ClosedHandleFailsWithNotOpen) {
    TextFile file(fs(), ui);
    EXPECT_EQ(WriteTextLine(file, "lost"), kErrorFileNotOpen);
    EXPECT_TRUE(ui.boxes.empty());  // a write shows nothing
    EXPECT_EQ(CloseTextFile(file), kErrorFileNotOpen);
    EXPECT_EQ(ui.boxes, (std::vector<Box>{kCloseBox}));

    // A second close of a handle that was open fails the same way.
    const std::string name = Folder() + "twice.txt";
    EXPECT_EQ(CreateTextFile(file, name), kErrorSuccess);
    EXPECT_EQ(CloseTextFile(file), kErrorSuccess);
    EXPECT_EQ(CloseTextFile(file), kErrorFileNotOpen);
    EXPECT_EQ(ui.boxes, (std::vector<Box>{kCloseBox, kCloseBox}));
}

TEST_F(TextFileOpsTest, RebindingAnOpenHandleKeepsWhatWasWritten) {
    const std::string first = Folder() + "first.txt";
    const std::string second = Folder() + "second.txt";
    TextFile file(fs(), ui);
    ASSERT_EQ(CreateTextFile(file, first), kErrorSuccess);
    ASSERT_EQ(WriteTextLine(file, "to the first"), kErrorSuccess);
    ASSERT_EQ(CreateTextFile(file, second), kErrorSuccess);
    ASSERT_EQ(WriteTextLine(file, "to the second"), kErrorSuccess);
    ASSERT_EQ(CloseTextFile(file), kErrorSuccess);
    EXPECT_EQ(ReadAll(first), "to the first\r\n");
    EXPECT_EQ(ReadAll(second), "to the second\r\n");
}

}  // namespace
}  // namespace ferrolin
