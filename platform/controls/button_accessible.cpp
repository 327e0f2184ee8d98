// What a button tells assistive technology: its kind, its check and whether
// it is the default, and a click that does what the mouse does.
#include "platform/controls/button.h"
#include "platform/user/accessible.h"

namespace controls {

LRESULT describeButton(HWND hwnd, const ButtonState& state, WPARAM wParam, LPARAM lParam) {
    auto* description = user::descriptionAsked(wParam, lParam);
    // Only a request that user::descriptionAsked recognises is filled here; any other WM_GETOBJECT
    // goes to the default procedure.
    if (!description) return DefWindowProcA(hwnd, WM_GETOBJECT, wParam, lParam);
    namespace is = user::accessible_state;
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    // Posting BM_CLICK runs the click later, from the message queue, after this request has been
    // answered rather than inside it.
    const auto click = [hwnd] { PostMessageA(hwnd, BM_CLICK, 0, 0); };
    switch (buttonKind(style)) {
        case ButtonKind::Push:
            description->role = user::AccessibleRole::PushButton;
            description->states = is::Focusable;
            // Only BS_DEFPUSHBUTTON in the low four style bits adds Default; a plain push button
            // stays just Focusable.
            if ((style & 0xF) == BS_DEFPUSHBUTTON) description->states |= is::Default;
            description->actions.push_back({"click", click});
            break;
        case ButtonKind::CheckBox:
        case ButtonKind::Radio:
            description->role = buttonKind(style) == ButtonKind::Radio ? user::AccessibleRole::RadioButton
                                                                       : user::AccessibleRole::CheckBox;
            description->states = is::Focusable | is::Checkable;
            if (state.check == BST_CHECKED) description->states |= is::Checked;
            // An unchecked box reports neither flag, and an indeterminate one reports
            // Indeterminate without Checked.
            if (state.check == BST_INDETERMINATE) description->states |= is::Indeterminate;
            description->actions.push_back(
                {buttonKind(style) == ButtonKind::Radio ? "click" : "toggle", click});
            break;
        case ButtonKind::GroupBox:
            // A group box gets a role only: no states and no actions.
            description->role = user::AccessibleRole::Panel;
            break;
    }
    return user::kDescribed;
}

}  // namespace controls
