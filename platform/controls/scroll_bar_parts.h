// The parts of a scroll bar: where its two arrows, its trough and its thumb
// lie for a given range, page and position; which part a point hits; which
// position a dragged thumb stands for; and how the whole bar is drawn. The
// scroll-bar control is built on these, and so can a window that draws its
// standard scroll bars in its frame: nothing here knows whose bar it is.
#pragma once

#include "platform/winapi.h"

namespace controls {

enum class ScrollAxis { Horizontal, Vertical };

// Back is toward the minimum (left or up), forward toward the maximum.
enum class ScrollPart { None, LineBack, PageBack, Thumb, PageForward, LineForward };

// A bar laid out in the coordinates of the rectangle it was given. Starts,
// ends and lengths run along the axis of the bar, in those coordinates too.
struct ScrollLayout {
    ScrollAxis axis = ScrollAxis::Horizontal;
    RECT bar{};
    int arrowLength = 0;
    int troughStart = 0, troughEnd = 0;
    int thumbStart = 0, thumbLength = 0;  // no thumb when the length is 0
    // The thumb travels from the minimum to the last position a page allows;
    // the position is clamped into that span.
    int minimum = 0;
    int lastPosition = 0;
    int position = 0;

    bool hasThumb() const { return thumbLength > 0; }
    // Whether the range goes beyond a page; a standard bar that cannot
    // scroll shows grey arrows.
    bool scrollable() const { return lastPosition > minimum; }
    // The rectangle of one part; empty for None and for trough parts and the
    // thumb of a bar that has no thumb.
    RECT partRect(ScrollPart part) const;
    // The whole trough between the arrows, thumb included.
    RECT troughRect() const;
    // The coordinate of a point along the axis.
    int along(POINT point) const { return axis == ScrollAxis::Horizontal ? point.x : point.y; }
};

// A bar with a page of 0 has the classic square thumb; with a page the thumb
// is as long as the page is of the range, but never shorter than a classic
// minimum. There is no thumb when there is nothing to scroll or no room for
// it; the arrows share the bar when it is too short for two square ones.
ScrollLayout layoutScrollBar(const RECT& bar, ScrollAxis axis, const SCROLLINFO& info);

ScrollPart scrollPartAt(const ScrollLayout& layout, POINT point);

// The position a thumb starting at `thumbStart` (along) stands for, and the
// same layout with its thumb moved there (kept inside the trough).
int positionAtThumb(const ScrollLayout& layout, int thumbStart);
ScrollLayout withThumbAt(ScrollLayout layout, int thumbStart);

// What the look of a bar depends on besides its layout.
struct ScrollBarLook {
    ScrollPart pushed = ScrollPart::None;  // the part held down under the pointer
    bool focused = false;
    bool disabled = false;
};

void drawScrollBar(HDC dc, const ScrollLayout& layout, const ScrollBarLook& appearance);

}  // namespace controls
