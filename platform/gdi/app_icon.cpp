#include "platform/gdi/app_icon.h"

#include <algorithm>

namespace gdi {
namespace {

constexpr uint32_t kFrame = 0xFF000000;
constexpr uint32_t kTitleBar = 0xFF000080;
constexpr uint32_t kBody = 0xFFFFFFFF;
constexpr uint32_t kButtonFace = 0xFFC0C0C0;

void fill(display::Bitmap& bitmap, const display::Rect& area, uint32_t colour) {
    const display::Rect clipped = display::intersect(area, bitmap.bounds());
    for (int y = clipped.top; y < clipped.bottom; ++y)
        std::fill_n(bitmap.pixels.begin() + static_cast<size_t>(y) * bitmap.width + clipped.left,
                    clipped.width(), colour);
}

// A rectangle's outline `thickness` pixels wide, drawn inside it.
void outline(display::Bitmap& bitmap, const display::Rect& r, int thickness, uint32_t colour) {
    fill(bitmap, {r.left, r.top, r.right, r.top + thickness}, colour);
    fill(bitmap, {r.left, r.bottom - thickness, r.right, r.bottom}, colour);
    fill(bitmap, {r.left, r.top, r.left + thickness, r.bottom}, colour);
    fill(bitmap, {r.right - thickness, r.top, r.right, r.bottom}, colour);
}

// Lines stay one pixel wide up to 32 pixels, where a second pixel would
// already look bold, and grow with the icon above.
int lineWidth(int size) {
    return size < 48 ? 1 : std::max(2, size / 24);
}

}  // namespace

display::Bitmap drawApplicationIcon(int size) {
    display::Bitmap icon;
    icon.resize(size, size);  // all transparent

    const int line = lineWidth(size);
    const int side = std::max(0, size / 16);
    const int top = size / 8;
    const display::Rect window{side, top, size - side, size - top};
    const int titleHeight = std::max(2, size / 6);
    const display::Rect inside{window.left + line, window.top + line, window.right - line,
                               window.bottom - line};
    const display::Rect titleBar{inside.left, inside.top, inside.right, inside.top + titleHeight};

    fill(icon, inside, kBody);
    fill(icon, titleBar, kTitleBar);
    // From 32 pixels on, the title bar is tall enough to show a close box.
    if (size >= 32) {
        const int gap = std::max(1, titleHeight / 5);
        const int box = titleHeight - 2 * gap;
        const display::Rect close{titleBar.right - gap - box, titleBar.top + gap, titleBar.right - gap,
                                  titleBar.bottom - gap};
        fill(icon, close, kButtonFace);
        if (size >= 48) outline(icon, close, std::max(1, line / 2), kFrame);
    }
    fill(icon, {inside.left, titleBar.bottom, inside.right, titleBar.bottom + line}, kFrame);
    outline(icon, window, line, kFrame);
    return icon;
}

}  // namespace gdi
