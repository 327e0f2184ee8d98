/*
 * Tracks and paints a window's standard vertical and horizontal scroll bars inside its frame. Each
 * mouse or timer event is shifted from client to window coordinates, and the bar's layout is
 * rebuilt from the window rectangle, the frame insets and GetScrollInfo. The shared
 * ScrollBarTracker then handles the event, with a callback that tags each scroll code with its
 * bar. m_bar records which bar the tracker serves: press sets it, and move, timer, release and
 * cancel act on it only while tracking() holds. trackAndRedraw compares the tracked bar's look
 * before and after each step and repaints the frame only when it changed.
 */
#include "platform/controls/standard_scroll_bars.h"

#include "platform/user/control_support.h"

namespace controls {
namespace {

constexpr int kBars[] = {SB_VERT, SB_HORZ};

bool hasBar(HWND hwnd, int bar) {
    // Only the style bit decides whether a bar exists; its range and page do not hide it.
    return GetWindowLongPtrA(hwnd, GWL_STYLE) & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL);
}

// Client points shift by the frame's left and top insets: client (5, 7) with insets left 2 and top
// 20 becomes window (7, 27).
POINT toWindowPoint(HWND hwnd, POINT client) {
    const RECT insets = user::frameInsets(hwnd);
    return {client.x + insets.left, client.y + insets.top};
}

// The callable holds `notify` by reference, so it is valid only while the caller's `notify` lives;
// each method builds a fresh one.
ScrollBarTracker::Notify forBar(int bar, const StandardScrollBars::Notify& notify) {
    return [bar, &notify](UINT code, int position) { notify(bar, code, position); };
}

// What the tracked bar shows; the frame is drawn again only when it changed.
struct Appearance {
    int bar;
    ScrollBarTracker::Shown shown;
    bool operator==(const Appearance&) const = default;
};

}  // namespace

// The frame insets already hold the bars, so a bar starts where the client
// area ends and spans the client area's side.
ScrollLayout standardScrollBarLayout(HWND hwnd, int bar) {
    RECT window{};
    GetWindowRect(hwnd, &window);
    const RECT insets = user::frameInsets(hwnd);
    // Both values are relative to the window's top-left corner. For a window 200 pixels wide with
    // a right inset of 18, right is 182, which is where the vertical bar begins.
    const LONG right = window.right - window.left - insets.right;
    const LONG bottom = window.bottom - window.top - insets.bottom;
    const bool vertical = bar == SB_VERT;
    const int size = GetSystemMetrics(vertical ? SM_CXVSCROLL : SM_CYHSCROLL);
    const RECT area = vertical ? RECT{right, insets.top, right + size, bottom}
                               : RECT{insets.left, bottom, right, bottom + size};
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(hwnd, bar, &info);
    return layoutScrollBar(area, vertical ? ScrollAxis::Vertical : ScrollAxis::Horizontal, info);
}

template <class Action>
void StandardScrollBars::trackAndRedraw(HWND hwnd, Action action) {
    // The layout is rebuilt on each call because the action may change the scroll info or m_bar.
    // Since the bar is part of the key, moving the press to the other bar also counts as a change.
    auto appearance = [&] {
        return Appearance{m_bar, m_tracker.shown(standardScrollBarLayout(hwnd, m_bar))};
    };
    const Appearance before = appearance();
    action();
    // The notification may have destroyed the window; in that case nothing is measured or redrawn.
    if (IsWindow(hwnd) && appearance() != before) user::redrawFrame(hwnd);
}

bool StandardScrollBars::press(HWND hwnd, POINT client, const Notify& notify) {
    // A second press during a drag is swallowed and reported as landing on a bar.
    if (tracking()) return true;
    const POINT at = toWindowPoint(hwnd, client);
    for (int bar : kBars) {
        if (!hasBar(hwnd, bar)) continue;
        const ScrollLayout layout = standardScrollBarLayout(hwnd, bar);
        if (!PtInRect(&layout.bar, at)) continue;
        trackAndRedraw(hwnd, [&] {
            m_bar = bar;
            // m_bar is set inside the action, so the "after" appearance reads the newly pressed
            // bar.
            m_tracker.press(hwnd, layout, at, forBar(bar, notify));
        });
        return true;
    }
    // False leaves the press to the window's own handling.
    return false;
}

void StandardScrollBars::move(HWND hwnd, POINT client, const Notify& notify) {
    if (!tracking()) return;
    trackAndRedraw(hwnd, [&] {
        m_tracker.move(standardScrollBarLayout(hwnd, m_bar), toWindowPoint(hwnd, client),
                       forBar(m_bar, notify));
    });
}

void StandardScrollBars::timer(HWND hwnd, WPARAM timerId, const Notify& notify) {
    if (!tracking()) return;
    trackAndRedraw(hwnd, [&] {
        m_tracker.timer(hwnd, timerId, standardScrollBarLayout(hwnd, m_bar), forBar(m_bar, notify));
    });
}

void StandardScrollBars::release(HWND hwnd, POINT client, const Notify& notify) {
    if (!tracking()) return;
    trackAndRedraw(hwnd, [&] {
        m_tracker.release(hwnd, standardScrollBarLayout(hwnd, m_bar), toWindowPoint(hwnd, client),
                          forBar(m_bar, notify));
    });
}

void StandardScrollBars::cancel(HWND hwnd, const Notify& notify) {
    if (!tracking()) return;
    trackAndRedraw(hwnd, [&] { m_tracker.cancel(hwnd, forBar(m_bar, notify)); });
}

// A bar that cannot scroll looks disabled, whatever the window's own state:
// its arrows still take clicks, which change nothing.
void StandardScrollBars::paint(HWND hwnd, HDC windowDc) const {
    for (int bar : kBars) {
        if (!hasBar(hwnd, bar)) continue;
        ScrollLayout layout = standardScrollBarLayout(hwnd, bar);
        // Pushed is None by default, and the bar looks disabled whenever its layout cannot scroll.
        ScrollBarLook appearance{ScrollPart::None, false, !layout.scrollable()};
        if (bar == m_bar) {
            // Only the bar last pressed takes the tracker's pushed part and shown layout.
            appearance.pushed = m_tracker.pushedPart(layout);
            layout = m_tracker.shownLayout(layout);
        }
        drawScrollBar(windowDc, layout, appearance);
    }
    if (!hasBar(hwnd, SB_VERT) || !hasBar(hwnd, SB_HORZ)) return;
    const RECT vertical = standardScrollBarLayout(hwnd, SB_VERT).bar;
    const RECT horizontal = standardScrollBarLayout(hwnd, SB_HORZ).bar;
    // The corner square is where the vertical bar's column crosses the horizontal bar's row.
    const RECT corner{vertical.left, horizontal.top, vertical.right, horizontal.bottom};
    FillRect(windowDc, &corner, GetSysColorBrush(COLOR_BTNFACE));
}

}  // namespace controls
