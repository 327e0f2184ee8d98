/*
 * Draws a scroll bar from a layout and a look: both arrows always, then either one plain trough or
 * the two trough parts and the thumb. paintScrollBar builds the layout from the client rectangle
 * and takes from the tracker the part held down and where a dragged thumb is shown.
 */
#include "platform/controls/bar_look.h"
#include "platform/controls/scroll_bar.h"

namespace controls {
namespace {

// Every part is drawn disabled when the bar is, but only the part that matches is drawn pushed.
look::State partState(const ScrollBarLook& appearance, ScrollPart part) {
    look::State state = look::State::None;
    if (appearance.pushed == part) state |= look::State::Pushed;
    if (appearance.disabled) state |= look::State::Disabled;
    return state;
}

}  // namespace

void drawScrollBar(HDC dc, const ScrollLayout& layout, const ScrollBarLook& appearance) {
    const bool horizontal = layout.axis == ScrollAxis::Horizontal;
    look::drawArrowButton(dc, layout.partRect(ScrollPart::LineBack),
                          horizontal ? look::Direction::Left : look::Direction::Up,
                          partState(appearance, ScrollPart::LineBack));
    look::drawArrowButton(dc, layout.partRect(ScrollPart::LineForward),
                          horizontal ? look::Direction::Right : look::Direction::Down,
                          partState(appearance, ScrollPart::LineForward));
    // A disabled bar is drawn like a bar with no thumb: one trough that is never pushed, and no
    // thumb.
    if (!layout.hasThumb() || appearance.disabled) {
        const RECT trough = layout.troughRect();
        look::drawScrollTrough(dc, trough, look::State::None);
        // A bar without a thumb still shows that it has the focus.
        RECT focus = trough;
        InflateRect(&focus, -1, -1);
        // The focus rectangle is inset by one pixel and left out when that empties it, as for a
        // trough two pixels long.
        if (appearance.focused && !IsRectEmpty(&focus)) DrawFocusRect(dc, &focus);
        return;
    }
    look::drawScrollTrough(dc, layout.partRect(ScrollPart::PageBack),
                           partState(appearance, ScrollPart::PageBack));
    look::drawScrollTrough(dc, layout.partRect(ScrollPart::PageForward),
                           partState(appearance, ScrollPart::PageForward));
    // The thumb shows the focus; it never takes the pushed look.
    look::drawScrollThumb(dc, layout.partRect(ScrollPart::Thumb),
                          appearance.focused ? look::State::Focused : look::State::None);
}

void paintScrollBar(HWND hwnd, const ScrollBarState& state, HDC dc) {
    RECT client{};
    GetClientRect(hwnd, &client);
    const ScrollLayout layout = layoutScrollBar(client, state.axis, state.info);
    // The pushed part is found in the bar's own layout, while the drawing uses the layout with the
    // dragged thumb moved.
    const ScrollBarLook appearance{state.tracker.pushedPart(layout), state.focused, !IsWindowEnabled(hwnd)};
    drawScrollBar(dc, state.tracker.shownLayout(layout), appearance);
}

}  // namespace controls
