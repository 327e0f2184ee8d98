// The trackbar ("msctls_trackbar32"), horizontal: a thumb on a channel over a
// range, with tick marks below it (TBS_TOP: above, TBS_BOTH: on both sides,
// TBS_NOTICKS: none). Unlike the scroll bar it moves itself and then tells
// its parent with WM_HSCROLL and the TB_* codes.
#pragma once

#include <optional>

#include "platform/controls/held_press.h"
#include "platform/controls/look.h"
#include "platform/user/control_support.h"

namespace controls {

struct TrackbarState : user::ControlData {
    static constexpr UINT_PTR kRepeatTimer = 1;

    // What the held mouse button is doing.
    enum class Hold { None, Thumb, Channel };

    // A new trackbar covers 0 to 100 and stands at 0.
    int minimum = 0;
    int maximum = 100;
    int position = 0;
    int lineSize = 1;
    std::optional<int> pageSize;  // unset: a fifth of the range
    int ticFrequency = 1;
    bool focused = false;

    Hold hold = Hold::None;
    int grabOffset = 0;       // from the thumb's left edge to where it was grabbed
    bool pagingBack = false;  // a held channel pages toward the minimum
    POINT pointer{};
    HeldPress press{kRepeatTimer};

    int page() const;
};

// Where everything lies in the client area of a trackbar.
struct TrackbarLayout {
    RECT client{};
    RECT channel{};
    RECT thumb{};
    look::ThumbShape shape = look::ThumbShape::PointDown;
    int travelStart = 0;  // the thumb's left edge at the minimum
    int travel = 0;       // and how far it goes to the maximum
    // The strips the tick marks stand in; empty on a side without ticks.
    RECT ticksAbove{};
    RECT ticksBelow{};
};

TrackbarLayout layoutTrackbar(const RECT& client, DWORD style, const TrackbarState& state);
int thumbLeftAt(const TrackbarLayout& layout, const TrackbarState& state, int position);

// Paints the whole client area but the background, which the class erases.
void paintTrackbar(HWND hwnd, const TrackbarState& state, HDC dc);
// Answers WM_GETOBJECT (user/accessible.h).
LRESULT describeTrackbar(HWND hwnd, const TrackbarState& state, WPARAM wParam, LPARAM lParam);

}  // namespace controls
