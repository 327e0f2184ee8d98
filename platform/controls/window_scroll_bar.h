// The standard scroll bars of a window (WS_VSCROLL, WS_HSCROLL): where their
// parts lie for a given SCROLLINFO, which part a point hits, which position a
// dragged thumb stands for, and how they look. The window that has the bars
// keeps their state in the window manager and uses these to draw them in its
// non-client area and to handle clicks on them.
#pragma once

#include "platform/winapi.h"

namespace controls {

// The parts of a scroll bar from its start (top or left) to its end.
enum class ScrollPart { None, LineBack, PageBack, Thumb, PageForward, LineForward };

struct ScrollBarLayout {
    RECT bar{};
    RECT back{};     // the arrow at the start
    RECT forward{};  // the arrow at the end
    RECT thumb{};    // empty when the bar has no thumb
    bool vertical = true;
    // A bar whose range fits in its page cannot scroll: its arrows are grey
    // and it has no thumb.
    bool enabled = false;
};

// The thumb never gets shorter than this, so that it stays easy to grab.
constexpr int kMinThumbLength = 8;

ScrollBarLayout layOutScrollBar(const RECT& bar, bool vertical, const SCROLLINFO& info);
ScrollPart hitScrollBar(const ScrollBarLayout& layout, POINT point);
// The position for a thumb whose leading edge lies at `thumbStart` (in the
// coordinates of the layout), within the range.
int positionForThumb(const ScrollBarLayout& layout, const SCROLLINFO& info, int thumbStart);
// The highest position the range and page allow.
int maxScrollPosition(const SCROLLINFO& info);
// Draws the bar with `pressed` shown held down.
void drawScrollBar(HDC dc, const ScrollBarLayout& layout, ScrollPart pressed);

}  // namespace controls
