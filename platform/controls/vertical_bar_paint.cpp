// Drawing of the standard vertical scroll bar: arrow buttons from the look,
// the track between them and the thumb.
#include "platform/controls/vertical_bar.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/look.h"

namespace controls {
namespace {

// The track's colours alternate pixel by pixel, as the classic bar's brush
// does; a held part of the track shows dark.
void drawTrack(HDC dc, const RECT& rect, bool held) {
    auto& target = *gdi::fromHandle(dc);
    const COLORREF light = gdi::systemColor(held ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT);
    const COLORREF face = gdi::systemColor(COLOR_BTNFACE);
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            gdi::putPixel(target, x, y, (x + y) % 2 == 0 ? light : face);
}

void drawThumb(HDC dc, RECT rect) {
    DrawEdge(dc, &rect, EDGE_RAISED, BF_RECT | BF_ADJUST);
    gdi::fillSolid(*gdi::fromHandle(dc), rect, gdi::systemColor(COLOR_BTNFACE));
}

}  // namespace

void paintBar(HWND hwnd, HDC windowDc, BarPart held) {
    BarLayout layout = barLayout(hwnd);
    RECT window{};
    GetWindowRect(hwnd, &window);
    POINT clientOrigin{0, 0};
    ClientToScreen(hwnd, &clientOrigin);
    const int dx = clientOrigin.x - window.left, dy = clientOrigin.y - window.top;
    for (RECT* r : {&layout.bar, &layout.up, &layout.down, &layout.thumb})
        if (!IsRectEmpty(r)) OffsetRect(r, dx, dy);

    auto arrowState = [&](BarPart part) {
        if (!layout.active) return look::State::Disabled;
        return held == part ? look::State::Pushed : look::State::None;
    };
    look::drawArrowButton(windowDc, layout.up, look::Direction::Up, arrowState(BarPart::LineUp));
    look::drawArrowButton(windowDc, layout.down, look::Direction::Down, arrowState(BarPart::LineDown));
    const RECT track{layout.bar.left, layout.up.bottom, layout.bar.right, layout.down.top};
    if (IsRectEmpty(&layout.thumb)) {
        drawTrack(windowDc, track, false);
        return;
    }
    drawTrack(windowDc, RECT{track.left, track.top, track.right, layout.thumb.top}, held == BarPart::PageUp);
    drawTrack(windowDc, RECT{track.left, layout.thumb.bottom, track.right, track.bottom},
              held == BarPart::PageDown);
    drawThumb(windowDc, layout.thumb);
}

}  // namespace controls
