// Drawing of the "COMBOBOX" class: the sunken field with the selected name
// and the drop-down button.
#include "platform/controls/combo_box.h"
#include "platform/controls/list_rows.h"
#include "platform/controls/look.h"

namespace controls {
namespace {

look::State buttonState(HWND hwnd, const ComboBoxState& s) {
    if (!IsWindowEnabled(hwnd)) return look::State::Disabled;
    return s.buttonHeld ? look::State::Pushed : look::State::None;
}

}  // namespace

// The focused field shows its text highlighted inside the dotted focus
// rectangle, open or closed.
void paintComboBox(HWND hwnd, const ComboBoxState& s, HDC dc) {
    RECT inside{};
    GetClientRect(hwnd, &inside);
    look::drawSunkenField(dc, inside);
    const RECT button{inside.right - GetSystemMetrics(SM_CXVSCROLL), inside.top, inside.right, inside.bottom};
    look::drawComboButton(dc, button, buttonState(hwnd, s));

    const bool enabled = IsWindowEnabled(hwnd);
    const RECT field{inside.left, inside.top, button.left, inside.bottom};
    FillRect(dc, &field, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    RECT text = field;
    InflateRect(&text, -1, -1);
    const bool highlightText = enabled && s.focused;
    if (highlightText) FillRect(dc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
    if (s.font) SelectObject(dc, s.font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(!enabled        ? COLOR_GRAYTEXT
                                 : highlightText ? COLOR_HIGHLIGHTTEXT
                                                 : COLOR_WINDOWTEXT));
    if (s.entries.contains(static_cast<WPARAM>(s.selection)))
        drawEntryText(dc, text, s.entries[s.selection].text);
    if (highlightText) DrawFocusRect(dc, &text);
}

}  // namespace controls
