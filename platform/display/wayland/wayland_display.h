// The display back end that shows the program as a native client of a
// Wayland compositor.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/display/display.h"

namespace display {

// The frame the back end draws around the window where the compositor
// draws none (no xdg-decoration, client-side decorations asked for, or
// GALLERY_DECORATIONS=client). Rectangles are in logical pixels of the
// frame, whose top-left corner is 0, 0; the painter draws into a bitmap of
// the frame's size times the scale.
struct WindowFrame {
    int width = 0, height = 0;
    Rect caption;  // the title bar, close box included
    Rect closeBox;
    Rect client;  // covered by the client area
    std::string titleUtf8;
    bool active = false;        // the window has the keyboard
    bool closePressed = false;  // the close box is held down
    double scale = 1.0;
    bool operator==(const WindowFrame&) const = default;
};
using FramePainter = std::function<void(Bitmap& pixels, const WindowFrame& frame)>;

// Connects to the compositor named by $WAYLAND_DISPLAY. Returns nullptr with
// a one-line reason in error when it cannot be reached or lacks what a
// window needs. The painter draws the frame in the window system's look;
// without one it is drawn in flat colours.
std::unique_ptr<Display> openWaylandDisplay(std::string& error, FramePainter painter = {});

}  // namespace display
