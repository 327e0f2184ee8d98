// Where the window manager's logical pixels meet the display's screen
// pixels. Windows, invalid areas and messages stay in logical pixels; only
// the framebuffer, what is presented and the display's input are in screen
// pixels, mapped by the one rule of gdi/scale.h.
#pragma once

#include "platform/display/display.h"
#include "platform/gdi/scale.h"
#include "platform/winapi.h"

namespace user {

// The display's scale, 1 while no window manager is current.
gdi::Scale screenScale();

// A rectangle in logical screen coordinates, in framebuffer pixels.
display::Rect toFramebuffer(const RECT& screen);

// The display's scale changed: the framebuffer takes the new size of the
// same logical client area and everything is drawn again.
void takeNewScale();

}  // namespace user
