// The list a drop-down combo box opens: a pop-up window owned by the combo
// box, shown right below it (above it when there is no room) over everything
// else. It is a pop-up of the window manager (platform/user/popup.h), so it
// holds the mouse while open and goes in every way a pop-up is given up; the
// combo box keeps the keyboard focus and passes on the keys it leaves to the
// list. The list knows the entries only through the combo box's messages.
//
//   pointer over an entry          the highlight follows it
//   press and release on an entry  chooses it and closes
//   release of the opening press   over an entry chooses it; elsewhere the
//                                  list stays open
//   arrows, Page Up and Down,      move the highlight, as they move the
//   Home, End, a typed initial     selection of the closed combo box
//   LB_GETCURSEL, LB_SETCURSEL     read and move the highlight
#pragma once

#include "platform/controls/standard_scroll_bars.h"
#include "platform/user/control_support.h"

namespace controls {

// The combo box's own messages, which its dropped list sends it.
// Closes the list, taking entry wParam (-1: none) as the selection.
constexpr UINT CBX_CHOOSE = WM_USER + 1;
// The press that opened the list was let go; answers whether it was held.
constexpr UINT CBX_RELEASEBUTTON = WM_USER + 2;
// The first entry after wParam, round the end, whose text starts with the
// character lParam, a code point; -1 when there is none.
constexpr UINT CBX_FINDINITIAL = WM_USER + 3;

struct DroppedListState : user::ControlData {
    static constexpr UINT_PTR kBarTimer = 0xB0;

    HWND combo = nullptr;
    bool scrollBarAllowed = false;  // the combo box was made with WS_VSCROLL
    int highlight = -1;
    int top = 0;           // the first row shown; the scroll bar's position
    bool pressed = false;  // a press began on the list's rows
    int wheelRest = 0;
    StandardScrollBars bar{kBarTimer};
};

// Paints the rows over the whole client area, the highlighted one framed.
void paintDroppedList(HWND list, const DroppedListState& s, HDC dc);

void registerDroppedListClass();

HWND createDroppedList(HWND combo, bool scrollBarAllowed);
// Lays the list out over the given screen rectangle with an entry
// highlighted and scrolled into view; the combo box then opens it as its
// pop-up.
void placeDroppedList(HWND list, const RECT& screen, int highlight);
void closeDroppedList(HWND list);

// The entries changed while the list is open.
void refreshDroppedList(HWND list);

}  // namespace controls
