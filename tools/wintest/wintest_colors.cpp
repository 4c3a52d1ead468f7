/*
 * Copies a rectangle of the screen into a memory bitmap, counts how often each colour occurs in it
 * and returns the counts sorted by frequency. The copy reads what is really displayed, so a window
 * lying over the rectangle is counted as well.
 */
#include "tools/wintest/wintest_colors.h"

#include <windows.h>

#include <algorithm>
#include <map>

namespace wintest {
namespace {

// Copies the rectangle of the screen into 32-bit pixels, top row first.
std::vector<std::uint32_t> CopyScreen(int left, int top, int width, int height) {
    std::vector<std::uint32_t> pixels;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down; a positive one would store the bottom row
    // first.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        if (BitBlt(memory, 0, 0, width, height, screen, left, top, SRCCOPY)) {
            // GDI may batch its drawing, so the copy must be finished before the bitmap's memory
            // is read directly.
            GdiFlush();
            const auto* first = static_cast<const std::uint32_t*>(bits);
            pixels.assign(first, first + static_cast<std::size_t>(width) * height);
        }
        // A bitmap cannot be deleted properly while it is selected into a device context, so the
        // previous one goes back first.
        SelectObject(memory, previous);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

}  // namespace

std::vector<ColorCount> CountScreenColors(int left, int top, int width, int height) {
    std::map<std::uint32_t, long> counts;
    for (std::uint32_t pixel : CopyScreen(left, top, width, height)) {
        // The top byte of such a pixel carries no colour; left in, it could split one colour into
        // several entries.
        ++counts[pixel & 0xFFFFFF];
    }
    std::vector<ColorCount> sorted;
    for (const auto& [rgb, pixels] : counts) {
        sorted.push_back(ColorCount{rgb, pixels});
    }
    // The map yields the colours in ascending order and the stable sort keeps that order among
    // equal counts, so the same pixels always give the same list.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ColorCount& a, const ColorCount& b) { return a.pixels > b.pixels; });
    return sorted;
}

}  // namespace wintest
