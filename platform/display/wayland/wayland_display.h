// The display back end that shows the program as a native client of a
// Wayland compositor.
#pragma once

#include <memory>
#include <string>

#include "platform/display/display.h"

namespace display {

// Connects to the compositor named by $WAYLAND_DISPLAY. Returns nullptr with
// a one-line reason in error when it cannot be reached or lacks what a
// window needs.
std::unique_ptr<Display> openWaylandDisplay(std::string& error);

}  // namespace display
