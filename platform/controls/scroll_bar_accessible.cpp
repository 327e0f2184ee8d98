// A scroll bar control to assistive technology: its position between the
// first and the last it can stand at, a line at a step.
#include "platform/controls/scroll_bar.h"
#include "platform/user/accessible.h"

namespace controls {

LRESULT describeScrollBar(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    auto* description = user::descriptionAsked(wParam, lParam);
    if (!description) return DefWindowProcA(hwnd, WM_GETOBJECT, wParam, lParam);
    namespace is = user::accessible_state;
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    description->role = user::AccessibleRole::ScrollBar;
    description->states = ((style & SBS_VERT) ? is::Vertical : is::Horizontal);
    if (style & WS_TABSTOP) description->states |= is::Focusable;
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(hwnd, SB_CTL, &info);
    description->value = user::AccessibleValue{static_cast<double>(info.nPos), static_cast<double>(info.nMin),
                                               static_cast<double>(user::lastScrollPosition(info)), 1};
    return user::kDescribed;
}

}  // namespace controls
