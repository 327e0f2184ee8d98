// The scroll-bar control ("SCROLLBAR", SB_CTL): a bar of its own, horizontal
// or with SBS_VERT vertical. It keeps a range, a page and a position, shows
// them, and reports what the person asks for to its parent as WM_HSCROLL or
// WM_VSCROLL. It never moves by itself: the parent sets the new position.
#pragma once

#include "platform/controls/scroll_bar_tracker.h"
#include "platform/user/control_support.h"

namespace controls {

struct ScrollBarState : user::ControlData {
    static constexpr UINT_PTR kTrackTimer = 1;

    // A new scroll-bar control covers 0 to 100 and stands at 0.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 100, 0, 0, 0};
    ScrollAxis axis = ScrollAxis::Horizontal;
    bool focused = false;
    ScrollBarTracker tracker{kTrackTimer};
};

// Paints the whole client area.
void paintScrollBar(HWND hwnd, const ScrollBarState& state, HDC dc);
// Answers WM_GETOBJECT (user/accessible.h).
LRESULT describeScrollBar(HWND hwnd, WPARAM wParam, LPARAM lParam);

}  // namespace controls
