/*
 * Draws the check mark into a bitmap in memory and reads the pixels back, so that no window is
 * needed. Both tests fill a fresh canvas with magenta, draw at (6, 5), compare chosen points with
 * the expected colours and then scan the whole bitmap, which shows that nothing outside the 18 x
 * 18 cell was painted. GDI draws through the canvas's device context while the tests read the same
 * memory directly, so pending drawing has to be flushed before a read.
 */
#include "platform/win32/win32_glyph.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/win32/win32_window_gdi.h"

namespace ferrolin {
namespace {

// A 32-bit top-down bitmap in a memory device context, filled with one colour.
class Canvas {
public:
    static constexpr int kSize = 30;
    static constexpr COLORREF kBackground = RGB(255, 0, 255);

    Canvas() : dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = kSize;
        // A negative height puts row 0 at the top, which the index y * kSize + x in Pixel relies
        // on.
        info.bmiHeader.biHeight = -kSize;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels_ = static_cast<std::uint32_t*>(bits);
        previous_ = SelectObject(dc_, bitmap_);
        GdiObject<HBRUSH> background(CreateSolidBrush(kBackground));
        RECT all{0, 0, kSize, kSize};
        FillRect(dc_, &all, background.Get());
        GdiFlush();
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas() {
        // GDI does not delete a bitmap that is still selected, so the old one goes back first.
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }

    HDC Dc() const { return dc_; }
    // Pixel reads through this pointer unchecked, so a test asks here first.
    bool Ready() const { return pixels_ != nullptr; }
    COLORREF Pixel(int x, int y) const {
        GdiFlush();
        // The DIB keeps blue in the lowest byte, a COLORREF keeps red there: 0x00102030 is read as
        // RGB(0x10, 0x20, 0x30), which is the COLORREF 0x00302010.
        const std::uint32_t bgra = pixels_[y * kSize + x];
        return RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
    }

private:
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    std::uint32_t* pixels_ = nullptr;
};

bool IsGreen(COLORREF color) {
    return GetGValue(color) >= 80 && GetRValue(color) < 40 && GetBValue(color) < 40;
}

// Unequal offsets would expose swapped coordinates. The cell covers x 6 to 23 and y 5 to 22,
// leaving a margin on all four sides of the 30 x 30 canvas.
constexpr int kLeft = 6;
constexpr int kTop = 5;

bool InsideCell(int x, int y) {
    return x >= kLeft && x < kLeft + kGlyphSize && y >= kTop && y < kTop + kGlyphSize;
}

TEST(CheckMarkGlyph, IsGreenInsideItsCellAndLeavesEverythingElse) {
    Canvas canvas;
    ASSERT_TRUE(canvas.Ready());
    DrawCheckMarkGlyph(canvas.Dc(), kLeft, kTop, true);

    // The notch above the bottom point and the middle of each arm.
    EXPECT_TRUE(IsGreen(canvas.Pixel(kLeft + 7, kTop + 11)));
    EXPECT_TRUE(IsGreen(canvas.Pixel(kLeft + 4, kTop + 8)));
    EXPECT_TRUE(IsGreen(canvas.Pixel(kLeft + 12, kTop + 6)));
    // Above the notch, between the arms, and the cell's corners stay as they were.
    for (const POINT& open :
         {POINT{7, 3}, POINT{0, 0}, POINT{17, 0}, POINT{0, 17}, POINT{17, 17}}) {
        EXPECT_EQ(canvas.Pixel(kLeft + open.x, kTop + open.y), Canvas::kBackground)
            << open.x << "," << open.y;
    }
    // 324 / 5 is 64 in whole numbers, so at least 65 green pixels are needed.
    int green = 0;
    for (int y = 0; y < Canvas::kSize; ++y) {
        for (int x = 0; x < Canvas::kSize; ++x) {
            if (!InsideCell(x, y)) {
                ASSERT_EQ(canvas.Pixel(x, y), Canvas::kBackground) << x << "," << y;
            } else if (IsGreen(canvas.Pixel(x, y))) {
                ++green;
            }
        }
    }
    // A solid mark, not a hairline: well over a fifth of the cell.
    EXPECT_GT(green, kGlyphSize * kGlyphSize / 5);
}

TEST(CheckMarkGlyph, DisabledTwinIsGreyWithinTheSameCell) {
    Canvas canvas;
    ASSERT_TRUE(canvas.Ready());
    DrawCheckMarkGlyph(canvas.Dc(), kLeft, kTop, false);

    EXPECT_EQ(canvas.Pixel(kLeft + 7, kTop + 11), GetSysColor(COLOR_BTNSHADOW));
    // The light copy shows below the bottom point, where the shadow copy does not reach.
    EXPECT_EQ(canvas.Pixel(kLeft + 8, kTop + 15), GetSysColor(COLOR_BTNHIGHLIGHT));
    for (int y = 0; y < Canvas::kSize; ++y) {
        for (int x = 0; x < Canvas::kSize; ++x) {
            const COLORREF pixel = canvas.Pixel(x, y);
            ASSERT_FALSE(IsGreen(pixel)) << x << "," << y;
            if (!InsideCell(x, y)) {
                ASSERT_EQ(pixel, Canvas::kBackground) << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace ferrolin
