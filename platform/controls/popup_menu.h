// A pop-up menu: a short list of commands in a small top-level window drawn
// over the program's window in the classic menu look, usable with the mouse
// and with keys. Controls open it for their context menus.
#pragma once

#include <string>
#include <vector>

#include "platform/winapi.h"

namespace controls {

struct MenuItem {
    UINT id = 0;       // 0 makes a separator line
    std::string text;  // Windows-1252; "&" marks the mnemonic letter
    bool enabled = true;
};

// The classic metrics: a raised frame, rows of a fixed height, and a column
// left of the text where check marks would go.
constexpr int kMenuFrame = 3;
constexpr int kMenuItemHeight = 19;
constexpr int kMenuSeparatorHeight = 9;
constexpr int kMenuTextIndent = 17;

// Opens a menu with its top-left corner at a screen point, moved left or up
// where it would leave the program's window. The owner receives WM_COMMAND
// with the chosen item's id (notification code 0, no control window).
//
// The menu holds the mouse capture, so a click outside closes it; it also
// closes on a choice, on Escape and when it loses the capture. The owner
// keeps the keyboard focus and passes WM_KEYDOWN and WM_CHAR on to the menu
// while it is open (IsWindow tells), and closes it with DestroyWindow when
// the focus goes.
HWND openPopupMenu(HWND owner, POINT screen, std::vector<MenuItem> items);

}  // namespace controls
