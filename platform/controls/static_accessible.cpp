// A static control is a label whose text assistive technology reads.
#include "platform/controls/static.h"
#include "platform/user/accessible.h"

namespace controls {

LRESULT describeStatic(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    auto* description = user::descriptionAsked(wParam, lParam);
    if (!description) return DefWindowProcA(hwnd, WM_GETOBJECT, wParam, lParam);
    description->role = user::AccessibleRole::Label;
    user::AccessibleText text;
    text.utf8 = user::accessibleText(hwnd);
    description->text = std::move(text);
    return user::kDescribed;
}

}  // namespace controls
