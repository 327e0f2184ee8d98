// What a desktop reads from our window besides its title: which process on
// which machine owns it (so that a window manager can offer to end a hung
// program), its icon, and the answer to the window manager's "are you still
// alive?" message.
#pragma once

#include <vector>

#include "platform/display/display.h"
#include "platform/display/x11_xlib.h"

namespace display::x11 {

struct DesktopAtoms {
    Atom protocols, ping, pid, icon;
};

// Writes _NET_WM_PID, WM_CLIENT_MACHINE and _NET_WM_ICON, the last from
// the icons given, in their order (none leaves it out). Only requests that
// need no answer are sent, so a window's start waits for none of them.
void writeOwnerAndIcon(::Display* display, Window window, const DesktopAtoms& atoms,
                       const std::vector<Bitmap>& icons);

// Answers a _NET_WM_PING by handing the message back to the root window,
// where the window manager listens; returns whether it was one.
bool answerPing(::Display* display, Window root, const XClientMessageEvent& message,
                const DesktopAtoms& atoms);

}  // namespace display::x11
