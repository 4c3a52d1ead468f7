/*
 * Builds the usage window as plain data: one call fills a WindowLayout and returns it by value,
 * and nothing here draws or handles a click. Small helpers make the fonts, labels and button, and
 * UsageWindowLayout joins them at fixed pixel positions, so a longer text or a larger font means
 * moving its neighbours by hand. Literals with Norwegian letters carry _cp, which gives the
 * Windows-1252 bytes the test compares.
 */
#include "app/usage_window.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/cp1252.h"

namespace ferrolin {

namespace {

constexpr Rgb kMaroon = 0x800000;
constexpr Rgb kNavy = 0x000080;
// Explicit black is not the same as no colour: an optional holding 0x000000 does not equal an
// empty one.
constexpr Rgb kBlack = 0x000000;

// At 96 dots per inch 8 points are 8 * 96 / 72 = 10.67, rounded to 11 pixels, and 10 points are
// 13.33, rounded to 13.
constexpr int kDefaultFontHeight = 11;  // MS Sans Serif 8 point
constexpr int kLargeFontHeight = 13;    // 10 point

// The face keeps FontStyle's default, which the test expects to be MS Sans Serif.
FontStyle Font(bool bold, int pixelHeight = kDefaultFontHeight) {
    FontStyle font;
    font.bold = bold;
    font.pixelHeight = pixelHeight;
    return font;
}

// A single-line label sized to its text.
LabelLayout Label(const char* name, int left, int top, FontStyle font, std::optional<Rgb> color,
                  std::string_view text) {
    // Width, height and wordWrap keep their defaults, 0 and false; a caller that needs a fixed box
    // sets them afterwards.
    LabelLayout label;
    label.name = name;
    label.left = left;
    label.top = top;
    label.font = std::move(font);
    label.color = color;
    label.text = std::string(text);
    return label;
}

LabelLayout WrappedIntroduction() {
    LabelLayout label =
        Label("Label12", 16, 16, Font(true), kMaroon,
              "Programmet oppdaterer hostfilen på den enkelte PC fra en Pelmoran "
              "database. Kan benyttes i påloggings-script eller kjøres manuelt."_cp);
    label.width = 389;
    // The box ends at 16 + 26 = 42, clear of the next label at 56.
    label.height = 26;
    label.wordWrap = true;
    return label;
}

// BitBtn1: the default button. Its click, BitBtn1Click, closes Form1, which ends the program;
// the platform's main window does that for the button of its layout (and for Enter).
ButtonLayout OkButton() {
    ButtonLayout button;
    button.name = "BitBtn1";
    button.left = 176;
    button.top = 288;
    button.width = 75;
    button.height = 25;
    button.caption = "O&k";
    button.isDefault = true;
    button.glyph = ButtonGlyph::CheckMark;
    return button;
}

}  // namespace

WindowLayout UsageWindowLayout() {
    WindowLayout layout;
    layout.className = "TForm1";
    layout.caption = "Tarvolen Ferrolin 1.0";
    layout.clientWidth = 432;
    layout.clientHeight = 324;
    layout.font = Font(false);
    layout.infoBackground = true;
    const std::optional<Rgb> plain;
    // The order counts, as the test compares by index. Raw strings keep the backslashes of the
    // network paths as typed.
    layout.labels = {
        WrappedIntroduction(),
        Label("Label1", 16, 56, Font(true, kLargeFontHeight), kNavy,
              "ferrolin [databasefilnavn] [-unix unixhostfilnavn] [-return]"),
        Label("Label7", 24, 88, Font(true), plain, "databasefilnavn"),
        Label("Label5", 48, 104, Font(false), plain, "Hosts database. Default er hosts.pdb"),
        Label("Label8", 24, 128, Font(true), plain, "-unix unixhostfilnavn"),
        Label("Label10", 48, 144, Font(false), plain,
              "Oppdaterer en unix hosts-fil . Filen har ikke CR LF, kun LF (unix-format)"),
        Label("Label9", 24, 168, Font(true), plain, "-return"),
        Label("Label6", 48, 184, Font(false), plain,
              "Oppdaterer også databasen i fra hostfilen"_cp),
        Label("Label2", 16, 216, Font(true), kBlack, "Eksempel:"),
        Label("Label4", 40, 232, Font(true), kBlack, R"(ferrolin \\server\data\hosts.pdb)"),
        Label("Label3", 40, 248, Font(true), kBlack,
              R"(ferrolin \\server\data\hosts.pdb -unix \\server\etc\hosts -return)"),
        Label("Label11", 40, 264, Font(true), kBlack, "ferrolin"),
    };
    layout.button = OkButton();
    return layout;
}

}  // namespace ferrolin
