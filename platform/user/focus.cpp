// Keyboard focus and mouse capture.
#include "platform/user/internal/window_manager_state.h"
#include "platform/user/popup.h"

using user::wm;

// A non-null handle that names no window changes nothing and returns null; a null handle clears
// the focus.
HWND SetFocus(HWND hwnd) {
    auto& m = wm();
    if (hwnd && !m.find(hwnd)) return nullptr;
    HWND previous = m.m_focus;
    if (previous == hwnd) return previous;
    user::popupFocusLeaving(previous);
    // Focus is cleared before WM_KILLFOCUS, so the losing window already sees no focus if it calls
    // GetFocus; wParam tells it which window gains focus.
    m.m_focus = nullptr;
    if (previous) SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The window may have gone while the old focus window said goodbye.
    if (hwnd && !m.find(hwnd)) return previous;
    m.m_focus = hwnd;
    if (hwnd) SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    // The focus event is raised only if the WM_SETFOCUS handler did not move the focus elsewhere.
    if (hwnd && GetFocus() == hwnd) NotifyWinEvent(EVENT_OBJECT_FOCUS, hwnd, OBJID_CLIENT, CHILDID_SELF);
    return previous;
}

HWND GetFocus() {
    return wm().m_focus;
}

HWND GetActiveWindow() {
    return wm().mainWindow();
}

HWND SetCapture(HWND hwnd) {
    auto& m = wm();
    if (!m.find(hwnd)) return nullptr;
    HWND previous = m.m_capture;
    if (previous == hwnd) return previous;
    // The new holder is recorded before WM_CAPTURECHANGED is sent, so the old window already sees
    // it; lParam names the new holder.
    m.m_capture = hwnd;
    if (previous) SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    user::popupCaptureLost(previous);
    return previous;
}

BOOL ReleaseCapture() {
    auto& m = wm();
    HWND previous = m.m_capture;
    // Releasing when nothing holds the capture still succeeds and sends nothing.
    if (!previous) return TRUE;
    m.m_capture = nullptr;
    SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
    user::popupCaptureLost(previous);
    return TRUE;
}

HWND GetCapture() {
    return wm().m_capture;
}
