// The frame around the window in the window system's classic look, for the
// Wayland back end to show where the compositor draws none: a raised
// border, the title bar in its gradient with the application icon and the
// title, and the close box. The start-up hands it to the back end, which
// lies below the drawing layer.
#pragma once

#include "platform/display/display.h"
#include "platform/display/wayland/wayland_display.h"

void paintClassicFrame(display::Bitmap& pixels, const display::WindowFrame& frame);
