// What the controls with a drop-down part (the combo box's list, the date
// picker's calendar) and the pop-up menu share: the area their pop-ups must
// stay inside and the dialog keys an open drop-down keeps.
#pragma once

#include <optional>

#include "platform/winapi.h"

namespace controls {

// The program window's client area in screen coordinates, where pop-ups are
// drawn; nothing while there is no program window.
std::optional<RECT> popupArea();

// The dialog code of a control with a drop-down part: arrows and characters
// always, and while the drop-down is open also Enter and Escape, which close
// it rather than acting on the dialog.
LRESULT dropDownDialogCode(bool open, LPARAM message);

}  // namespace controls
