/*
 * Lays out a window's standard scroll bar from a SCROLLINFO, tells which part a point hits, turns
 * a dragged thumb back into a position, and draws the bar. layOutScrollBar builds the
 * ScrollBarLayout that hitScrollBar, positionForThumb and drawScrollBar all read, so a caller lays
 * out first from the bar rectangle and SCROLLINFO, then hits, drags or draws with that layout. The
 * small helpers read a layout along its own axis, so one path of code serves vertical and
 * horizontal bars alike.
 */
#include "platform/controls/window_scroll_bar.h"

#include <algorithm>

#include "platform/gdi/look.h"

namespace controls {
namespace {

int along(const ScrollBarLayout& layout, POINT point) {
    return layout.vertical ? point.y : point.x;
}

int trackStart(const ScrollBarLayout& layout) {
    return layout.vertical ? layout.back.bottom : layout.back.right;
}

int trackEnd(const ScrollBarLayout& layout) {
    return layout.vertical ? layout.forward.top : layout.forward.left;
}

int thumbStartOf(const ScrollBarLayout& layout) {
    return layout.vertical ? layout.thumb.top : layout.thumb.left;
}

int thumbLengthOf(const ScrollBarLayout& layout) {
    return layout.vertical ? layout.thumb.bottom - layout.thumb.top : layout.thumb.right - layout.thumb.left;
}

// A span along the bar as a rectangle across its whole breadth.
RECT span(const ScrollBarLayout& layout, int from, int to) {
    const RECT& bar = layout.bar;
    return layout.vertical ? RECT{bar.left, from, bar.right, to} : RECT{from, bar.top, to, bar.bottom};
}

// The classic trough: a checkerboard of white and the face colour, dark
// where the user holds a page area down.
void drawTrough(HDC dc, const RECT& rect, bool pressed) {
    // A held page area is one solid dark fill, with no checkerboard.
    if (pressed) {
        FillRect(dc, &rect, GetSysColorBrush(COLOR_3DDKSHADOW));
        return;
    }
    // Fills with the face colour, then sets every other pixel white; the first column of each row
    // is offset by (left + y) & 1, so white falls where x + y is even and separate spans line up
    // into one pattern.
    const COLORREF white = GetSysColor(COLOR_BTNHIGHLIGHT);
    FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left + ((rect.left + y) & 1); x < rect.right; x += 2) SetPixel(dc, x, y, white);
}

}  // namespace

// A page of 0 counts as 1. With nMin 0, nMax 99 and nPage 10 the highest position is 99 - 10 + 1 =
// 90; a page wider than the range leaves it at nMin.
int maxScrollPosition(const SCROLLINFO& info) {
    const int page = std::max(static_cast<int>(info.nPage), 1);
    return std::max(info.nMin, info.nMax - page + 1);
}

ScrollBarLayout layOutScrollBar(const RECT& bar, bool vertical, const SCROLLINFO& info) {
    ScrollBarLayout layout;
    layout.bar = bar;
    layout.vertical = vertical;
    const int start = vertical ? bar.top : bar.left;
    const int length = vertical ? bar.bottom - bar.top : bar.right - bar.left;
    const int breadth = vertical ? bar.right - bar.left : bar.bottom - bar.top;
    // Arrows are squares of the bar's breadth, but on a short bar each takes half its length:
    // breadth 16 and length 20 give arrows of 10 and no track.
    const int arrow = std::min(breadth, length / 2);
    layout.back = span(layout, start, start + arrow);
    layout.forward = span(layout, start + length - arrow, start + length);

    const int range = info.nMax - info.nMin + 1;
    // The bar scrolls only when the range exceeds the page, with a page of 0 taken as 1.
    layout.enabled = range > std::max(static_cast<int>(info.nPage), 1);
    const int track = length - 2 * arrow;
    if (!layout.enabled || track <= 0) return layout;
    // The thumb's share of the track matches the page's share of the range, worked in 64 bits so
    // track * nPage cannot overflow: track 100, page 20, range 100 give 20. A page of 0 gives a
    // square thumb.
    const int thumb =
        info.nPage
            ? std::max(kMinThumbLength, static_cast<int>(static_cast<long long>(track) * info.nPage / range))
            : breadth;
    // A thumb that does not fit leaves the layout enabled but without a thumb.
    if (thumb > track) return layout;
    const int travel = track - thumb;
    const int steps = maxScrollPosition(info) - info.nMin;
    // The position, held inside nMin..max, is scaled onto the travel: travel 80, steps 80 and nPos
    // 40 put the thumb 40 pixels down the track.
    const int offset =
        steps > 0 ? static_cast<int>(static_cast<long long>(travel) *
                                     (std::clamp(info.nPos, info.nMin, maxScrollPosition(info)) - info.nMin) /
                                     steps)
                  : 0;
    layout.thumb = span(layout, start + arrow + offset, start + arrow + offset + thumb);
    return layout;
}

// Arrows are tested before the thumb; without a thumb, a point on the track hits nothing.
ScrollPart hitScrollBar(const ScrollBarLayout& layout, POINT point) {
    if (!PtInRect(&layout.bar, point)) return ScrollPart::None;
    if (PtInRect(&layout.back, point)) return ScrollPart::LineBack;
    if (PtInRect(&layout.forward, point)) return ScrollPart::LineForward;
    if (IsRectEmpty(&layout.thumb)) return ScrollPart::None;
    if (PtInRect(&layout.thumb, point)) return ScrollPart::Thumb;
    return along(layout, point) < thumbStartOf(layout) ? ScrollPart::PageBack : ScrollPart::PageForward;
}

// This undoes the scaling in layOutScrollBar and rounds to the nearest step: travel 60, steps 90
// and offset 21 give (1890 + 30) / 60 = 32. An edge dragged past either end is pinned there, so it
// gives nMin or the highest position.
int positionForThumb(const ScrollBarLayout& layout, const SCROLLINFO& info, int thumbStart) {
    const int travel = trackEnd(layout) - trackStart(layout) - thumbLengthOf(layout);
    if (travel <= 0) return info.nMin;
    const int offset = std::clamp(thumbStart - trackStart(layout), 0, travel);
    const int steps = maxScrollPosition(info) - info.nMin;
    return info.nMin + static_cast<int>((static_cast<long long>(offset) * steps + travel / 2) / travel);
}

void drawScrollBar(HDC dc, const ScrollBarLayout& layout, ScrollPart pressed) {
    using look::Direction;
    using look::State;
    // On a disabled bar a pressed arrow carries both Disabled and Pushed.
    const State disabled = layout.enabled ? State::None : State::Disabled;
    auto arrowState = [&](ScrollPart part) {
        return disabled | (pressed == part ? State::Pushed : State::None);
    };
    look::drawArrowButton(dc, layout.back, layout.vertical ? Direction::Up : Direction::Left,
                          arrowState(ScrollPart::LineBack));
    look::drawArrowButton(dc, layout.forward, layout.vertical ? Direction::Down : Direction::Right,
                          arrowState(ScrollPart::LineForward));
    const int from = trackStart(layout), to = trackEnd(layout);
    // Without a thumb the whole track is drawn as one plain trough.
    if (IsRectEmpty(&layout.thumb)) {
        drawTrough(dc, span(layout, from, to), false);
        return;
    }
    const int thumbFrom = thumbStartOf(layout), thumbTo = thumbFrom + thumbLengthOf(layout);
    // Only the page area that is held shows dark.
    drawTrough(dc, span(layout, from, thumbFrom), pressed == ScrollPart::PageBack);
    drawTrough(dc, span(layout, thumbTo, to), pressed == ScrollPart::PageForward);
    look::drawButtonFrame(dc, layout.thumb, State::None);
}

}  // namespace controls
