#include <algorithm>
#include <string>

#include "platform/user/window_manager.h"
#include "tools/script/script.h"

namespace script {
namespace {

// The whole window erased and painted in the order the message loop paints,
// with nothing else the loop would do on the way (a caret blink, a timer).
void repaintEverything() {
    InvalidateRect(GetActiveWindow(), nullptr, TRUE);
    user::paintInvalidWindows();
}

}  // namespace

std::string checkPaint(display::Display& display) {
    if (!GetActiveWindow()) return "paint ok";
    display::Bitmap& screen = display.framebuffer();
    const display::Pixels shown = screen.pixels;
    repaintEverything();
    long stale = 0;
    display::Rect box{screen.width, screen.height, 0, 0};
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            const size_t at = static_cast<size_t>(y) * screen.width + x;
            if (screen.pixels[at] == shown[at]) continue;
            ++stale;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                   std::max(box.bottom, y + 1)};
        }
    }
    std::copy(shown.begin(), shown.end(), screen.pixels.begin());
    if (stale == 0) return "paint ok";
    return "paint stale " + std::to_string(stale) + " pixels in " + std::to_string(box.left) + "," +
           std::to_string(box.top) + "," + std::to_string(box.right) + "," + std::to_string(box.bottom);
}

}  // namespace script
