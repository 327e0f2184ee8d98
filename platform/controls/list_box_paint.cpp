// Drawing of the "LISTBOX" class: its rows and, in the frame, its scroll bar.
#include "platform/controls/list_box.h"
#include "platform/controls/list_rows.h"

namespace controls {

void paintListBox(HWND hwnd, const ListBoxState& s, HDC dc) {
    RECT client{};
    GetClientRect(hwnd, &client);
    paintRows(dc, client, s.entries, s.top, s.rowHeight, s.font, !IsWindowEnabled(hwnd), [&](int i) {
        return RowLook{s.entries[i].selected, s.focused && i == s.caret};
    });
    // An empty list shows where the caret would be.
    if (s.focused && s.entries.count() == 0) {
        const RECT row = rowRect(client, 0, 0, s.rowHeight);
        DrawFocusRect(dc, &row);
    }
}

void paintListBoxFrame(HWND hwnd, const ListBoxState& s, HDC windowDc) {
    s.bar.paint(hwnd, windowDc);
}

}  // namespace controls
