// The date picker ("SysDateTimePick32") in the short date format: the
// locale's day, month and year fields in a sunken box with a drop-down button
// that opens a month calendar below it. It always holds a valid date from
// 1601 to 9999; what is typed only ever replaces it with another valid one.
//
// The calendar is a pop-up of the window manager (platform/user/popup.h):
// while it is open it has the mouse and the picker keeps the focus and hands
// it the keys, and it closes without a change in every way a pop-up is given
// up, a click anywhere else among them.
#pragma once

#include <string>
#include <vector>

#include "platform/controls/date_math.h"
#include "platform/user/control_support.h"

namespace controls {

struct PickerLayout {
    RECT text{};       // inside the sunken edge, left of the button
    int textLeft = 0;  // where the first piece of text starts
    RECT button{};     // the drop-down button
};

PickerLayout layoutPicker(const RECT& client);

struct PickerState : user::ControlData {
    dates::Date date;
    // The time of day travels with the date untouched.
    SYSTEMTIME time{};
    HFONT font = nullptr;
    bool focused = false;
    size_t field = 0;  // which of the date's fields has the keyboard, in pattern order
    // Digits typed into that field that may still grow ("2" on the way to
    // "2026"); empty when nothing is being typed.
    std::string typed;
    HWND dropDown = nullptr;  // the open calendar
};

HFONT pickerFont(const PickerState& state);

// A piece of the shown text: a field (numbered in pattern order) or the
// literal text between fields (-1), and where it stands.
struct PickerPiece {
    std::u32string text;
    int field = -1;
    int left = 0;
    int right = 0;
};

// The pieces in pattern order, measured in the font selected into dc and
// placed from `left` as the whole date is shown: left to right, or in the
// order the bidirectional algorithm gives a date with right-to-left marks.
// A field being typed into shows what has been typed so far.
std::vector<PickerPiece> pickerPieces(HDC dc, const PickerState& state, int left);

// Paints the whole client area, background included.
void paintPicker(HWND hwnd, const PickerState& state, HDC dc);

}  // namespace controls
