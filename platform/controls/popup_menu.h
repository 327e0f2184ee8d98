// A pop-up menu: a short list of commands in a small top-level window drawn
// over the program's window in the classic menu look, usable with the mouse
// and with keys. Controls open it for their context menus.
#pragma once

#include <string>
#include <vector>

#include "platform/winapi.h"

namespace controls {

struct MenuItem {
    UINT id = 0;          // 0 makes a separator line
    std::u32string text;  // "&" marks the mnemonic letter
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
// The menu is a pop-up of the window manager (platform/user/popup.h): it
// closes on a choice and in every way a pop-up is given up. The owner keeps
// the keyboard focus and passes its keys on with user::forwardPopupKey.
HWND openPopupMenu(HWND owner, POINT screen, std::vector<MenuItem> items);

}  // namespace controls
