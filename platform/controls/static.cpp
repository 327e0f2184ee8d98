// Behaviour of the "STATIC" class. A label takes no input of its own: it
// keeps its text and font, repaints when either changes, and tells the
// dialog keyboard that it is static. Drawing lives in static_paint.cpp.
#include "platform/controls/static.h"

#include "platform/controls/controls.h"

namespace controls {
namespace {

void paint(HWND hwnd, const StaticState& state) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    paintStatic(hwnd, state, dc);
    EndPaint(hwnd, &ps);
}

LRESULT staticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) user::createControlData<StaticState>(hwnd);
    StaticState* state = user::controlData<StaticState>(hwnd);
    if (!state) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_GETOBJECT:
            return describeStatic(hwnd, wParam, lParam);
        case WM_PAINT:
            paint(hwnd, *state);
            return 0;
        case WM_ERASEBKGND:
            // The paint covers every pixel; erasing first would only flicker.
            return 1;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_SETTEXT:
        case user::kSetUnicodeText:
            DefWindowProcA(hwnd, msg, wParam, lParam);
            user::redraw(hwnd);
            return TRUE;
        case WM_SETFONT:
            state->font = reinterpret_cast<HFONT>(wParam);
            if (lParam) user::redraw(hwnd);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(state->font);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            user::redraw(hwnd);
            return 0;
        default:
            // WM_NCHITTEST answers HTCLIENT by default: a label is not clickable,
            // but a click on it must not fall through to whatever lies behind.
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

void registerStaticClass() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = staticProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = "STATIC";
    user::registerControlClass(wc);
}

}  // namespace controls
