/*
 * Runs the scroll-bar window class by handing each message to a handler over the state created at
 * WM_NCCREATE. Mouse and timer messages go to the tracker through trackAndRedraw, with a layout
 * computed afresh from the client rectangle and a notifier that sends the parent WM_HSCROLL or
 * WM_VSCROLL at once. SBM_* messages read or write the SCROLLINFO, pulling the position back into
 * its span after each write. Keys only send scroll codes; the parent decides any new position by
 * sending SBM_* back.
 */
#include "platform/controls/scroll_bar.h"

#include <algorithm>
#include <cstdint>

#include "platform/controls/controls.h"
#include "platform/controls/drag.h"

namespace controls {
namespace {

// Computed again on each call and never cached, so a position the parent set while handling a
// notification is already in the next layout.
ScrollLayout layoutOf(HWND hwnd, const ScrollBarState& state) {
    RECT client{};
    GetClientRect(hwnd, &client);
    return layoutScrollBar(client, state.axis, state.info);
}

void sendScroll(HWND hwnd, ScrollAxis axis, UINT code, int position) {
    const UINT message = axis == ScrollAxis::Horizontal ? WM_HSCROLL : WM_VSCROLL;
    // The code goes in the low word and the position in the high word, so only the low 16 bits of
    // a position arrive (70000 arrives as 4464); the bar's own handle in lParam tells the parent
    // which bar sent it.
    SendMessageA(GetParent(hwnd), message, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(position)),
                 reinterpret_cast<LPARAM>(hwnd));
}

ScrollBarTracker::Notify notifier(HWND hwnd, ScrollAxis axis) {
    return [hwnd, axis](UINT code, int position) { sendScroll(hwnd, axis, code, position); };
}

// The mouse handlers draw the bar again only when its look changed.
template <class Action>
void trackAndRedraw(HWND hwnd, ScrollBarState& state, Action action) {
    // The first snapshot is taken before the tracker acts, and the second after the parent has
    // handled the notification; the thumb start therefore also differs when the parent moved the
    // position through SBM_SETPOS without asking for a redraw.
    const ScrollBarTracker::Shown before = state.tracker.shown(layoutOf(hwnd, state));
    action(layoutOf(hwnd, state), notifier(hwnd, state.axis));
    // The parent may destroy the bar while handling the notification, so nothing is redrawn for a
    // handle that is no longer a window.
    if (IsWindow(hwnd) && state.tracker.shown(layoutOf(hwnd, state)) != before) user::redraw(hwnd);
}

void clampPosition(SCROLLINFO& info) {
    info.nPos = std::clamp(info.nPos, info.nMin, user::lastScrollPosition(info));
}

// Returns the position from before the call; the redraw and the value-change event follow only a
// real change, so setting the position it already has does neither.
LRESULT setPosition(HWND hwnd, ScrollBarState& state, int position, bool repaint) {
    const int previous = state.info.nPos;
    state.info.nPos = position;
    clampPosition(state.info);
    if (repaint && state.info.nPos != previous) user::redraw(hwnd);
    if (state.info.nPos != previous)
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
    return previous;
}

// Returns the old position; the redraw follows the flag alone, whether or not the clamp moved the
// position.
LRESULT setRange(HWND hwnd, ScrollBarState& state, int minimum, int maximum, bool repaint) {
    const int previous = state.info.nPos;
    state.info.nMin = minimum;
    state.info.nMax = maximum;
    clampPosition(state.info);
    if (repaint) user::redraw(hwnd);
    return previous;
}

// Either pointer may be null and is then skipped.
LRESULT getRange(const ScrollBarState& state, int* minimum, int* maximum) {
    if (minimum) *minimum = state.info.nMin;
    if (maximum) *maximum = state.info.nMax;
    return 0;
}

// Only the members named in fMask are taken over; a null pointer changes nothing and returns the
// current position.
LRESULT setScrollInfo(HWND hwnd, ScrollBarState& state, const SCROLLINFO* info, bool repaint) {
    if (!info) return state.info.nPos;
    SCROLLINFO& own = state.info;
    if (info->fMask & SIF_RANGE) {
        own.nMin = info->nMin;
        own.nMax = info->nMax;
    }
    if (info->fMask & SIF_PAGE) own.nPage = info->nPage;
    if (info->fMask & SIF_POS) own.nPos = info->nPos;
    // A page is at most the whole range.
    const int64_t rangeSize = std::max<int64_t>(0, int64_t{own.nMax} - own.nMin + 1);
    own.nPage = static_cast<UINT>(std::min<int64_t>(own.nPage, rangeSize));
    clampPosition(own);
    if (repaint) user::redraw(hwnd);
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
    return own.nPos;
}

LRESULT getScrollInfo(HWND hwnd, const ScrollBarState& state, SCROLLINFO* info) {
    if (!info) return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = state.info.nMin;
        info->nMax = state.info.nMax;
    }
    if (info->fMask & SIF_PAGE) info->nPage = state.info.nPage;
    if (info->fMask & SIF_POS) info->nPos = state.info.nPos;
    // While the thumb is being dragged this is where the thumb stands; otherwise it is the
    // position clamped by the layout.
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = state.tracker.trackPosition(layoutOf(hwnd, state));
    return TRUE;
}

void onLButtonDown(HWND hwnd, ScrollBarState& state, POINT at) {
    // Focus is taken before the press, so WM_SETFOCUS has already marked the bar focused when the
    // tracker acts.
    if (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_TABSTOP) SetFocus(hwnd);
    trackAndRedraw(hwnd, state, [&](const ScrollLayout& layout, const ScrollBarTracker::Notify& notify) {
        state.tracker.press(hwnd, layout, at, notify);
    });
}

void onMouseMove(HWND hwnd, ScrollBarState& state, POINT at) {
    // Moves without a press are dropped, so plain hovering computes no layouts.
    if (!state.tracker.tracking()) return;
    trackAndRedraw(hwnd, state, [&](const ScrollLayout& layout, const ScrollBarTracker::Notify& notify) {
        state.tracker.move(layout, at, notify);
    });
}

void onLButtonUp(HWND hwnd, ScrollBarState& state, POINT at) {
    trackAndRedraw(hwnd, state, [&](const ScrollLayout& layout, const ScrollBarTracker::Notify& notify) {
        state.tracker.release(hwnd, layout, at, notify);
    });
}

void onTimer(HWND hwnd, ScrollBarState& state, WPARAM timerId) {
    trackAndRedraw(hwnd, state, [&](const ScrollLayout& layout, const ScrollBarTracker::Notify& notify) {
        state.tracker.timer(hwnd, timerId, layout, notify);
    });
}

void cancelTracking(HWND hwnd, ScrollBarState& state) {
    trackAndRedraw(hwnd, state, [&](const ScrollLayout&, const ScrollBarTracker::Notify& notify) {
        state.tracker.cancel(hwnd, notify);
    });
}

// Every key is a whole action, so each is followed by SB_ENDSCROLL at once.
void onKeyDown(HWND hwnd, const ScrollBarState& state, WPARAM key) {
    // Left and up both step back and right and down both step forward, whatever the axis; position
    // 0 goes with each code, and any other key sends nothing.
    UINT code = 0;
    switch (key) {
        case VK_LEFT:
        case VK_UP:
            code = SB_LINEUP;
            break;
        case VK_RIGHT:
        case VK_DOWN:
            code = SB_LINEDOWN;
            break;
        case VK_PRIOR:
            code = SB_PAGEUP;
            break;
        case VK_NEXT:
            code = SB_PAGEDOWN;
            break;
        case VK_HOME:
            code = SB_TOP;
            break;
        case VK_END:
            code = SB_BOTTOM;
            break;
        default:
            return;
    }
    const ScrollAxis axis = state.axis;
    sendScroll(hwnd, axis, code, 0);
    sendScroll(hwnd, axis, SB_ENDSCROLL, 0);
}

void onFocus(HWND hwnd, ScrollBarState& state, bool focused) {
    state.focused = focused;
    user::redraw(hwnd);
}

LRESULT scrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The axis is read from the creation style only here; later style changes do not turn the bar.
    if (message == WM_NCCREATE) {
        auto* state = user::createControlData<ScrollBarState>(hwnd);
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (state && create && (create->style & SBS_VERT)) state->axis = ScrollAxis::Vertical;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    ScrollBarState* state = user::controlData<ScrollBarState>(hwnd);
    // Messages that come before WM_NCCREATE, or after the state could not be created, get default
    // handling.
    if (!state) return DefWindowProcA(hwnd, message, wParam, lParam);
    // Checked for every message before the switch, so a drag is cancelled before the message that
    // ends it is handled.
    if (endsDrag(hwnd, message, wParam, lParam)) cancelTracking(hwnd, *state);
    switch (message) {
        case WM_GETOBJECT:
            return describeScrollBar(hwnd, wParam, lParam);
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            paintScrollBar(hwnd, *state, dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            // The bar covers every pixel of its window.
            return 1;
        case WM_SIZE:
            user::redraw(hwnd);
            return 0;
        case WM_LBUTTONDOWN:
            onLButtonDown(hwnd, *state, user::pointOf(lParam));
            return 0;
        case WM_MOUSEMOVE:
            onMouseMove(hwnd, *state, user::pointOf(lParam));
            return 0;
        case WM_LBUTTONUP:
            onLButtonUp(hwnd, *state, user::pointOf(lParam));
            return 0;
        case WM_TIMER:
            onTimer(hwnd, *state, wParam);
            return 0;
        case WM_ENABLE:
            user::redraw(hwnd);
            return 0;
        case WM_KEYDOWN:
            onKeyDown(hwnd, *state, wParam);
            return 0;
        case WM_SETFOCUS:
            onFocus(hwnd, *state, true);
            return 0;
        case WM_KILLFOCUS:
            onFocus(hwnd, *state, false);
            return 0;
        case WM_GETDLGCODE:
            // Asks the dialog manager for the arrow keys, which it would otherwise use to move the
            // focus between controls.
            return DLGC_WANTARROWS;
        case SBM_SETPOS:
            return setPosition(hwnd, *state, static_cast<int>(wParam), lParam != 0);
        case SBM_GETPOS:
            return state->info.nPos;
        case SBM_SETRANGE:
        case SBM_SETRANGEREDRAW:
            // Only SBM_SETRANGEREDRAW redraws; SBM_SETRANGE passes false.
            return setRange(hwnd, *state, static_cast<int>(wParam), static_cast<int>(lParam),
                            message == SBM_SETRANGEREDRAW);
        case SBM_GETRANGE:
            return getRange(*state, reinterpret_cast<int*>(wParam), reinterpret_cast<int*>(lParam));
        case SBM_SETSCROLLINFO:
            return setScrollInfo(hwnd, *state, reinterpret_cast<const SCROLLINFO*>(lParam), wParam != 0);
        case SBM_GETSCROLLINFO:
            return getScrollInfo(hwnd, *state, reinterpret_cast<SCROLLINFO*>(lParam));
        default:
            return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void registerScrollBarClass() {
    WNDCLASSA wc{};
    // The layout scales with the whole client area, so a change of either size must redraw all of
    // it.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = scrollBarProc;
    wc.lpszClassName = "SCROLLBAR";
    user::registerControlClass(wc);
}

}  // namespace controls
