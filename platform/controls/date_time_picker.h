// The date picker ("SysDateTimePick32") in the short date format: the
// locale's day, month and year fields in a sunken box with a drop-down button
// that opens a month calendar below it. It always holds a valid date from
// 1601 to 9999; what is typed only ever replaces it with another valid one.
//
// While the calendar is open the picker keeps the focus and the capture: it
// hands the mouse over the calendar and the calendar's keys to it, and a
// click anywhere else closes the calendar without a change.
#pragma once

#include "platform/winapi.h"

namespace controls {

struct PickerLayout {
    RECT text{};    // inside the sunken edge, left of the button
    RECT button{};  // the drop-down button
};

PickerLayout layoutPicker(const RECT& client);

}  // namespace controls
