#include <algorithm>
#include <cstdint>

#include "platform/controls/bar_look.h"
#include "platform/controls/trackbar.h"

namespace controls {
namespace {

// The positions that carry a tick mark: the first and the last, and with
// TBS_AUTOTICKS every multiple of the frequency from the minimum. A frequency
// too fine for the pixels is coarsened to a multiple of itself, so that a
// huge range never means more ticks than there are columns to draw them in.
template <class Visit>
void forEachTick(const TrackbarLayout& layout, const TrackbarState& state, DWORD style, Visit visit) {
    if (style & TBS_NOTICKS) return;
    visit(state.minimum);
    const int64_t span = int64_t{state.maximum} - state.minimum;
    if (span <= 0) return;
    if ((style & TBS_AUTOTICKS) && state.ticFrequency > 0) {
        int64_t step = state.ticFrequency;
        const int64_t columns = std::max(1, layout.travel);
        if (span / step > columns) step *= (span / step + columns - 1) / columns;
        for (int64_t value = state.minimum + step; value < state.maximum; value += step)
            visit(static_cast<int>(value));
    }
    visit(state.maximum);
}

void drawTicks(HDC dc, const TrackbarLayout& layout, const TrackbarState& state, DWORD style,
               look::State appearance) {
    const int centre = (layout.thumb.right - layout.thumb.left) / 2;
    forEachTick(layout, state, style, [&](int value) {
        const int x = thumbLeftAt(layout, state, value) + centre;
        for (const RECT& strip : {layout.ticksAbove, layout.ticksBelow})
            if (!IsRectEmpty(&strip))
                look::drawTrackbarTick(dc, RECT{x, strip.top, x + 1, strip.bottom}, appearance);
    });
}

}  // namespace

void paintTrackbar(HWND hwnd, const TrackbarState& state, HDC dc) {
    RECT client{};
    GetClientRect(hwnd, &client);
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    const TrackbarLayout layout = layoutTrackbar(client, style, state);
    const look::State disabled = IsWindowEnabled(hwnd) ? look::State::None : look::State::Disabled;

    drawTicks(dc, layout, state, style, disabled);
    look::drawTrackbarChannel(dc, layout.channel);
    look::State thumb = disabled;
    if (state.hold == TrackbarState::Hold::Thumb) thumb |= look::State::Pushed;
    look::drawTrackbarThumb(dc, layout.thumb, layout.shape, thumb);
    if (state.focused) DrawFocusRect(dc, &client);
}

}  // namespace controls
