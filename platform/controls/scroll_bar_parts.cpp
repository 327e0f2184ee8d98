/*
 * Lays a scroll bar out along its axis: arrows at both ends, the trough between them, and a thumb
 * placed in the trough in proportion to the position. All rectangles cross the full thickness of
 * the bar. Hit testing, the position under a dragged thumb, and moving the thumb all work from
 * that same layout.
 */
#include "platform/controls/scroll_bar_parts.h"

#include <algorithm>
#include <cstdint>

#include "platform/controls/thumb_travel.h"
#include "platform/user/control_support.h"

namespace controls {
namespace {

// The shortest proportional thumb that can still be grabbed and shows its
// bevel.
constexpr int kMinimumThumbLength = 8;

RECT spanRect(const ScrollLayout& layout, int start, int end) {
    // A part of no length comes out empty, such as the page part before a thumb that sits at the
    // trough's start.
    if (end <= start) return RECT{};
    const RECT& bar = layout.bar;
    if (layout.axis == ScrollAxis::Horizontal) return RECT{start, bar.top, end, bar.bottom};
    return RECT{bar.left, start, bar.right, end};
}

int barStart(const ScrollLayout& layout) {
    return layout.axis == ScrollAxis::Horizontal ? layout.bar.left : layout.bar.top;
}

int barEnd(const ScrollLayout& layout) {
    return layout.axis == ScrollAxis::Horizontal ? layout.bar.right : layout.bar.bottom;
}

int64_t spanOf(const ScrollLayout& layout) {
    // Held in 64 bits because the difference between the last position and the minimum can exceed
    // the range of int.
    return int64_t{layout.lastPosition} - layout.minimum;
}

// The number of pixels the thumb's start can move within the trough.
int64_t travelOf(const ScrollLayout& layout) {
    return layout.troughEnd - layout.troughStart - layout.thumbLength;
}

int thumbStartFor(const ScrollLayout& layout, int position) {
    return layout.troughStart + static_cast<int>(pixelsForPositions(int64_t{position} - layout.minimum,
                                                                    spanOf(layout), travelOf(layout)));
}

}  // namespace

RECT ScrollLayout::partRect(ScrollPart part) const {
    switch (part) {
        case ScrollPart::LineBack:
            return spanRect(*this, barStart(*this), barStart(*this) + arrowLength);
        case ScrollPart::LineForward:
            return spanRect(*this, barEnd(*this) - arrowLength, barEnd(*this));
        case ScrollPart::PageBack:
            return hasThumb() ? spanRect(*this, troughStart, thumbStart) : RECT{};
        case ScrollPart::Thumb:
            return hasThumb() ? spanRect(*this, thumbStart, thumbStart + thumbLength) : RECT{};
        case ScrollPart::PageForward:
            return hasThumb() ? spanRect(*this, thumbStart + thumbLength, troughEnd) : RECT{};
        case ScrollPart::None:
            break;
    }
    return RECT{};
}

RECT ScrollLayout::troughRect() const {
    return spanRect(*this, troughStart, troughEnd);
}

ScrollLayout layoutScrollBar(const RECT& bar, ScrollAxis axis, const SCROLLINFO& info) {
    ScrollLayout layout;
    layout.axis = axis;
    layout.bar = bar;
    const bool horizontal = axis == ScrollAxis::Horizontal;
    const int length = std::max<LONG>(0, horizontal ? bar.right - bar.left : bar.bottom - bar.top);
    const int thickness = std::max<LONG>(0, horizontal ? bar.bottom - bar.top : bar.right - bar.left);
    // Arrows are square, but each takes at most half the bar: a bar 100 long and 16 thick has
    // 16-pixel arrows and a trough of 68; one 20 long and 16 thick has 10-pixel arrows and no
    // trough.
    layout.arrowLength = std::min(thickness, length / 2);
    layout.troughStart = barStart(layout) + layout.arrowLength;
    layout.troughEnd = barEnd(layout) - layout.arrowLength;

    const int64_t rangeSize = int64_t{info.nMax} - info.nMin + 1;
    layout.minimum = info.nMin;
    layout.lastPosition = user::lastScrollPosition(info);
    layout.position = std::clamp(info.nPos, layout.minimum, layout.lastPosition);

    const int troughLength = layout.troughEnd - layout.troughStart;
    // No thumb when the position cannot move or the arrows fill the bar.
    if (layout.lastPosition <= layout.minimum || troughLength <= 0) return layout;
    int thumbLength = thickness;
    // With page 10 of a range of 100 and a trough of 68, the length is 6, raised to 8; a page of
    // 50 gives 34. Dividing by at least 1 avoids a division by zero.
    if (info.nPage > 0)
        thumbLength = std::max(kMinimumThumbLength, static_cast<int>(int64_t{troughLength} * info.nPage /
                                                                     std::max<int64_t>(1, rangeSize)));
    // A thumb that does not fit is left out, such as a square 16-pixel thumb in a trough of 10.
    if (thumbLength > troughLength) return layout;
    layout.thumbLength = thumbLength;
    layout.thumbStart = thumbStartFor(layout, layout.position);
    return layout;
}

ScrollPart scrollPartAt(const ScrollLayout& layout, POINT point) {
    // Arrows are tested before the trough, so they win where they overlap it; a trough without a
    // thumb hits nothing.
    if (!PtInRect(&layout.bar, point)) return ScrollPart::None;
    const int at = layout.along(point);
    if (at < barStart(layout) + layout.arrowLength) return ScrollPart::LineBack;
    if (at >= barEnd(layout) - layout.arrowLength) return ScrollPart::LineForward;
    if (!layout.hasThumb()) return ScrollPart::None;
    if (at < layout.thumbStart) return ScrollPart::PageBack;
    if (at < layout.thumbStart + layout.thumbLength) return ScrollPart::Thumb;
    return ScrollPart::PageForward;
}

int positionAtThumb(const ScrollLayout& layout, int thumbStart) {
    return static_cast<int>(layout.minimum + positionsForPixels(int64_t{thumbStart} - layout.troughStart,
                                                                spanOf(layout), travelOf(layout)));
}

ScrollLayout withThumbAt(ScrollLayout layout, int thumbStart) {
    if (!layout.hasThumb()) return layout;
    // With a trough from 16 to 84 and a thumb of 8, the start is held between 16 and 76.
    layout.thumbStart = std::clamp(thumbStart, layout.troughStart, layout.troughEnd - layout.thumbLength);
    return layout;
}

}  // namespace controls
