// What the controls with a drop-down part (the combo box's list, the date
// picker's calendar) and the pop-up menu share: the area their pop-ups must
// stay inside, the dialog keys an open drop-down keeps, and a window text
// that is made from the control's state rather than stored.
#pragma once

#include <optional>
#include <string_view>

#include "platform/winapi.h"

namespace controls {

// The program window's client area in screen coordinates, where pop-ups are
// drawn; nothing while there is no program window.
std::optional<RECT> popupArea();

// The dialog code of a control with a drop-down part: arrows and characters
// always, and while the drop-down is open also Enter and Escape, which close
// it rather than acting on the dialog.
LRESULT dropDownDialogCode(bool open, LPARAM message);

// Answers WM_GETTEXT with a text the control makes up: as much as fits into
// the caller's buffer of `maxCount` characters with its terminating zero.
LRESULT copyWindowText(std::string_view text, WPARAM maxCount, LPARAM buffer);

}  // namespace controls
