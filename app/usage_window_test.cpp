/*
 * Holds the usage window to a second, independent copy of its texts, positions and styles, so a
 * change in the layout has to be made here as well. One test checks the window and its button, the
 * other walks the labels side by side with a table of expected rows. Both call UsageWindowLayout
 * afresh and need no window on the screen.
 */
#include "app/usage_window.h"

#include <gtest/gtest.h>

#include <string>

namespace ferrolin {
namespace {

// One row of the table. An empty color means the label sets none, which differs from 0x000000, an
// explicit black.
struct ExpectedLabel {
    const char* name;
    int left;
    int top;
    bool bold;
    int pixelHeight;
    std::optional<Rgb> color;
    const char* text;  // Windows-1252 bytes
};

// Rows stand in the order of the layout. A hex escape swallows following hex digits; here each is
// followed by a space, l or r, so it ends after two.
const ExpectedLabel kExpectedLabels[] = {
    {"Label12", 16, 16, true, 11, 0x800000,
     "Programmet oppdaterer hostfilen p\xE5 den enkelte PC fra en Pelmoran database. Kan "
     "benyttes i p\xE5loggings-script eller kj\xF8res manuelt."},
    {"Label1", 16, 56, true, 13, 0x000080,
     "ferrolin [databasefilnavn] [-unix unixhostfilnavn] [-return]"},
    {"Label7", 24, 88, true, 11, std::nullopt, "databasefilnavn"},
    {"Label5", 48, 104, false, 11, std::nullopt, "Hosts database. Default er hosts.pdb"},
    {"Label8", 24, 128, true, 11, std::nullopt, "-unix unixhostfilnavn"},
    {"Label10", 48, 144, false, 11, std::nullopt,
     "Oppdaterer en unix hosts-fil . Filen har ikke CR LF, kun LF (unix-format)"},
    {"Label9", 24, 168, true, 11, std::nullopt, "-return"},
    {"Label6", 48, 184, false, 11, std::nullopt, "Oppdaterer ogs\xE5 databasen i fra hostfilen"},
    {"Label2", 16, 216, true, 11, 0x000000, "Eksempel:"},
    {"Label4", 40, 232, true, 11, 0x000000, "ferrolin \\\\server\\data\\hosts.pdb"},
    {"Label3", 40, 248, true, 11, 0x000000,
     "ferrolin \\\\server\\data\\hosts.pdb -unix \\\\server\\etc\\hosts -return"},
    {"Label11", 40, 264, true, 11, 0x000000, "ferrolin"},
};

TEST(UsageWindow, WindowAndButton) {
    const WindowLayout layout = UsageWindowLayout();
    EXPECT_EQ(layout.className, "TForm1");
    EXPECT_EQ(layout.caption, "Tarvolen Ferrolin 1.0");
    EXPECT_EQ(layout.clientWidth, 432);
    EXPECT_EQ(layout.clientHeight, 324);
    // The layout code never names a face, so this pins the default of FontStyle.
    EXPECT_EQ(layout.font.face, "MS Sans Serif");
    EXPECT_EQ(layout.font.pixelHeight, 11);
    EXPECT_FALSE(layout.font.bold);
    EXPECT_TRUE(layout.infoBackground);

    const ButtonLayout& button = layout.button;
    EXPECT_EQ(button.name, "BitBtn1");
    EXPECT_EQ(button.caption, "O&k");
    // Compared as one array, so a failure prints the four numbers together: left, top, width,
    // height.
    EXPECT_EQ((std::array{button.left, button.top, button.width, button.height}),
              (std::array{176, 288, 75, 25}));
    EXPECT_TRUE(button.isDefault);
    EXPECT_EQ(button.glyph, ButtonGlyph::CheckMark);
}

TEST(UsageWindow, TwelveLabelsWithTheirTextsAndStyles) {
    const WindowLayout layout = UsageWindowLayout();
    // Fatal on purpose of the loop below: it indexes the table by the layout's label count, and a
    // longer layout would read past the table's end.
    ASSERT_EQ(layout.labels.size(), std::size(kExpectedLabels));
    for (std::size_t i = 0; i < layout.labels.size(); ++i) {
        const LabelLayout& label = layout.labels[i];
        const ExpectedLabel& expected = kExpectedLabels[i];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(label.name, expected.name);
        EXPECT_EQ(label.left, expected.left);
        EXPECT_EQ(label.top, expected.top);
        EXPECT_EQ(label.font.bold, expected.bold);
        EXPECT_EQ(label.font.pixelHeight, expected.pixelHeight);
        EXPECT_EQ(label.font.face, "MS Sans Serif");
        EXPECT_EQ(label.color, expected.color);
        EXPECT_EQ(label.text, expected.text);
        // Only the introduction has a fixed box; the others keep 0 by 0 and take their size from
        // the text.
        const bool wrapped = label.name == "Label12";
        EXPECT_EQ(label.wordWrap, wrapped);
        EXPECT_EQ(label.width, wrapped ? 389 : 0);
        EXPECT_EQ(label.height, wrapped ? 26 : 0);
    }
}

}  // namespace
}  // namespace ferrolin
