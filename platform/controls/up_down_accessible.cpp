// An up-down control and the field it counts in are one spin button to
// assistive technology: the value is the up-down's, the text the field's.
#include <algorithm>

#include "platform/controls/up_down.h"
#include "platform/user/accessible.h"

namespace controls {

LRESULT describeUpDown(HWND hwnd, const UpDownState& state, WPARAM wParam, LPARAM lParam) {
    auto* description = user::descriptionAsked(wParam, lParam);
    if (!description) return DefWindowProcA(hwnd, WM_GETOBJECT, wParam, lParam);
    description->role = user::AccessibleRole::SpinButton;
    description->states = user::accessible_state::Focusable;
    description->value = user::AccessibleValue{
        static_cast<double>(state.pos), static_cast<double>(std::min(state.minimum, state.maximum)),
        static_cast<double>(std::max(state.minimum, state.maximum)), 1};
    if (state.buddy) {
        description->standsFor = state.buddy;
        user::AccessibleText text;
        text.utf8 = user::accessibleText(state.buddy);
        description->text = std::move(text);
    }
    return user::kDescribed;
}

}  // namespace controls
