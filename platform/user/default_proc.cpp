// What every window does with the messages its own procedure leaves alone.
#include "platform/user/internal/window_manager_state.h"

using user::wm;

namespace {

// Climbs parents until GetParent gives null. A top-level window is its own root.
HWND rootOf(HWND hwnd) {
    for (HWND parent = GetParent(hwnd); parent; parent = GetParent(parent)) hwnd = parent;
    return hwnd;
}

// A class without a brush leaves the background as it is.
void eraseBackground(HWND hwnd, HDC dc) {
    const user::Window& w = wm().get(hwnd);
    HBRUSH brush = w.windowClass->background;
    if (!brush) return;
    // A class may name a system colour as its background by index + 1.
    const auto index = reinterpret_cast<uintptr_t>(brush);
    // Handles up to COLOR_3DLIGHT + 1 are read as colour indexes. For example, a background of 6
    // paints with GetSysColorBrush(5). Larger values are used as brushes.
    if (index > 0 && index <= COLOR_3DLIGHT + 1) brush = GetSysColorBrush(static_cast<int>(index) - 1);
    RECT client = wm().clientRect(w);
    FillRect(dc, &client, brush);
}

}  // namespace

// Messages for a handle that names no window get 0.
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    user::Window* w = wm().find(hwnd);
    if (!w) return 0;
    switch (msg) {
        // Returning TRUE lets creation go on; the name, if any, becomes the window's text.
        case WM_NCCREATE: {
            auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
            if (create && create->lpszName) w->text = create->lpszName;
            return TRUE;
        }
        case WM_SETTEXT:
            user::defaultSetText(*w, reinterpret_cast<LPCSTR>(lParam));
            return TRUE;
        case WM_GETTEXT:
            return user::copyText(w->text, wParam, reinterpret_cast<LPSTR>(lParam));
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(w->text.size());
        // Reports the background as erased even when the class had no brush and nothing was
        // painted.
        case WM_ERASEBKGND:
            eraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
            return 1;
        // Nothing is drawn; the BeginPaint and EndPaint pair still runs for a window whose
        // procedure left WM_PAINT alone.
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_NCPAINT: {
            HDC dc = GetWindowDC(hwnd);
            user::drawDefaultFrame(hwnd, dc);
            ReleaseDC(hwnd, dc);
            return 0;
        }
        // Every point counts as client area, so no default frame parts are hit-tested.
        case WM_NCHITTEST:
            return HTCLIENT;
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        // The low four bits are masked off before comparing. Closing goes through WM_CLOSE, so the
        // window's own procedure can refuse it.
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(hwnd, WM_CLOSE, 0, 0);
            return 0;
        // Bit 29 of lParam is set when Alt is down. The close is posted, not sent, so it comes
        // after the current message.
        case WM_SYSKEYDOWN:
            // Alt+F4 closes the top-level window, whichever child has the focus.
            if (wParam == VK_F4 && (lParam & (1 << 29)))
                PostMessageA(rootOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        // A child's parent runs its default procedure in turn, so an unhandled turn climbs until
        // some window handles it or a top-level window drops it with 0.
        case WM_MOUSEWHEEL:
            // Unhandled wheel turns go to the parent, which may scroll.
            if (w->style & WS_CHILD) return SendMessageA(w->parent, msg, wParam, lParam);
            return 0;
        case WM_GETDLGCODE:
            return 0;
        case WM_SETCURSOR:
        case WM_MOUSEACTIVATE:
            return 0;
        default:
            return 0;
    }
}
