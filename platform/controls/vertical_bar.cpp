/*
 * Lays out and drives a vertical scroll bar that sits just right of the client area, in the frame,
 * using the window's own SB_VERT scroll info. barLayout places the arrows and the thumb, barPartAt
 * hit-tests them, and BarTracker runs one press: press steps once and arms the timer, move drags
 * the thumb or follows the pointer, repeat steps on each tick, and end stops. Every new position
 * goes through the caller's scrollTo; the tracker never sets it itself.
 */
#include "platform/controls/vertical_bar.h"

#include <algorithm>

#include "platform/user/window_manager.h"

namespace controls {
namespace {

// The classic bar: a thumb no shorter than half an arrow button, a first
// repeat after a pause long enough for a single click, then a brisk pace.
constexpr int kMinThumbLength = 8;
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 50;

SCROLLINFO barInfo(HWND hwnd) {
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(hwnd, SB_VERT, &info);
    return info;
}

int pageOf(const SCROLLINFO& info) {
    return std::max(1, static_cast<int>(info.nPage));
}

int lastPosition(const SCROLLINFO& info) {
    // The highest position that still fills a whole page, never below nMin: range 0 to 99 with
    // page 10 gives 90.
    return std::max(info.nMin, info.nMax - pageOf(info) + 1);
}

POINT cursorIn(HWND hwnd) {
    POINT at{0, 0};
    GetCursorPos(&at);
    ScreenToClient(hwnd, &at);
    return at;
}

}  // namespace

BarLayout barLayout(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    BarLayout layout;
    layout.bar = {client.right, 0, client.right + GetSystemMetrics(SM_CXVSCROLL), client.bottom};
    const int arrow = std::min(GetSystemMetrics(SM_CYVSCROLL), client.bottom / 2);
    layout.up = {layout.bar.left, 0, layout.bar.right, arrow};
    layout.down = {layout.bar.left, client.bottom - arrow, layout.bar.right, client.bottom};

    const SCROLLINFO info = barInfo(hwnd);
    const int track = layout.down.top - layout.up.bottom;
    const int range = info.nMax - info.nMin + 1;
    const int last = lastPosition(info);
    layout.active = last > info.nMin && range > 0;
    if (!layout.active) return layout;
    // The thumb's length is the page's share of the track, at least kMinThumbLength: track 100,
    // page 10 and range 100 give 10.
    const int length = std::max(kMinThumbLength, track * pageOf(info) / range);
    // When even the shortest thumb does not fit, the thumb stays empty, and barPartAt then reports
    // no part on the track.
    if (length > track) return layout;
    // nPos maps linearly onto the free track: with the numbers above, nPos 45 of last 90 puts the
    // top 45 pixels below the up arrow.
    const int top = layout.up.bottom + (info.nPos - info.nMin) * (track - length) / (last - info.nMin);
    layout.thumb = {layout.bar.left, top, layout.bar.right, top + length};
    return layout;
}

BarPart barPartAt(const BarLayout& layout, POINT client) {
    if (!PtInRect(&layout.bar, client)) return BarPart::None;
    if (PtInRect(&layout.up, client)) return BarPart::LineUp;
    if (PtInRect(&layout.down, client)) return BarPart::LineDown;
    if (IsRectEmpty(&layout.thumb)) return BarPart::None;
    if (client.y < layout.thumb.top) return BarPart::PageUp;
    if (client.y < layout.thumb.bottom) return BarPart::Thumb;
    return BarPart::PageDown;
}

bool BarTracker::press(HWND hwnd, POINT client, ScrollTo scrollTo) {
    const BarLayout layout = barLayout(hwnd);
    if (!PtInRect(&layout.bar, client)) return false;
    m_part = barPartAt(layout, client);
    if (m_part == BarPart::None) return true;
    m_over = true;
    if (m_part == BarPart::Thumb) {
        m_grab = client.y - layout.thumb.top;
    } else {
        step(hwnd, scrollTo);
        SetTimer(hwnd, kTimerId, kFirstRepeatMs, nullptr);
    }
    user::wm().invalidateFrame(hwnd);
    return true;
}

void BarTracker::move(HWND hwnd, POINT client, ScrollTo scrollTo) {
    // For arrows and track parts, a move only decides whether the part shows pushed; the steps
    // come from repeat.
    if (m_part != BarPart::Thumb) {
        setOver(hwnd, barPartAt(barLayout(hwnd), client) == m_part);
        return;
    }
    const BarLayout layout = barLayout(hwnd);
    const SCROLLINFO info = barInfo(hwnd);
    const int room = (layout.down.top - layout.up.bottom) - (layout.thumb.bottom - layout.thumb.top);
    if (room <= 0) return;
    const int offset =
        std::clamp(static_cast<int>(client.y) - m_grab - static_cast<int>(layout.up.bottom), 0, room);
    const int span = lastPosition(info) - info.nMin;
    // Rounds to the nearest position: offset 2, room 3 and span 10 give (20 + 1) / 3 = 7, not 6.
    scrollTo(hwnd, info.nMin + (offset * span + room / 2) / room);
}

// A held track part stops repeating once the thumb has reached the pointer,
// because the part under the pointer is then the thumb.
void BarTracker::repeat(HWND hwnd, ScrollTo scrollTo) {
    if (m_part == BarPart::None || m_part == BarPart::Thumb) return;
    // Switches the timer from the first pause to the steady pace; the cursor is read because a
    // timer carries no point.
    SetTimer(hwnd, kTimerId, kRepeatMs, nullptr);
    setOver(hwnd, barPartAt(barLayout(hwnd), cursorIn(hwnd)) == m_part);
    if (m_over) step(hwnd, scrollTo);
}

void BarTracker::end(HWND hwnd) {
    if (m_part == BarPart::None) return;
    KillTimer(hwnd, kTimerId);
    m_part = BarPart::None;
    m_over = false;
    user::wm().invalidateFrame(hwnd);
}

void BarTracker::step(HWND hwnd, ScrollTo scrollTo) {
    const SCROLLINFO info = barInfo(hwnd);
    int delta = 0;
    switch (m_part) {
        case BarPart::LineUp:
            delta = -1;
            break;
        case BarPart::LineDown:
            delta = 1;
            break;
        case BarPart::PageUp:
            delta = -pageOf(info);
            break;
        case BarPart::PageDown:
            delta = pageOf(info);
            break;
        default:
            return;
    }
    // Clamped, so a page step near an end lands exactly on nMin or lastPosition.
    scrollTo(hwnd, std::clamp(info.nPos + delta, info.nMin, lastPosition(info)));
}

void BarTracker::setOver(HWND hwnd, bool over) {
    if (over == m_over) return;
    m_over = over;
    user::wm().invalidateFrame(hwnd);
}

}  // namespace controls
