// A trackbar is a slider: its position in its range, a line at a step.
#include "platform/controls/trackbar.h"
#include "platform/user/accessible.h"

namespace controls {

// A WM_GETOBJECT that asks for no description goes on to the default window procedure unchanged.
LRESULT describeTrackbar(HWND hwnd, const TrackbarState& state, WPARAM wParam, LPARAM lParam) {
    auto* description = user::descriptionAsked(wParam, lParam);
    if (!description) return DefWindowProcA(hwnd, WM_GETOBJECT, wParam, lParam);
    namespace is = user::accessible_state;
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    description->role = user::AccessibleRole::Slider;
    // The orientation is read from TBS_VERT in the current style on every query, so a style change
    // shows on the next one.
    description->states = is::Focusable | ((style & TBS_VERT) ? is::Vertical : is::Horizontal);
    // The slider reports its position within minimum and maximum, with lineSize as its step.
    description->value =
        user::AccessibleValue{static_cast<double>(state.position), static_cast<double>(state.minimum),
                              static_cast<double>(state.maximum), static_cast<double>(state.lineSize)};
    return user::kDescribed;
}

}  // namespace controls
