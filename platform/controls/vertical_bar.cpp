#include "platform/controls/vertical_bar.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/gdi/look.h"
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
    return std::max(info.nMin, info.nMax - pageOf(info) + 1);
}

// The track's colours alternate pixel by pixel, as the classic bar's brush
// does; a held part of the track shows dark.
void drawTrack(HDC dc, const RECT& rect, bool held) {
    auto& target = *gdi::fromHandle(dc);
    const COLORREF light = gdi::systemColor(held ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT);
    const COLORREF face = gdi::systemColor(COLOR_BTNFACE);
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            gdi::putPixel(target, x, y, (x + y) % 2 == 0 ? light : face);
}

void drawThumb(HDC dc, RECT rect) {
    DrawEdge(dc, &rect, EDGE_RAISED, BF_RECT | BF_ADJUST);
    gdi::fillSolid(*gdi::fromHandle(dc), rect, gdi::systemColor(COLOR_BTNFACE));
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
    const int length = std::max(kMinThumbLength, track * pageOf(info) / range);
    if (length > track) return layout;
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

void paintBar(HWND hwnd, HDC windowDc, BarPart held) {
    BarLayout layout = barLayout(hwnd);
    RECT window{};
    GetWindowRect(hwnd, &window);
    POINT clientOrigin{0, 0};
    ClientToScreen(hwnd, &clientOrigin);
    const int dx = clientOrigin.x - window.left, dy = clientOrigin.y - window.top;
    for (RECT* r : {&layout.bar, &layout.up, &layout.down, &layout.thumb})
        if (!IsRectEmpty(r)) OffsetRect(r, dx, dy);

    auto arrowState = [&](BarPart part) {
        if (!layout.active) return look::State::Disabled;
        return held == part ? look::State::Pushed : look::State::None;
    };
    look::drawArrowButton(windowDc, layout.up, look::Direction::Up, arrowState(BarPart::LineUp));
    look::drawArrowButton(windowDc, layout.down, look::Direction::Down, arrowState(BarPart::LineDown));
    const RECT track{layout.bar.left, layout.up.bottom, layout.bar.right, layout.down.top};
    if (IsRectEmpty(&layout.thumb)) {
        drawTrack(windowDc, track, false);
        return;
    }
    drawTrack(windowDc, RECT{track.left, track.top, track.right, layout.thumb.top}, held == BarPart::PageUp);
    drawTrack(windowDc, RECT{track.left, layout.thumb.bottom, track.right, track.bottom},
              held == BarPart::PageDown);
    drawThumb(windowDc, layout.thumb);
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
    scrollTo(hwnd, info.nMin + (offset * span + room / 2) / room);
}

// A held track part stops repeating once the thumb has reached the pointer,
// because the part under the pointer is then the thumb.
void BarTracker::repeat(HWND hwnd, ScrollTo scrollTo) {
    if (m_part == BarPart::None || m_part == BarPart::Thumb) return;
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
    scrollTo(hwnd, std::clamp(info.nPos + delta, info.nMin, lastPosition(info)));
}

void BarTracker::setOver(HWND hwnd, bool over) {
    if (over == m_over) return;
    m_over = over;
    user::wm().invalidateFrame(hwnd);
}

}  // namespace controls
