/*
 * Draws the classic trough and thumb of a scroll bar and the channel and ticks of a trackbar,
 * using system colours. The thumb and tick draw through the gdi target wrapped around the device
 * context, while the trough, channel and focus rectangle use the device-context calls directly.
 */
#include "platform/controls/bar_look.h"

#include "platform/gdi/gdi.h"

namespace look {

void drawScrollTrough(HDC dc, RECT rect, State state) {
    // While pushed, the checkerboard uses two darker system colours; otherwise it alternates
    // highlight and face.
    if (has(state, State::Pushed))
        drawCheckerboard(dc, rect, gdi::systemColor(COLOR_3DDKSHADOW), gdi::systemColor(COLOR_BTNSHADOW));
    else
        drawCheckerboard(dc, rect, gdi::systemColor(COLOR_BTNHIGHLIGHT), gdi::systemColor(COLOR_BTNFACE));
}

void drawScrollThumb(HDC dc, RECT rect, State state) {
    RECT inside = rect;
    // BF_ADJUST shrinks inside to the area within the raised edge, so the face fill below does not
    // paint over the border.
    DrawEdge(dc, &inside, EDGE_RAISED, BF_RECT | BF_ADJUST);
    gdi::fillSolid(*gdi::fromHandle(dc), inside, gdi::systemColor(COLOR_BTNFACE));
    if (!has(state, State::Focused)) return;
    // The focus rectangle sits one more pixel inside the face, and is skipped when the thumb is
    // too small to have any room left.
    InflateRect(&inside, -1, -1);
    if (!IsRectEmpty(&inside)) DrawFocusRect(dc, &inside);
}

void drawTrackbarChannel(HDC dc, RECT rect) {
    DrawEdge(dc, &rect, EDGE_SUNKEN, BF_RECT);
}

// A tick one logical pixel thin is a line at the scale, so that all ticks are
// as wide as each other.
void drawTrackbarTick(HDC dc, RECT rect, State state) {
    const int color = has(state, State::Disabled) ? COLOR_BTNSHADOW : COLOR_BTNTEXT;
    auto& target = *gdi::fromHandle(dc);
    display::Rect area = gdi::toBitmap(target.state, rect);
    const int line = target.state.scale.lineWidth();
    // A tick one logical pixel wide or tall gets exactly the scale's line width in device pixels,
    // instead of the rounded span of its edges, which could differ from one position to another.
    if (rect.right - rect.left == 1) area.right = area.left + line;
    if (rect.bottom - rect.top == 1) area.bottom = area.top + line;
    gdi::fillBitmap(target, area, gdi::systemColor(color));
}

}  // namespace look
