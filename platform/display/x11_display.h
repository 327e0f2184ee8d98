// The display back end that shows the program in a real window of an X
// server, through Xlib.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display/display.h"

namespace display {

// Connects to the X server named by $DISPLAY. Returns nullptr with a
// one-line reason in error when it cannot be reached or cannot show our
// pixels. The window carries the icons given for a desktop to show, in the
// sizes given (the display draws nothing itself; the program's start-up
// hands them over).
std::unique_ptr<Display> openX11Display(std::string& error, std::vector<Bitmap> icons = {});

}  // namespace display
