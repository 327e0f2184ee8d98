// A list box to assistive technology: its entries as list items, selected
// and focused as the rows show them, chosen as a click would choose them.
#include "platform/controls/list_box.h"
#include "platform/gdi/codepage.h"
#include "platform/user/accessible.h"

namespace controls {

LRESULT describeListBox(HWND hwnd, const ListBoxState& state, WPARAM wParam, LPARAM lParam) {
    auto* description = user::descriptionAsked(wParam, lParam);
    if (!description) return DefWindowProcA(hwnd, WM_GETOBJECT, wParam, lParam);
    namespace is = user::accessible_state;
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    // Both LBS_MULTIPLESEL and LBS_EXTENDEDSEL make the list multi-selectable in the description.
    const bool multiple = style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL);
    description->role = user::AccessibleRole::List;
    description->states = is::Focusable | (multiple ? is::MultiSelectable : 0);
    RECT client;
    GetClientRect(hwnd, &client);
    // The single selection is read through LB_GETCURSEL, so it matches what the message answers;
    // in a multiple-selection list each entry's own flag is used instead.
    const int chosen = static_cast<int>(SendMessageA(hwnd, LB_GETCURSEL, 0, 0));
    for (int i = 0; i < state.entries.count(); ++i) {
        user::AccessibleItem item;
        item.name = codepage::unicodeToUtf8(state.entries[i].text);
        item.states = is::Selectable;
        if (multiple ? state.entries[i].selected : i == chosen) item.states |= is::Selected;
        // An item is marked focused only while the list holds the keyboard focus.
        if (i == state.caret && GetFocus() == hwnd) item.states |= is::Focused;
        // Rectangles are client-relative, so rows above top get negative coordinates.
        const int top = (i - state.top) * state.rowHeight;
        item.rect = {0, top, client.right, top + state.rowHeight};
        description->items.push_back(std::move(item));
    }
    // Selection goes through the same messages an application sends, and LBN_SELCHANGE then goes
    // to the parent without the LBS_NOTIFY check that clicks use.
    description->selectItem = [hwnd, multiple](int index, bool selected) {
        if (multiple)
            SendMessageA(hwnd, LB_SETSEL, selected, index);
        else
            SendMessageA(hwnd, LB_SETCURSEL, selected ? static_cast<WPARAM>(index) : static_cast<WPARAM>(-1),
                         0);
        user::notifyParent(hwnd, LBN_SELCHANGE);
        return true;
    };
    return user::kDescribed;
}

}  // namespace controls
