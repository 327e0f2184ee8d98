// The "STATIC" class: a label that shows its text, centred or left-aligned,
// wrapped at word breaks or cut off at the right edge, optionally inside a
// one-pixel sunken border. A label with WS_TABSTOP can take the focus, which
// it shows with a dotted rectangle around its text.
#pragma once

#include "platform/user/control_support.h"

namespace controls {

struct StaticState : user::ControlData {
    HFONT font = nullptr;
};

// Paints the whole client area, background included.
void paintStatic(HWND hwnd, const StaticState& state, HDC dc);
// Answers WM_GETOBJECT (user/accessible.h).
LRESULT describeStatic(HWND hwnd, WPARAM wParam, LPARAM lParam);

}  // namespace controls
