/*
 * Finds the area pop-ups stay in from the active window's client rectangle, and the dialog code
 * that claims Enter and Escape while a drop-down is open.
 */
#include "platform/controls/drop_down.h"

namespace controls {

std::optional<RECT> popupArea() {
    HWND main = GetActiveWindow();
    RECT area{};
    if (!main || !GetClientRect(main, &area)) return std::nullopt;
    POINT origin{0, 0};
    // The client rectangle starts at 0,0, so moving it by the client origin's screen position puts
    // it in screen coordinates.
    ClientToScreen(main, &origin);
    OffsetRect(&area, origin.x, origin.y);
    return area;
}

LRESULT dropDownDialogCode(bool open, LPARAM message) {
    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    const auto* msg = reinterpret_cast<const MSG*>(message);
    if (open && msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        code |= DLGC_WANTMESSAGE;
    return code;
}

}  // namespace controls
