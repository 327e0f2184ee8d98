#include "platform/controls/drop_down.h"

#include <algorithm>
#include <cstring>

#include "platform/user/window_manager.h"

namespace controls {

std::optional<RECT> popupArea() {
    HWND main = user::wm().mainWindow();
    RECT area{};
    if (!main || !GetClientRect(main, &area)) return std::nullopt;
    POINT origin{0, 0};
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

LRESULT copyWindowText(std::string_view text, WPARAM maxCount, LPARAM buffer) {
    auto* out = reinterpret_cast<char*>(buffer);
    if (!out || maxCount == 0) return 0;
    const size_t n = std::min<size_t>(text.size(), maxCount - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}

}  // namespace controls
