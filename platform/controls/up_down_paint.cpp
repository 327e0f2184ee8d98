// Drawing of the up-down control: two arrow buttons, the held one pushed
// while the pointer is over it.
#include "platform/controls/look.h"
#include "platform/controls/up_down.h"

namespace controls {

RECT upDownArrowRect(HWND hwnd, UpDownArrow arrow) {
    RECT r;
    GetClientRect(hwnd, &r);
    const LONG middle = r.bottom / 2;
    if (arrow == UpDownArrow::Up)
        r.bottom = middle;
    else
        r.top = middle;
    return r;
}

void paintUpDown(HWND hwnd, const UpDownState& state, HDC dc) {
    for (UpDownArrow arrow : {UpDownArrow::Up, UpDownArrow::Down}) {
        look::State flags = IsWindowEnabled(hwnd) ? look::State::None : look::State::Disabled;
        if (state.held == arrow && state.press.pushed()) flags |= look::State::Pushed;
        look::drawArrowButton(dc, upDownArrowRect(hwnd, arrow),
                              arrow == UpDownArrow::Up ? look::Direction::Up : look::Direction::Down, flags);
    }
}

}  // namespace controls
