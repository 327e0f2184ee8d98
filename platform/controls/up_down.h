// The up-down control ("msctls_updown32"): two arrow buttons that step a
// position within a range. Bound to a buddy window, it can sit inside the
// buddy's edge (UDS_ALIGNRIGHT, UDS_ALIGNLEFT) and show the position there
// as a decimal number (UDS_SETBUDDYINT), reading back what the user typed
// before it steps. The parent hears of every step through WM_VSCROLL.
#pragma once

#include "platform/controls/held_press.h"
#include "platform/controls/press_tracker.h"
#include "platform/user/control_support.h"

namespace controls {

// Up moves towards the maximum and Down towards the minimum, whichever of
// the two is larger.
enum class UpDownArrow { None, Up, Down };

struct UpDownState : user::ControlData {
    static constexpr UINT_PTR kRepeatTimer = 1;
    // A held arrow steps once at once, again after a pause, then steadily.
    static constexpr UINT kFirstRepeatMs = 500;
    static constexpr UINT kRepeatMs = 100;

    HWND buddy = nullptr;
    // The classic default range runs from 100 down to 0.
    int minimum = 100;
    int maximum = 0;
    int pos = 0;
    PressTracker press;
    // The tracker holds the capture and knows whether the arrow is pushed;
    // this only keeps the time of the repeats.
    HeldPress repeat{kRepeatTimer, kFirstRepeatMs, kRepeatMs};
    UpDownArrow held = UpDownArrow::None;  // the arrow the press began on
    DWORD heldSince = 0;
};

// Where an arrow lies: the upper and the lower half of the client area.
RECT upDownArrowRect(HWND hwnd, UpDownArrow arrow);

// Paints the whole client area.
void paintUpDown(HWND hwnd, const UpDownState& state, HDC dc);
// Answers WM_GETOBJECT (user/accessible.h).
LRESULT describeUpDown(HWND hwnd, const UpDownState& state, WPARAM wParam, LPARAM lParam);

}  // namespace controls
