// The standard scroll bars of a window (WS_VSCROLL, WS_HSCROLL), which it
// draws in its frame: the same parts, tracker and look as the scroll-bar
// control, laid out beside the client area. The window manager keeps each
// bar's range, page and position; the window paints the bars in WM_NCPAINT
// and routes its mouse messages and its timer here while tracking(). What the
// person asks for arrives as the scroll code the window would get in
// WM_VSCROLL or WM_HSCROLL, so it reacts to its own bars as to any other.
#pragma once

#include <functional>

#include "platform/controls/scroll_bar_tracker.h"

namespace controls {

// Where a window's bar (SB_VERT or SB_HORZ) lies in window coordinates, laid
// out for its current range, page and position.
ScrollLayout standardScrollBarLayout(HWND hwnd, int bar);

class StandardScrollBars {
public:
    // Receives the bar (SB_VERT or SB_HORZ), the scroll code and, for the
    // thumb codes, the position.
    using Notify = std::function<void(int bar, UINT code, int position)>;

    // The timer ID must be one the window uses for nothing else.
    explicit StandardScrollBars(UINT_PTR timerId) : m_tracker(timerId) {}

    // Points are in client coordinates, as mouse messages bring them. A press
    // answers whether it landed on one of the window's bars, so that the
    // window leaves it alone even where no part of the bar tracks it.
    bool press(HWND hwnd, POINT client, const Notify& notify);
    void move(HWND hwnd, POINT client, const Notify& notify);
    void timer(HWND hwnd, WPARAM timerId, const Notify& notify);
    void release(HWND hwnd, POINT client, const Notify& notify);
    void cancel(HWND hwnd, const Notify& notify);

    bool tracking() const { return m_tracker.tracking(); }

    // Draws the window's bars, and the corner between two, into a DC of the
    // whole window.
    void paint(HWND hwnd, HDC windowDc) const;

private:
    template <class Action>
    void trackAndRedraw(HWND hwnd, Action action);

    int m_bar = SB_VERT;  // the bar pressed last
    ScrollBarTracker m_tracker;
};

}  // namespace controls
