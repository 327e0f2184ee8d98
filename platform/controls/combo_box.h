// The "COMBOBOX" class as a drop-down list (CBS_DROPDOWNLIST): a field that
// shows the selected entry with a drop-down button at its right. The field is
// one row plus its sunken edge high, whatever height the control was created
// with; that height is the height of field and dropped list together. A
// click, F4 or Alt+Down opens the list (see dropped_list.h); while it is
// closed the arrow keys, Home, End, Page Up and Down, a typed initial and the
// mouse wheel change the selection. CBS_SORT sorts the entries; WS_BORDER and
// WS_VSCROLL belong to the dropped list, not to the field.
#pragma once

#include "platform/controls/sorted_items.h"
#include "platform/user/control_support.h"

namespace controls {

struct ComboBoxState : user::ControlData {
    EntryList entries;
    int selection = -1;
    HFONT font = nullptr;
    int rowHeight = 1;
    int fieldHeight = 0;    // the closed control
    int droppedHeight = 0;  // field and list together
    bool listScrollBarAllowed = false;
    HWND list = nullptr;  // the dropped list, made the first time it opens
    bool dropped = false;
    bool buttonHeld = false;  // the press that opened the list is not yet released
    bool focused = false;
    int wheelRest = 0;
};

// Paints the field and its button over the whole client area.
void paintComboBox(HWND hwnd, const ComboBoxState& s, HDC dc);
// Answers WM_GETOBJECT (user/accessible.h).
LRESULT describeComboBox(HWND hwnd, const ComboBoxState& state, WPARAM wParam, LPARAM lParam);

}  // namespace controls
