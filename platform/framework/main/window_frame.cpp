/*
 * Paints the decoration that surrounds a window on a display with no server-side decorations, into
 * the window's pixel bitmap. A device context is made over the whole bitmap and scaled by the
 * frame's factor, so the frame's rectangles stay in logical units. The steps run in a set order:
 * face fill, raised outer edge, caption gradient, then the icon, title and close box drawn over
 * the gradient. The gradient and icon write pixels directly, so they first convert their
 * rectangles to bitmap pixels with toBitmap; the rest draws through the window system's calls.
 */
#include "platform/framework/main/window_frame.h"

#include <algorithm>
#include <string>

#include "platform/gdi/app_icon.h"
#include "platform/gdi/codepage.h"
#include "platform/gdi/gdi.h"

namespace {

// Both values are in logical units and are scaled with everything else.
constexpr int iconSize = 16;
constexpr int captionPadding = 2;

// The title bar's colours, left to right: navy to blue while the window has
// the keyboard, greys otherwise.
struct Gradient {
    COLORREF from, to;
};
Gradient captionGradient(bool active) {
    return active ? Gradient{RGB(0, 0, 128), RGB(16, 132, 208)}
                  : Gradient{RGB(128, 128, 128), RGB(192, 192, 192)};
}

// Integer interpolation: from 0 to 128 at step 5 of 10 gives 64, and step equal to steps gives
// exactly to.
int blend(int from, int to, int step, int steps) {
    return from + (to - from) * step / steps;
}

void paintCaption(gdi::DeviceContext& dc, const display::WindowFrame& frame) {
    const Gradient colours = captionGradient(frame.active);
    const display::Rect area = gdi::toBitmap(
        dc.state, RECT{frame.caption.left, frame.caption.top, frame.caption.right, frame.caption.bottom});
    // With steps set to width minus 1, the last column gets the end colour: a width of 101 gives
    // steps 100. The max keeps a caption one pixel wide from dividing by zero.
    const int steps = std::max(1, area.width() - 1);
    for (int x = area.left; x < area.right; ++x) {
        const int step = x - area.left;
        const COLORREF colour = RGB(blend(GetRValue(colours.from), GetRValue(colours.to), step, steps),
                                    blend(GetGValue(colours.from), GetGValue(colours.to), step, steps),
                                    blend(GetBValue(colours.from), GetBValue(colours.to), step, steps));
        // One column at a time in bitmap pixels, so a scaled caption still gets a smooth gradient.
        gdi::fillBitmap(dc, {x, area.top, x + 1, area.bottom}, colour);
    }
}

// The application icon at the title bar's left, its transparent parts
// leaving the caption to show.
void paintIcon(gdi::DeviceContext& dc, const display::WindowFrame& frame) {
    const int left = frame.caption.left + captionPadding;
    // Centres the icon vertically; a caption 20 high places it 2 below the top.
    const int top = frame.caption.top + (frame.caption.height() - iconSize) / 2;
    const display::Rect area = gdi::toBitmap(dc.state, RECT{left, top, left + iconSize, top + iconSize});
    // The icon is rendered at the scaled pixel size rather than stretched from 16.
    const display::Bitmap icon = gdi::drawApplicationIcon(area.width());
    display::Bitmap& target = *dc.target;
    // Clips at the bitmap's right and bottom edges.
    for (int y = 0; y < icon.height && area.top + y < target.height; ++y) {
        for (int x = 0; x < icon.width && area.left + x < target.width; ++x) {
            const uint32_t pixel = icon.at(x, y);
            // Pixels with alpha at or above half are written opaque with the alpha byte cleared;
            // the rest leave the caption showing.
            if ((pixel >> 24) >= 0x80)
                target.pixels[static_cast<size_t>(area.top + y) * target.width + area.left + x] =
                    pixel & 0xFFFFFF;
        }
    }
}

void paintTitle(HDC hdc, const display::WindowFrame& frame) {
    const std::u32string title = codepage::utf8ToUnicode(frame.titleUtf8);
    const std::wstring text(title.begin(), title.end());
    // The title starts after the icon with padding on both sides, ends one padding short of the
    // close box, and is cut with an ellipsis when too long.
    RECT area{frame.caption.left + 2 * captionPadding + iconSize, frame.caption.top,
              frame.closeBox.left - captionPadding, frame.caption.bottom};
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, frame.active ? RGB(255, 255, 255) : RGB(192, 192, 192));
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// A raised button with the cross, sunken and the cross moved by a pixel
// while it is held down.
void paintCloseBox(gdi::DeviceContext& dc, const display::WindowFrame& frame) {
    RECT box{frame.closeBox.left, frame.closeBox.top, frame.closeBox.right, frame.closeBox.bottom};
    gdi::fillSolid(dc, box, gdi::systemColor(COLOR_BTNFACE));
    DrawEdge(gdi::toHandle(&dc), &box, frame.closePressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // Each row sets four columns, two for each diagonal. Row 0 sets 0, 1, 6 and 7; in the middle
    // row 3 both pairs are 3 and 4, where the strokes cross.
    constexpr int crossWidth = 8, crossHeight = 7;
    // Moving the cross by a pixel while pressed matches the sunken edge.
    const int shift = frame.closePressed ? 1 : 0;
    const int left = frame.closeBox.left + (frame.closeBox.width() - crossWidth) / 2 + shift;
    const int top = frame.closeBox.top + (frame.closeBox.height() - crossHeight) / 2 + shift;
    const COLORREF ink = gdi::systemColor(COLOR_BTNTEXT);
    for (int row = 0; row < crossHeight; ++row) {
        for (const int column : {row, row + 1, crossWidth - 2 - row, crossWidth - 1 - row})
            gdi::putPixel(dc, left + column, top + row, ink);
    }
}

}  // namespace

void paintClassicFrame(display::Bitmap& pixels, const display::WindowFrame& frame) {
    // Covers the whole bitmap from its origin, with the frame's scale factor.
    auto dc = gdi::makeDeviceContext(pixels, 0, 0, pixels.bounds(), gdi::Scale::fromFactor(frame.scale));
    const HDC hdc = gdi::toHandle(dc.get());
    RECT whole{0, 0, frame.width, frame.height};
    gdi::fillSolid(*dc, whole, gdi::systemColor(COLOR_BTNFACE));
    // Drawn before the caption, so the caption paints over the face colour inside the edge.
    DrawEdge(hdc, &whole, EDGE_RAISED, BF_RECT);
    paintCaption(*dc, frame);
    paintIcon(*dc, frame);
    paintTitle(hdc, frame);
    paintCloseBox(*dc, frame);
}
