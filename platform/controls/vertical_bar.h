// The standard vertical scroll bar of a window that scrolls rows: the list
// box and the combo box's dropped list. The window manager keeps its range,
// page and position (SB_VERT); the window draws it in WM_NCPAINT and gets
// clicks on it as mouse messages outside its client area, which it hands to
// a BarTracker.
#pragma once

#include "platform/winapi.h"

namespace controls {

enum class BarPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

// Where the parts lie, in the owning window's client coordinates: the bar
// stands right of the client area. The thumb is empty when nothing scrolls
// or when the track is too short to hold it; the arrows still work then.
struct BarLayout {
    RECT bar{}, up{}, down{}, thumb{};
    bool active = false;  // there is something to scroll
};

BarLayout barLayout(HWND hwnd);
BarPart barPartAt(const BarLayout& layout, POINT client);

// Draws the bar into a window DC (origin at the window's top-left); `held`
// is the part that looks pushed.
void paintBar(HWND hwnd, HDC windowDc, BarPart held);

// What the owning window does when the bar moves it: scroll its rows so that
// `position` is the first one shown, and keep the bar's position in step.
using ScrollTo = void (*)(HWND hwnd, int position);

// Press, hold and drag on the bar:
//
//   press on an arrow or the track   scroll a line or a page at once, and
//                                    again and again while held over it
//   press on the thumb               the rows follow the thumb as it moves
//   move off the held part           repeating pauses and the part looks
//                                    raised; back over it, both resume
//   release, or the capture is lost  tracking ends where the rows are
//
// The owner routes its mouse messages and its timer kTimerId here while
// tracking() and holds the mouse capture for as long.
class BarTracker {
public:
    static constexpr UINT_PTR kTimerId = 0xB0;

    // Starts tracking when the point lies on the bar; false otherwise.
    bool press(HWND hwnd, POINT client, ScrollTo scrollTo);
    void move(HWND hwnd, POINT client, ScrollTo scrollTo);
    void repeat(HWND hwnd, ScrollTo scrollTo);
    void end(HWND hwnd);

    bool tracking() const { return m_part != BarPart::None; }
    // The part to draw pushed: the held one while the pointer is over it.
    BarPart held() const { return m_over ? m_part : BarPart::None; }

private:
    void step(HWND hwnd, ScrollTo scrollTo);
    void setOver(HWND hwnd, bool over);

    BarPart m_part = BarPart::None;
    bool m_over = false;
    int m_grab = 0;  // where on the thumb it was taken, from its top
};

}  // namespace controls
