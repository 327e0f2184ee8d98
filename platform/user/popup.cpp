/*
 * Keeps one open pop-up record (pop-up, owner, cancel function) in the window manager state and
 * ends it from each event hook. openPopup cancels any earlier pop-up before showing the new one,
 * recording it and giving it the capture. cancelPopup takes the cancel function out, forgets the
 * record, releases the capture, then calls the function; forget alone, used when either window is
 * destroyed, calls nothing.
 */
#include "platform/user/popup.h"

#include "platform/user/internal/window_manager_state.h"

namespace user {
namespace {

bool isPress(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            return true;
        default:
            return false;
    }
}

bool isKey(UINT message) {
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_CHAR;
}

void forget() {
    wm().m_popup = {};
}

}  // namespace

void openPopup(HWND owner, HWND popup, PopupCancel cancel) {
    cancelPopup();
    ShowWindow(popup, SW_SHOWNA);
    wm().m_popup = {popup, owner, std::move(cancel)};
    SetCapture(popup);
}

void closePopup(HWND popup) {
    if (!popup || wm().m_popup.popup != popup) return;
    forget();
    if (GetCapture() == popup) ReleaseCapture();
}

HWND openPopupOf(HWND owner) {
    const auto& open = wm().m_popup;
    return open.popup && open.owner == owner ? open.popup : nullptr;
}

void cancelPopup() {
    auto& open = wm().m_popup;
    if (!open.popup) return;
    // Moved out first because closePopup forgets the record, the function with it.
    const PopupCancel cancel = std::move(open.cancel);
    closePopup(open.popup);
    if (cancel) cancel();
}

bool forwardPopupKey(HWND owner, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND popup = openPopupOf(owner);
    if (!popup || !isKey(message)) return false;
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE)
        cancelPopup();
    else
        SendMessageA(popup, message, wParam, lParam);
    // A key that closed the pop-up also takes the owner's one queued WM_CHAR, so Escape or Enter
    // cannot reach the owner.
    MSG pending;
    if (message != WM_CHAR && openPopupOf(owner) != popup)
        PeekMessageA(&pending, owner, WM_CHAR, WM_CHAR, PM_REMOVE);
    return true;
}

bool popupTakesPress(const MSG& msg) {
    HWND popup = wm().m_popup.popup;
    if (!popup || msg.hwnd != popup || !isPress(msg.message)) return false;
    // Press coordinates are client-relative; a press inside the pop-up's window rectangle goes on,
    // one outside cancels and is swallowed.
    POINT at{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    ClientToScreen(popup, &at);
    RECT window{};
    GetWindowRect(popup, &window);
    if (PtInRect(&window, at)) return false;
    cancelPopup();
    return true;
}

void popupCaptureLost(HWND previous) {
    if (previous && previous == wm().m_popup.popup) cancelPopup();
}

void popupFocusLeaving(HWND previous) {
    if (previous && previous == wm().m_popup.owner) cancelPopup();
}

void popupOwnerDisabled(HWND hwnd) {
    if (hwnd == wm().m_popup.owner) cancelPopup();
}

void popupWindowGone(HWND hwnd) {
    const auto& open = wm().m_popup;
    if (hwnd == open.popup || hwnd == open.owner) forget();
}

}  // namespace user
