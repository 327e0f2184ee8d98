// The one place that includes Xlib. Xlib defines FocusIn, FocusOut and
// Expose as macros, which would break the event kinds of the display
// interface; they are kept here under other names and then undefined, so
// every file that needs Xlib must include it through this header.
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xfixes.h>

namespace display::x11 {
constexpr int XFocusIn = FocusIn;
constexpr int XFocusOut = FocusOut;
constexpr int XExpose = Expose;
}  // namespace display::x11

#undef FocusIn
#undef FocusOut
#undef Expose
