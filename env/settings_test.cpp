/*
 * Runs Settings against a real file in a temporary folder, through a file system that can be told
 * to fail and that counts its calls. Tests put the file's bytes in place and check them through
 * root_, past that layer, so faults and counts concern what Settings does itself. Most follow one
 * path: load a text, read or write keys in the current section, save, and compare the file byte
 * for byte. Several load and save once more, because a text that changes again on the second round
 * would grow or drift at every run.
 */
#include "env/settings.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp1252.h"
#include "platform/fakes/fault_injecting_file_system.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"

namespace ferrolin {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    ScopedTempRoot root_;
    std::unique_ptr<SystemPlatform> platform_ = root_.CreatePlatform();
    // Wraps the platform's file system, and settings_ keeps a reference to it; the order of these
    // members therefore matters, both when they are made and when they are destroyed.
    FaultInjectingFileSystem fs_{platform_->Services().fileSystem};
    const std::string path_ = root_.Path("TARVOLEN.INI");
    Settings settings_{fs_, path_};

    // Writes `text` as the settings file and loads it.
    void LoadText(const std::string& text) {
        root_.WriteBytes(path_, text);
        // A failed ASSERT leaves only this helper; the test that called it runs on.
        ASSERT_EQ(settings_.Load(), kErrorSuccess);
    }
};

TEST_F(SettingsTest, BooleansAreIntegersOtherThanZero) {
    // A value counts only when the whole text is a number: "1x" stops at the x and "0x1" after its
    // 0, so both read as 0. One plus sign is dropped, but a digit must follow it, which rules out
    // "+-1". The last case has no LogToFile at all and reads as an empty text, thus 0.
    const struct {
        const char* line;
        bool expected;
    } cases[] = {
        {"LogToFile=1", true},   {"LogToFile=2", true},     {"LogToFile=-1", true},
        {"LogToFile= 1 ", true}, {"LogToFile=+3", true},    {"LogToFile=0", false},
        {"LogToFile=", false},   {"LogToFile=true", false}, {"LogToFile=True", false},
        {"LogToFile=1x", false}, {"LogToFile=0x1", false},  {"LogToFile=+-1", false},
        {"LogToFile=+", false},  {"LogToFile=-", false},    {"LogToFile=4294967296", false},
        {"Other=1", false},
    };
    for (const auto& c : cases) {
        LoadText(std::string("[STANDARD]\r\n") + c.line + "\r\n");
        EXPECT_EQ(settings_.ReadBoolSetting("LogToFile"), c.expected) << c.line;
    }
}

TEST_F(SettingsTest, IntegersAreDecimalWithinThirtyTwoBitsAndZeroOtherwise) {
    // Numbers one step outside the range, such as 2147483648, give 0 and are neither wrapped nor
    // clamped. The lowest value is written as -2147483647 - 1 because 2147483648 alone does not
    // fit a 32-bit int.
    const struct {
        const char* value;
        std::int32_t expected;
    } cases[] = {
        {"42", 42},
        {"-7", -7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 0},
        {"-2147483649", 0},
        {"12 apples", 0},
        {"1.5", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        LoadText(std::string("[PELMORAN-SERVER]\r\nAutoCreateRecords=") + c.value + "\r\n");
        settings_.SetSection("PELMORAN-SERVER");
        EXPECT_EQ(settings_.ReadIntegerSetting("AutoCreateRecords"), c.expected) << c.value;
    }
}

TEST_F(SettingsTest, SectionsAndKeysIgnoreCaseAndReadOnlyInTheCurrentSection) {
    // Both sections hold a FulltNavn with its own value, so a read from the wrong section shows.
    LoadText(
        "[standard]\r\nfulltnavn=Kari Nordmann\r\n"
        "[Pelmoran-Server]\r\nCREATEBACKUP=1\r\nFulltNavn=Annen\r\n");
    EXPECT_EQ(settings_.CurrentSection(), "STANDARD");
    EXPECT_EQ(settings_.ReadStringSetting("FulltNavn"), "Kari Nordmann");
    EXPECT_FALSE(settings_.ReadBoolSetting("CreateBackup"));  // another section's key

    settings_.SetSection("PELMORAN-SERVER");
    EXPECT_TRUE(settings_.ReadBoolSetting("CreateBackup"));
    EXPECT_EQ(settings_.ReadStringSetting("FulltNavn"), "Annen");

    settings_.SetSection("FOLDERS");
    settings_.ResetSection();  // back to STANDARD, not to the section before
    EXPECT_EQ(settings_.CurrentSection(), "STANDARD");
    EXPECT_EQ(settings_.ReadStringSetting("FulltNavn"), "Kari Nordmann");
}

TEST_F(SettingsTest, LongTextsAreCut) {
    const std::string longValue(300, 'v');
    // Loading keeps all 300 bytes in memory; the cut to 255 is made by ReadStringSetting.
    LoadText("[STANDARD]\r\nFirma_Navn=" + longValue + "\r\n");
    EXPECT_EQ(settings_.ReadStringSetting("Firma_Navn"), std::string(255, 'v'));

    settings_.SetSection(std::string(70, 'S'));
    // The name is cut when it is set, so CurrentSection already returns the short form.
    EXPECT_EQ(settings_.CurrentSection(), std::string(63, 'S'));

    // A key and a value are at most 255 bytes when written.
    settings_.WriteSetting(std::string(260, 'k'), longValue);
    // WriteSetting cut the 260-byte key to 255, and the shorter name finds it.
    EXPECT_EQ(settings_.ReadStringSetting(std::string(255, 'k')), std::string(255, 'v'));
}

TEST_F(SettingsTest, ValuesAreWindows1252BytesAndTheTextAfterTheFirstEqualsSign) {
    LoadText(std::string("[STANDARD]\r\nFulltNavn=Bjørn Ærø\r\nFirma_Navn=A=B\r\n"_cp));
    EXPECT_EQ(settings_.ReadStringSetting("FulltNavn"), std::string("Bjørn Ærø"_cp));
    EXPECT_EQ(settings_.ReadStringSetting("Firma_Navn"), "A=B");
}

TEST_F(SettingsTest, WriteSettingChangesMemoryOnlyAndSaveWritesTheWholeFileWithCrLf) {
    // Bare LF line ends, so that the save has to change every line.
    const std::string original =
        "; shared by every program\n"
        "[STANDARD]\n"
        "LogToFile=1\n"
        "[FOLDERS]\n"
        "log_folder=C:\\old\\\n";
    LoadText(original);
    settings_.SetSection("FOLDERS");
    // The key matches log_folder without regard to case: its value is replaced, and the saved file
    // keeps the spelling it had.
    settings_.WriteSetting("LOG_folder", "C:\\Tarvolen\\log\\");
    settings_.WriteSetting("tmp_folder", "C:\\Tarvolen\\tmp\\");
    settings_.SetSection("NEW");
    // In Windows-1252 the last letter is the single byte E5, as the expected file below shows.
    settings_.WriteSetting("Key", std::string("blå"_cp));
    EXPECT_EQ(settings_.ReadStringSetting("Key"), std::string("blå"_cp));
    EXPECT_EQ(root_.ReadBytes(path_), original);

    ASSERT_EQ(settings_.Save(), kErrorSuccess);
    // The library sets two blank lines before each section that has something above it. New keys
    // go to the end of their section and new sections to the end of the file.
    const std::string saved =
        "; shared by every program\r\n"
        "\r\n\r\n"
        "[STANDARD]\r\n"
        "LogToFile=1\r\n"
        "\r\n\r\n"
        "[FOLDERS]\r\n"
        "log_folder=C:\\Tarvolen\\log\\\r\n"
        "tmp_folder=C:\\Tarvolen\\tmp\\\r\n"
        "\r\n\r\n"
        "[NEW]\r\n"
        "Key=bl\xE5\r\n";
    EXPECT_EQ(root_.ReadBytes(path_), saved);

    // Loaded and saved again, the file stays as it is.
    ASSERT_EQ(settings_.Load(), kErrorSuccess);
    ASSERT_EQ(settings_.Save(), kErrorSuccess);
    // The blank lines added by the first save must not be added again. If the library gave back
    // any other text, Save would write it and this comparison would fail.
    EXPECT_EQ(root_.ReadBytes(path_), saved);
}

// The library would take the text of the broken line, line end and all, as the next key's
// section, and each save would add a line to the file.
TEST_F(SettingsTest, ALineOpeningASectionWithoutClosingItIsKeptAsACommentAndNoSectionLine) {
    // No closing bracket follows on the line, so PreparedForLibrary puts a semicolon before it and
    // the library sees a comment.
    LoadText("[STANDARD]\r\nLogToFile=1\r\n[FOLDERS\r\nVerboseLogging=1\r\n");
    EXPECT_TRUE(settings_.ReadBoolSetting("VerboseLogging"));  // still in the section above
    ASSERT_EQ(settings_.Save(), kErrorSuccess);
    // The comment belongs to the key below it, and the library writes a blank line before such a
    // comment.
    const std::string saved =
        "[STANDARD]\r\n"
        "LogToFile=1\r\n"
        "\r\n"
        ";[FOLDERS\r\n"
        "VerboseLogging=1\r\n";
    EXPECT_EQ(root_.ReadBytes(path_), saved);
    // More than one round, since the fault guarded against adds a line with each save.
    for (int again = 0; again < 2; ++again) {
        ASSERT_EQ(settings_.Load(), kErrorSuccess);
        ASSERT_EQ(settings_.Save(), kErrorSuccess);
        EXPECT_EQ(root_.ReadBytes(path_), saved);
    }
    // The same as the first line, after a UTF-8 signature or blanks, and at the end of the file
    // (where the library keeps no comment, having no key to keep it with).
    struct Case {
        // The bytes of the whole file, with LF, CR or no line end at all.
        std::string text;
        bool commentKept;
    };
    for (const Case& c :
         {Case{"\xEF\xBB\xBF[FOLDERS\nLogToFile=1\n", true}, Case{" \t[FOLDERS\rLogToFile=1", true},
          Case{"LogToFile=1\n[FOLDERS", false}}) {
        SCOPED_TRACE(c.text);
        Settings other(fs_, path_);
        root_.WriteBytes(path_, c.text);
        ASSERT_EQ(other.Load(), kErrorSuccess);
        other.SetSection("");  // the keys before any section
        EXPECT_TRUE(other.ReadBoolSetting("LogToFile"));
        ASSERT_EQ(other.Save(), kErrorSuccess);
        // The first saved text is the measure for the second, as the three cases save differently.
        const std::string once = root_.ReadBytes(path_);
        EXPECT_EQ(once.find(";[FOLDERS") != std::string::npos, c.commentKept) << once;
        ASSERT_EQ(other.Load(), kErrorSuccess);
        ASSERT_EQ(other.Save(), kErrorSuccess);
        EXPECT_EQ(root_.ReadBytes(path_), once);
    }
}

// Two files put together: the second one's signature is no part of its first line.
TEST_F(SettingsTest, ASignatureAtTheStartOfALaterLineIsDropped) {
    // Signatures stand before a section line, before a key, and twice in a row behind blanks.
    // After erasing one, PreparedForLibrary looks again at the same place, which is how the
    // doubled one goes. One left in place would become part of the key's name, and tmp_folder
    // would not be found.
    LoadText(
        "\xEF\xBB\xBF[STANDARD]\r\nLogToFile=1\r\n\xEF\xBB\xBF[FOLDERS]\r\nlog_folder=C:\\\r\n"
        "\x01\n\xEF\xBB\xBFtmp_folder=D:\\\r\n \t\xEF\xBB\xBF\xEF\xBB\xBF"
        "etc_folder=E:\\\r\n");
    settings_.SetSection("FOLDERS");
    EXPECT_EQ(settings_.ReadStringSetting("log_folder"), "C:\\");
    EXPECT_EQ(settings_.ReadStringSetting("tmp_folder"), "D:\\");
    EXPECT_EQ(settings_.ReadStringSetting("etc_folder"), "E:\\");
    ASSERT_EQ(settings_.Save(), kErrorSuccess);
    const std::string saved = root_.ReadBytes(path_);
    EXPECT_EQ(saved.find("\xEF\xBB\xBF"), std::string::npos) << "no signature inside the file";
    ASSERT_EQ(settings_.Load(), kErrorSuccess);
    // Load leaves the current section alone, so FOLDERS is still chosen.
    EXPECT_EQ(settings_.ReadStringSetting("tmp_folder"), "D:\\");
}

// A save that would give the file the text it has is no call of the file system at all; a file
// whose text the save would change (new keys, or only its line ends) is written, once.
TEST_F(SettingsTest, TheFileIsWrittenOnlyWhenItsTextChanges) {
    // Exactly the form the library writes, so the text made for saving equals the bytes read.
    const std::string saved = "[STANDARD]\r\nLogToFile=1\r\n";
    LoadText(saved);
    // Loading has opened the file; the counts start anew so that only Save is measured.
    fs_.ResetCounts();
    EXPECT_FALSE(settings_.Unsaved());
    ASSERT_EQ(settings_.Save(), kErrorSuccess);
    EXPECT_EQ(fs_.Counts().opens, 0u);
    EXPECT_EQ(fs_.Counts().replaces, 0u);

    settings_.WriteSetting("LogToFile", "1");  // the value it has
    // Unsaved compares whole texts and keeps no mark of changes, so writing an equal value leaves
    // nothing to save.
    EXPECT_FALSE(settings_.Unsaved());
    settings_.WriteSetting("VerboseLogging", "1");
    EXPECT_TRUE(settings_.Unsaved());
    ASSERT_EQ(settings_.Save(), kErrorSuccess);
    EXPECT_EQ(root_.ReadBytes(path_), saved + "VerboseLogging=1\r\n");
    // How many opens a save takes is left open here; what counts is that the next save adds none.
    const std::uint32_t opens = fs_.Counts().opens;
    EXPECT_GT(opens, 0u);
    EXPECT_FALSE(settings_.Unsaved());
    ASSERT_EQ(settings_.Save(), kErrorSuccess);
    EXPECT_EQ(fs_.Counts().opens, opens);

    // The keys and values are the same, but the bytes read have LF where Save writes CR LF, so the
    // texts differ.
    LoadText("[STANDARD]\nLogToFile=1\n");
    EXPECT_TRUE(settings_.Unsaved());
    ASSERT_EQ(settings_.Save(), kErrorSuccess);
    EXPECT_EQ(root_.ReadBytes(path_), saved);
}

// A save that failed left the file as it was: the next one tries again.
TEST_F(SettingsTest, AFailedSaveIsTriedAgain) {
    LoadText("[STANDARD]\r\nLogToFile=1\r\n");
    settings_.WriteSetting("VerboseLogging", "1");
    // The fault is not cleared before the second Save, which must succeed: it strikes one write
    // only.
    fs_.FailWrite(1, kErrorDiskFull);
    EXPECT_EQ(settings_.Save(), kErrorDiskFull);
    // The remembered file text is replaced only after a successful write. Were it set earlier, the
    // next Save would find equal texts and write nothing.
    EXPECT_TRUE(settings_.Unsaved());
    ASSERT_EQ(settings_.Save(), kErrorSuccess);
    EXPECT_EQ(root_.ReadBytes(path_), "[STANDARD]\r\nLogToFile=1\r\nVerboseLogging=1\r\n");
}

TEST_F(SettingsTest, AMissingFileGivesEmptySettingsAndIsFirstWrittenBySave) {
    EXPECT_EQ(settings_.Load(), kErrorSuccess);
    EXPECT_FALSE(root_.Exists(path_));
    // There is neither a load error nor a file whose attribute could be asked.
    EXPECT_FALSE(settings_.IsReadOnly());
    EXPECT_EQ(settings_.ReadStringSetting("LogToFile"), "");
    settings_.SetSection("FOLDERS");
    settings_.WriteSetting("etc_folder", "C:\\etc\\");
    ASSERT_EQ(settings_.Save(), kErrorSuccess);
    // No STANDARD section appears, although a key was read from it: reading adds nothing.
    EXPECT_EQ(root_.ReadBytes(path_), "[FOLDERS]\r\netc_folder=C:\\etc\\\r\n");
}

TEST_F(SettingsTest, AReadOnlyFileIsReadNormallyAndReportedReadOnly) {
    LoadText("[STANDARD]\r\nLogToFile=1\r\n");
    EXPECT_FALSE(settings_.IsReadOnly());
    root_.SetReadOnly(path_, true);
    EXPECT_TRUE(settings_.IsReadOnly());  // asked anew
    // The attribute is no load error; the content is read as usual.
    ASSERT_EQ(settings_.Load(), kErrorSuccess);
    EXPECT_TRUE(settings_.ReadBoolSetting("LogToFile"));
}

TEST_F(SettingsTest, AFileThatCannotBeReadGivesDefaultsAndCountsAsReadOnly) {
    // A valid text with LogToFile=1, so that a false below can only come from settings that were
    // emptied.
    const std::string text = "[STANDARD]\r\nLogToFile=1\r\n";
    // Another program's keys behind a zero byte would be lost by a save.
    const std::string withZero = text + std::string("\0", 1) + "[OTHER]\r\nKey=1\r\n";
    const struct {
        const char* what;
        std::string bytes;
        void (*arrange)(FaultInjectingFileSystem& fs);
        WinError expected;
    } cases[] = {
        {"open refused", text,
         [](FaultInjectingFileSystem& fs) { fs.FailOpen(1, kErrorSharingViolation); },
         kErrorSharingViolation},
        {"read fails halfway", text,
         [](FaultInjectingFileSystem& fs) { fs.FailRead(1, kErrorReadFault, 12); },
         kErrorReadFault},
        {"a zero byte", withZero, [](FaultInjectingFileSystem&) {}, kErrorInvalidData},
    };
    for (const auto& c : cases) {
        root_.WriteBytes(path_, c.bytes);
        // The fault is set after the file is written and just before Load, the call it is meant
        // for.
        c.arrange(fs_);
        EXPECT_EQ(settings_.Load(), c.expected) << c.what;
        fs_.ClearFaults();
        EXPECT_EQ(settings_.LoadError(), c.expected) << c.what;
        EXPECT_FALSE(settings_.ReadBoolSetting("LogToFile")) << c.what;
        // The faults are cleared by now, yet the kept load error still makes the file read-only
        // until a later Load succeeds.
        EXPECT_TRUE(settings_.IsReadOnly()) << c.what;
        EXPECT_EQ(root_.ReadBytes(path_), c.bytes) << c.what;
    }
    // Read again successfully, it is an ordinary file once more.
    root_.WriteBytes(path_, text);
    // Each Load starts by clearing the old error.
    ASSERT_EQ(settings_.Load(), kErrorSuccess);
    EXPECT_TRUE(settings_.ReadBoolSetting("LogToFile"));
    EXPECT_FALSE(settings_.IsReadOnly());
}

TEST_F(SettingsTest, ASaveThatFailsHalfwayLeavesTheOldFileAsItWas) {
    const std::string text = "[STANDARD]\r\nLogToFile=1\r\n[FOLDERS]\r\nlog_folder=C:\\log\\\r\n";
    LoadText(text);
    settings_.SetSection("FOLDERS");
    settings_.WriteSetting("data_folder", "C:\\data\\");
    // The write fails after the save has begun, so the step that puts things back is tested too.
    fs_.FailWrite(1, kErrorDiskFull, 10);
    EXPECT_EQ(settings_.Save(), kErrorDiskFull);
    EXPECT_EQ(root_.ReadBytes(path_), text);
    // The whole folder is listed, so a leftover is found whatever its name.
    std::vector<FolderEntry> entries;
    ASSERT_EQ(fs_.ListFolder(root_.Folder(), entries), kErrorSuccess);
    ASSERT_EQ(entries.size(), 1u);  // no temporary file left behind
    EXPECT_EQ(entries[0].name, "TARVOLEN.INI");
}

TEST_F(SettingsTest, ALargeFileIsReadWhole) {
    std::string text = "[FOLDERS]\r\n";
    // The key lines are 22 to 28 bytes long, from name0 to name1999, which makes a file of about
    // 54,000 bytes.
    for (int i = 0; i < 2000; ++i) {
        text += "name" + std::to_string(i) + "_folder=C:\\x\\" + std::to_string(i) + "\\\r\n";
    }
    text += "last_folder=C:\\last\\\r\n";
    LoadText(text);
    settings_.SetSection("FOLDERS");
    EXPECT_EQ(settings_.ReadStringSetting("name1999_folder"), "C:\\x\\1999\\");
    EXPECT_EQ(settings_.ReadStringSetting("last_folder"), "C:\\last\\");
    ASSERT_EQ(settings_.Save(), kErrorSuccess);
    // Holds only if the library gives back all keys in the order they were loaded; any other text
    // would have been written over the file.
    EXPECT_EQ(root_.ReadBytes(path_), text);
}

}  // namespace
}  // namespace ferrolin
