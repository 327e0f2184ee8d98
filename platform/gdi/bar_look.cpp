#include "platform/gdi/bar_look.h"

#include "platform/gdi/gdi.h"

namespace look {
namespace {

// Checkerboard of two colours, in step with the control's own pixels so that
// the pattern does not crawl when part of it is drawn again.
void checkerboard(HDC dc, const RECT& rect, COLORREF even, COLORREF odd) {
    auto& target = *gdi::fromHandle(dc);
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            gdi::putPixel(target, x, y, (x + y) % 2 == 0 ? even : odd);
}

}  // namespace

void drawScrollTrough(HDC dc, RECT rect, State state) {
    if (has(state, State::Pushed))
        checkerboard(dc, rect, gdi::systemColor(COLOR_3DDKSHADOW), gdi::systemColor(COLOR_BTNSHADOW));
    else
        checkerboard(dc, rect, gdi::systemColor(COLOR_BTNHIGHLIGHT), gdi::systemColor(COLOR_BTNFACE));
}

void drawScrollThumb(HDC dc, RECT rect, State state) {
    RECT inside = rect;
    DrawEdge(dc, &inside, EDGE_RAISED, BF_RECT | BF_ADJUST);
    gdi::fillSolid(*gdi::fromHandle(dc), inside, gdi::systemColor(COLOR_BTNFACE));
    if (!has(state, State::Focused)) return;
    InflateRect(&inside, -1, -1);
    if (!IsRectEmpty(&inside)) DrawFocusRect(dc, &inside);
}

void drawTrackbarChannel(HDC dc, RECT rect) {
    DrawEdge(dc, &rect, EDGE_SUNKEN, BF_RECT);
}

void drawTrackbarTick(HDC dc, RECT rect, State state) {
    const int color = has(state, State::Disabled) ? COLOR_BTNSHADOW : COLOR_BTNTEXT;
    gdi::fillSolid(*gdi::fromHandle(dc), rect, gdi::systemColor(color));
}

}  // namespace look
