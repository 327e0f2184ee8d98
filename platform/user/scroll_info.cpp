// Scroll bar positions and ranges. A scroll bar control (SB_CTL) keeps its
// own and is asked through its messages; the standard scroll bars of a
// window are kept here and drawn by that window with its frame.
#include <algorithm>

#include "platform/user/internal/window_manager_state.h"

using user::wm;

namespace {

// Only SB_HORZ and SB_VERT index the window's own bars; other bars and unknown windows give null.
SCROLLINFO* standardBar(HWND hwnd, int bar) {
    user::Window* w = wm().find(hwnd);
    if (!w || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
    return &w->scroll[bar];
}

}  // namespace

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
    if (!info) return 0;
    if (bar == SB_CTL)
        return static_cast<int>(
            SendMessageA(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
    SCROLLINFO* own = standardBar(hwnd, bar);
    if (!own) return 0;
    // Only fields named in fMask are taken.
    if (info->fMask & SIF_RANGE) {
        own->nMin = info->nMin;
        own->nMax = info->nMax;
    }
    if (info->fMask & SIF_PAGE) own->nPage = info->nPage;
    if (info->fMask & SIF_POS) own->nPos = info->nPos;
    // A page is at most the whole range, as on the scroll bar control.
    const int64_t rangeSize = std::max<int64_t>(0, int64_t{own->nMax} - own->nMin + 1);
    own->nPage = static_cast<UINT>(std::min<int64_t>(own->nPage, rangeSize));
    own->nPos = std::clamp(own->nPos, own->nMin, user::lastScrollPosition(*own));
    // Standard bars are drawn with the frame, so redraw marks only the frame.
    if (redraw) wm().invalidateFrame(hwnd);
    // Answers the position after clamping, not the one asked for.
    return own->nPos;
}

// Copies only the fields named in fMask; nTrackPos is read here but never set by these calls.
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
    if (!info) return FALSE;
    if (bar == SB_CTL)
        return static_cast<BOOL>(SendMessageA(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    SCROLLINFO* own = standardBar(hwnd, bar);
    if (!own) return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = own->nMin;
        info->nMax = own->nMax;
    }
    if (info->fMask & SIF_PAGE) info->nPage = own->nPage;
    if (info->fMask & SIF_POS) info->nPos = own->nPos;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = own->nTrackPos;
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    if (bar == SB_CTL)
        return static_cast<int>(SendMessageA(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
    // Read before setting, since the answer is the old position.
    const int previous = GetScrollPos(hwnd, bar);
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(hwnd, bar, &info, redraw);
    return previous;
}

int GetScrollPos(HWND hwnd, int bar) {
    if (bar == SB_CTL) return static_cast<int>(SendMessageA(hwnd, SBM_GETPOS, 0, 0));
    SCROLLINFO* own = standardBar(hwnd, bar);
    return own ? own->nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw) {
    if (bar == SB_CTL) {
        // SB_CTL answers TRUE whatever the control does with the range.
        SendMessageA(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(minimum), maximum);
        return TRUE;
    }
    // Fields follow SCROLLINFO order: size, mask, nMin, nMax, nPage, nPos, nTrackPos; a new range
    // re-clamps page and position.
    SCROLLINFO info{sizeof info, SIF_RANGE, minimum, maximum, 0, 0, 0};
    SetScrollInfo(hwnd, bar, &info, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minimum, int* maximum) {
    if (!minimum || !maximum) return FALSE;
    if (bar == SB_CTL) {
        SendMessageA(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(minimum),
                     reinterpret_cast<LPARAM>(maximum));
        return TRUE;
    }
    SCROLLINFO* own = standardBar(hwnd, bar);
    if (!own) return FALSE;
    *minimum = own->nMin;
    *maximum = own->nMax;
    return TRUE;
}
