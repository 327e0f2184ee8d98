// Drawing of the combo box's dropped list: its rows with the highlighted one
// in the highlight colours and framed, as the keyboard and the pointer move it.
#include "platform/controls/combo_box.h"
#include "platform/controls/dropped_list.h"
#include "platform/controls/list_rows.h"

namespace controls {

void paintDroppedList(HWND list, const DroppedListState& s, HDC dc) {
    const ComboBoxState& combo = comboOf(s);
    RECT client{};
    GetClientRect(list, &client);
    paintRows(dc, client, combo.entries, s.top, combo.rowHeight, combo.font, false, [&](int i) {
        return RowLook{i == s.highlight, i == s.highlight};
    });
}

}  // namespace controls
