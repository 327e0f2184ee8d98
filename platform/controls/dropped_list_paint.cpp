// Drawing of the combo box's dropped list: its rows with the highlighted one
// in the highlight colours and framed, as the keyboard and the pointer move it.
// The texts and the font are the combo box's, asked for row by row.
#include <string>

#include "platform/controls/dropped_list.h"
#include "platform/controls/list_rows.h"
#include "platform/gdi/codepage.h"
#include "platform/user/control_support.h"

namespace controls {

namespace {

std::u32string entryText(HWND combo, int index) {
    const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageA(combo, user::kGetUnicodeEntry, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return codepage::fromWide(text);
}

}  // namespace

void paintDroppedList(HWND list, const DroppedListState& s, HDC dc) {
    RECT client{};
    GetClientRect(list, &client);
    const auto font = reinterpret_cast<HFONT>(SendMessageA(s.combo, WM_GETFONT, 0, 0));
    paintRows(
        dc, client, static_cast<int>(SendMessageA(s.combo, CB_GETCOUNT, 0, 0)),
        [&](int i) { return entryText(s.combo, i); }, s.top,
        static_cast<int>(SendMessageA(s.combo, CB_GETITEMHEIGHT, 0, 0)), font, false,
        [&](int i) {
            return RowLook{i == s.highlight, i == s.highlight};
        });
}

}  // namespace controls
