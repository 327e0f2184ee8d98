// The "LISTBOX" class: a column of names, sorted with LBS_SORT, each carrying
// an item-data value. With LBS_MULTIPLESEL every click and the space bar
// toggle one entry while the arrow keys only move the caret (the dotted
// focus rectangle); without it one entry at most is selected and the caret
// and the selection move together. A vertical scroll bar (WS_VSCROLL) shows
// when the entries do not fit. Unless LBS_NOINTEGRALHEIGHT is given, the
// list shrinks to whole rows of the height it was given. LBN_SELCHANGE and
// LBN_DBLCLK go to the parent only with LBS_NOTIFY, as the classic list does.
#pragma once

#include "platform/controls/sorted_items.h"
#include "platform/controls/standard_scroll_bars.h"
#include "platform/user/control_support.h"

namespace controls {

struct ListBoxState : user::ControlData {
    static constexpr UINT_PTR kBarTimer = 0xB0;

    EntryList entries;
    HFONT font = nullptr;
    int rowHeight = 1;
    int top = 0;                    // the first row shown; the scroll bar's position
    int caret = 0;                  // the entry the keyboard acts on
    int requestedHeight = 0;        // the height asked for, before it shrinks to whole rows
    int fittedHeight = 0;           // the height it shrank to
    bool scrollBarAllowed = false;  // created with WS_VSCROLL
    bool focused = false;
    int wheelRest = 0;
    StandardScrollBars bar{kBarTimer};
};

// Paints the rows over the whole client area.
void paintListBox(HWND hwnd, const ListBoxState& s, HDC dc);
// Answers WM_GETOBJECT (user/accessible.h).
LRESULT describeListBox(HWND hwnd, const ListBoxState& state, WPARAM wParam, LPARAM lParam);
// Paints what the list adds to its border: the scroll bar while it shows.
void paintListBoxFrame(HWND hwnd, const ListBoxState& s, HDC windowDc);

}  // namespace controls
