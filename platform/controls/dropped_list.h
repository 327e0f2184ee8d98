// The list a drop-down combo box opens: a pop-up window owned by the combo
// box, shown right below it (above it when there is no room) over everything
// else. It shows the combo box's entries and holds the mouse capture while
// open, so that a click anywhere reaches it; the combo box keeps the keyboard
// focus and moves the highlight with its keys.
//
//   pointer over an entry          the highlight follows it
//   press and release on an entry  chooses it and closes
//   release of the opening press   over an entry chooses it; elsewhere the
//                                  list stays open
//   press outside the list         closes without change (the press goes
//                                  no further)
//   capture taken away, or the     closes without change
//   window loses the keyboard
#pragma once

#include "platform/controls/standard_scroll_bars.h"
#include "platform/user/control_support.h"

namespace controls {

struct ComboBoxState;

struct DroppedListState : user::ControlData {
    static constexpr UINT_PTR kBarTimer = 0xB0;

    HWND combo = nullptr;
    int highlight = -1;
    int top = 0;           // the first row shown; the scroll bar's position
    bool pressed = false;  // a press began on the list's rows
    int wheelRest = 0;
    StandardScrollBars bar{kBarTimer};
};

// The list shows the entries of its combo box, which outlives it: a combo
// box destroys the pop-ups it owns before itself.
const ComboBoxState& comboOf(const DroppedListState& s);

// Paints the rows over the whole client area, the highlighted one framed.
void paintDroppedList(HWND list, const DroppedListState& s, HDC dc);

void registerDroppedListClass();

HWND createDroppedList(HWND combo);
// Shows the list over the given screen rectangle with an entry highlighted
// and scrolled into view, and takes the mouse capture.
void openDroppedList(HWND list, const RECT& screen, int highlight);
void closeDroppedList(HWND list);

int highlighted(HWND list);
void highlight(HWND list, int index);
// The entries changed while the list is open.
void refreshDroppedList(HWND list);

}  // namespace controls
