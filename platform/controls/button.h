// The "BUTTON" class: push buttons (plain and default), check boxes (two and
// three states, automatic or left to the parent), radio buttons (automatic or
// left to the parent) and the group box. All clickable kinds share one press
// tracker; each kind adds only its look and what a click does to it.
#pragma once

#include "platform/controls/press_tracker.h"
#include "platform/user/control_support.h"

namespace controls {

enum class ButtonKind { Push, CheckBox, Radio, GroupBox };

ButtonKind buttonKind(DWORD style);

struct ButtonState : user::ControlData {
    PressTracker press;
    // What BM_GETSTATE reports as BST_PUSHED and the look shows: the press
    // tracker sets it, and so may the parent through BM_SETSTATE.
    bool pushed = false;
    WPARAM check = BST_UNCHECKED;
    HFONT font = nullptr;
};

// Paints the whole client area, background included.
void paintButton(HWND hwnd, const ButtonState& state, HDC dc);
// Answers WM_GETOBJECT (user/accessible.h).
LRESULT describeButton(HWND hwnd, const ButtonState& state, WPARAM wParam, LPARAM lParam);

}  // namespace controls
