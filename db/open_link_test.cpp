// Following a link record (Flags 640) to the database its LinkBlock names.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/database_options.h"
#include "db/link_block.h"
#include "db/pointer_record.h"
#include "db/testing/open_database_fixture.h"

namespace ferrolin {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Makes the current record a link record whose payload, `payloadSize` bytes long, starts with
// `link`'s LinkBlock.
void MakeLink(tDataArk& db, const LinkBlock& link, std::size_t payloadSize = kLinkPayloadSize) {
    // The block is encoded whole, then cut or padded to `payloadSize`: 0 writes an empty payload,
    // and 700 writes the whole block followed by zeros. `std::min` keeps the copy inside the
    // shorter of the two buffers.
    LinkPayloadBytes block{};
    EncodeLinkBlock(link, block);
    std::vector<std::uint8_t> payload(payloadSize, 0);
    std::copy_n(block.begin(), std::min(payloadSize, block.size()), payload.begin());
    db.WriteData(payload);
    db.Datapointer.Record.Flags = kFlagLinkRecord;
    // Flags was changed in the current record after WriteData, so the record is saved once more to
    // keep it.
    db.Datapointer.SavePointer();
}

LinkBlock Link(const std::string& targetFile, std::int32_t mode, std::int32_t targetPos,
               const std::string& targetHeader) {
    LinkBlock link;
    link.TargetFile.Assign(targetFile);
    link.LinkMode = mode;
    link.TargetPos = targetPos;
    link.TargetHeader.Assign(targetHeader);
    return link;
}

// Each test starts with a target database on disk and builds the linking database itself, because
// the link's mode, position and payload size differ from case to case.
class OpenLinkTest : public OpenDatabaseFixture {
protected:
    OpenLinkTest() : target_(root_.Path("target.pdb")) {
        log_.SetVerbose(false);
        BuildDatabase(target_, [this](tDataArk& db) {
            db.HeaderObject.AddHeader(kDirectionDown, "Data");
            db.HeaderObject.AddHeader(kDirectionRight, "Target first");
            db.HeaderObject.AddHeader(kDirectionDown, "Target");
            // AddHeader leaves the new record current, so this is the position of "Target". The
            // default of 0 is set before the constructor body runs and does not overwrite it.
            targetPos_ = db.Datapointer.Record.Pos;
        });
    }

    // The database under test: "Data", right of it "First entry", below that the link record
    // "Link" (a plain record when `link` is null).
    void BuildLinkDatabase(const LinkBlock* link, std::size_t payloadSize = kLinkPayloadSize) {
        BuildDatabase(fileName_, [&](tDataArk& db) {
            db.HeaderObject.AddHeader(kDirectionDown, "Data");
            db.HeaderObject.AddHeader(kDirectionRight, "First entry");
            db.HeaderObject.AddHeader(kDirectionDown, "Link");
            if (link != nullptr) MakeLink(db, *link, payloadSize);
            // Without a link the record still gets the link flag, but no WriteData: it claims to
            // be a link and has no payload behind it.
            if (link == nullptr) {
                db.Datapointer.Record.Flags = kFlagLinkRecord;
                db.Datapointer.SavePointer();
            }
        });
    }

    // Gives -1 when the record is not followed and the database stays open. 0 means the link was
    // acted on, not that a target is open: a missing target also gives 0.
    std::int32_t Follow(bool onLoad) { return OpenLink(ark_, {files_, settings_}, onLoad); }
    void OpenOnLink() {
        Open();
        ASSERT_GT(ark_.HeaderObject.ScanForString("Link", true), 0);
        // Reading the lines uses them up, so a later NewLogLines() holds just what the jump itself
        // logs.
        NewLogLines();
    }

    std::string target_;
    std::int32_t targetPos_ = 0;
};

TEST_F(OpenLinkTest, FollowsToTargetPosOrTargetHeader) {
    struct Case {
        const char* name;
        std::int32_t mode;
        std::int32_t targetPos;  // 0: the position of "Target"
        std::string header;
    };
    // Each case carries a wrong value for the field its mode should not use: "ignored" names no
    // record of the target, and 12 stands in for the position when the header decides. Mode 0 goes
    // by position; 1 and 0x7F go by header.
    for (const Case& c : {Case{"by position", 0, 0, "ignored"}, Case{"by header", 1, 12, "Target"},
                          Case{"by header, any other mode", 0x7F, 12, "Target"}}) {
        SCOPED_TRACE(c.name);
        const LinkBlock link =
            Link(target_, c.mode, c.targetPos != 0 ? c.targetPos : targetPos_, c.header);
        BuildLinkDatabase(&link);
        OpenOnLink();
        EXPECT_EQ(Follow(false), 0);
        EXPECT_TRUE(ark_.IsOpen());
        EXPECT_EQ(ark_.FileName, target_);
        EXPECT_EQ(ark_.Datapointer.Record.Pos, targetPos_);
        EXPECT_EQ(CurrentName(), "Target");
        EXPECT_FALSE(ark_.Datapointer.FollowLinks);
        // ElementsAre wants exactly these lines in this order: the linking database is closed
        // before the target is opened, and nothing else is logged.
        EXPECT_THAT(NewLogLines(),
                    ElementsAre("PELAPI: closing file " + fileName_,
                                "PELAPI: FILENAME:" + fileName_ + " TASK:closing database",
                                "PELAPI: Database filename is set to " + target_,
                                "PELAPI: FILENAME:" + target_ + " TASK:open database"));
        // The next round builds `fileName_` anew and opens it with the same `ark_`.
        Close();
    }
}

TEST_F(OpenLinkTest, LoadingALinkRecordFollowsItOnlyWithTheFollowOnLoadBit) {
    for (const bool followOnLoad : {true, false}) {
        SCOPED_TRACE(followOnLoad);
        // TargetPos 0 would lead to the root, so arriving at "Target" shows that mode 1 still
        // means by header with the follow-on-load bit added.
        const LinkBlock link =
            Link(target_, 1 | (followOnLoad ? kLinkFollowOnLoad : 0), 0, "Target");
        BuildLinkDatabase(&link);
        Open();
        // Starts one record above the link, so that GoDown has to load it. FollowLinks is turned
        // on after the scan, which leaves that load as the one under test.
        ASSERT_GT(ark_.HeaderObject.ScanForString("First entry", true), 0);
        ark_.Datapointer.FollowLinks = true;
        ark_.Datapointer.GoDown();
        EXPECT_TRUE(ark_.IsOpen());
        EXPECT_TRUE(ark_.Datapointer.FollowLinks);
        if (followOnLoad) {
            EXPECT_EQ(ark_.FileName, target_);
            EXPECT_EQ(CurrentName(), "Target");
        } else {
            EXPECT_EQ(ark_.FileName, fileName_);
            EXPECT_EQ(CurrentName(), "Link");
            // With `onLoad` true the missing bit refuses the jump; the test above follows a mode 1
            // link without the bit by passing false.
            EXPECT_EQ(Follow(true), -1);
            EXPECT_EQ(ark_.FileName, fileName_);
        }
        Close();
    }
}

// The target's own records are loaded with FollowLinks off, so a link back is not followed
// during the jump.
TEST_F(OpenLinkTest, ALinkBackFromTheTargetIsNotFollowedDuringTheJump) {
    // Replaces the target built by the constructor, and `targetPos_` with it. The root is current
    // when the build starts, so MakeLink must come before AddHeader moves on to "Target".
    BuildDatabase(target_, [this](tDataArk& db) {
        MakeLink(db, Link(fileName_, kLinkFollowOnLoad, 0, ""));  // the root links back
        db.HeaderObject.AddHeader(kDirectionDown, "Target");
        targetPos_ = db.Datapointer.Record.Pos;
        db.Datapointer.Record.Flags = kFlagLinkRecord;  // so does "Target", with its root's block
        db.Datapointer.Record.DataPos = 0;
        db.Datapointer.LoadPointer(0);
    });
    // The mode is the follow-on-load bit alone. Apart from that bit it is 0, so the jump goes by
    // position and the empty header does not matter.
    const LinkBlock link = Link(target_, kLinkFollowOnLoad, targetPos_, "");
    BuildLinkDatabase(&link);
    Open();
    ASSERT_GT(ark_.HeaderObject.ScanForString("First entry", true), 0);
    ark_.Datapointer.FollowLinks = true;
    ark_.Datapointer.GoDown();
    // Had the link back been followed, the open file would be `fileName_` again. FollowLinks is
    // off just for the jump and is on again afterwards.
    EXPECT_EQ(ark_.FileName, target_);
    EXPECT_EQ(ark_.Datapointer.Record.Pos, targetPos_);
    EXPECT_TRUE(ark_.Datapointer.FollowLinks);
}

TEST_F(OpenLinkTest, ARecordWithoutAWholeLinkBlockIsNotFollowed) {
    // The target and its header both exist, so a result of -1 can come only from the payload.
    const LinkBlock link = Link(target_, 1, 0, "Target");
    struct Case {
        const char* name;
        const LinkBlock* link;
        std::size_t payloadSize;
        std::vector<std::string> lines;
    };
    // The 700-byte payload begins with a complete LinkBlock and is refused all the same: too long
    // counts as not whole. It is also the one case that logs an error; a missing or empty payload
    // is passed over silently.
    const std::vector<Case> cases = {
        {"no payload", nullptr, 0, {}},
        {"empty payload", &link, 0, {}},
        {"longer than a LinkBlock",
         &link,
         700,
         {"PELAPI: ERROR 13 Feil i data FILENAME:" + fileName_ +
          " TASK:payload of 700 bytes cut to 640 CODE POSITION:17"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildLinkDatabase(c.link, c.payloadSize);
        OpenOnLink();
        // The count runs on across the cases, so each is measured from its own start. Every
        // expected line is an error line, which makes the list's size the expected increase: 0, 0,
        // then 1.
        const std::int32_t errors = log_.ErrorCount();
        EXPECT_EQ(Follow(false), -1);
        EXPECT_TRUE(ark_.IsOpen());
        EXPECT_EQ(ark_.FileName, fileName_);
        EXPECT_EQ(CurrentName(), "Link");
        EXPECT_EQ(NewLogLines(), c.lines);
        EXPECT_EQ(log_.ErrorCount(), errors + static_cast<std::int32_t>(c.lines.size()));
        Close();
    }
}

TEST_F(OpenLinkTest, AMissingTargetLeavesTheObjectNotCreated) {
    const std::string missing = root_.Path("missing.pdb");
    const LinkBlock link = Link(missing, 0, 256, "");
    BuildLinkDatabase(&link);
    OpenOnLink();
    EXPECT_EQ(Follow(false), 0);
    EXPECT_FALSE(ark_.IsOpen());
    EXPECT_EQ(ark_.LastError(), 0);
    EXPECT_THAT(NewLogLines(), Contains("PELAPI: Did NOT creating database " + missing));
    EXPECT_THAT(NewLogLines(), IsEmpty());
    EXPECT_FALSE(root_.Exists(missing));
}

// The options a caller gives hold for its own open only: the open of a link's target reads the
// settings again.
TEST_F(OpenLinkTest, TheTargetsOpenReadsTheSettingsAgain) {
    const LinkBlock link = Link(target_, 0, targetPos_, "");
    BuildLinkDatabase(&link);
    Setting("ReadOnlyDatabase", "1");
    std::unique_ptr<BinaryFile> file;
    ASSERT_EQ(files_.OpenBinary(fileName_, BinaryOpenMode::ReadWriteShared, file), kErrorSuccess);
    OpenDatabaseFile(ark_, {files_, settings_}, fileName_, std::move(file), false,
                     DatabaseOptions{});
    ASSERT_TRUE(ark_.IsOpen());
    EXPECT_FALSE(engine_.ReadOnly);
    ASSERT_GT(ark_.HeaderObject.ScanForString("Link", true), 0);
    EXPECT_EQ(Follow(false), 0);
    EXPECT_TRUE(ark_.IsOpen());
    EXPECT_EQ(CurrentName(), "Target");
    EXPECT_TRUE(engine_.ReadOnly);
    Close();
}

}  // namespace
}  // namespace ferrolin
