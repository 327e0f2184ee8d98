// A drop-down list to assistive technology: a combo box whose entries are
// list items, the chosen one selected (in the open list the highlighted
// one, selected and focused), and a press that opens or closes the list as its button does.
#include "platform/controls/combo_box.h"
#include "platform/gdi/codepage.h"
#include "platform/user/accessible.h"

namespace controls {

LRESULT describeComboBox(HWND hwnd, const ComboBoxState& state, WPARAM wParam, LPARAM lParam) {
    auto* description = user::descriptionAsked(wParam, lParam);
    if (!description) return DefWindowProcA(hwnd, WM_GETOBJECT, wParam, lParam);
    namespace is = user::accessible_state;
    description->role = user::AccessibleRole::ComboBox;
    // The dropped list shows the entries this object already has.
    description->standsFor = state.list;
    description->states = is::Focusable | is::Expandable | (state.dropped ? is::Expanded : is::Collapsed);
    const int highlighted =
        state.dropped && state.list ? static_cast<int>(SendMessageA(state.list, LB_GETCURSEL, 0, 0)) : -1;
    RECT listRect{};
    if (state.dropped && state.list) {
        GetWindowRect(state.list, &listRect);
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&listRect), 2);
    }
    for (int i = 0; i < state.entries.count(); ++i) {
        user::AccessibleItem item;
        item.name = codepage::unicodeToUtf8(state.entries[i].text);
        item.states = is::Selectable;
        // In the open list the highlighted entry is the one Enter takes.
        if (i == (highlighted >= 0 ? highlighted : state.selection)) item.states |= is::Selected;
        if (i == highlighted) item.states |= is::Focused;
        if (state.dropped) {
            const int top = listRect.top + 1 + i * state.rowHeight;
            item.rect = {listRect.left + 1, top, listRect.right - 1, top + state.rowHeight};
        }
        description->items.push_back(std::move(item));
    }
    description->actions.push_back(
        {"press", [hwnd, open = !state.dropped] { PostMessageA(hwnd, CB_SHOWDROPDOWN, open, 0); }});
    description->selectItem = [hwnd](int index, bool selected) {
        if (!selected) return false;
        SendMessageA(hwnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        user::notifyParent(hwnd, CBN_SELCHANGE);
        return true;
    };
    return user::kDescribed;
}

}  // namespace controls
