// The default application icon: a small white window with a blue title bar
// and a dark frame, the look every classic program without an icon of its
// own shows. It is drawn for each size, so that the frame stays one crisp
// pixel wide at the small sizes a title bar or task bar uses instead of a
// scaled picture's blur.
#pragma once

#include "platform/display/display.h"

namespace gdi {

// The icon, `size` pixels square (at least 1). Its pixels are 0xAARRGGBB
// with straight, not premultiplied, alpha, as _NET_WM_ICON and PNG files
// want them; everything outside the window is fully transparent.
display::Bitmap drawApplicationIcon(int size);

}  // namespace gdi
