// Drawing of the date picker. The focused field is highlighted only while
// the picker has the focus and no calendar is open, as the keys then go to
// that field.
#include "platform/controls/date_look.h"
#include "platform/controls/date_time_picker.h"

namespace controls {

void paintPicker(HWND hwnd, const PickerState& s, HDC dc) {
    HGDIOBJ oldFont = SelectObject(dc, pickerFont(s));
    const bool disabled = !IsWindowEnabled(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    RECT box = client;
    look::drawDateBox(dc, box, disabled ? look::State::Disabled : look::State::None);
    const PickerLayout layout = layoutPicker(client);
    look::State button = s.dropDown ? look::State::Pushed : look::State::None;
    if (disabled) button |= look::State::Disabled;
    look::drawComboButton(dc, layout.button, button);

    SaveDC(dc);
    IntersectClipRect(dc, layout.text.left, layout.text.top, layout.text.right, layout.text.bottom);
    const bool showFocus = s.focused && !s.dropDown;
    for (const PickerPiece& piece : pickerPieces(dc, s, layout.textLeft)) {
        const RECT where{piece.left, layout.text.top, piece.right, layout.text.bottom};
        look::drawDateText(dc, where, piece.text, showFocus && piece.field == static_cast<int>(s.field),
                           disabled);
    }
    RestoreDC(dc, -1);
    SelectObject(dc, oldFont);
}

}  // namespace controls
