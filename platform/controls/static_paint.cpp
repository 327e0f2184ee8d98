// Drawing of the "STATIC" class: the background, the sunken border, the text
// laid out as the style asks, and the focus rectangle around the text.
#include <string>

#include "platform/controls/look.h"
#include "platform/controls/static.h"
#include "platform/gdi/codepage.h"

namespace controls {
namespace {

// The DrawTextW format that gives each text style its layout. A label without
// word wrap still breaks at line breaks in its text; what is too wide is cut
// off at the right edge by the clip.
UINT textFormat(DWORD style) {
    UINT format = DT_EXPANDTABS;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    switch (style & SS_TYPEMASK) {
        case SS_CENTER:
            return format | DT_CENTER | DT_WORDBREAK;
        case SS_RIGHT:
            return format | DT_RIGHT | DT_WORDBREAK;
        case SS_LEFTNOWORDWRAP:
            return format | DT_LEFT;
        case SS_SIMPLE:
            return format | DT_LEFT | DT_SINGLELINE;
        default:
            return format | DT_LEFT | DT_WORDBREAK;
    }
}

// Where the text lands inside the area: as wide as its widest line, placed
// as the format aligns it, and no larger than the area.
RECT textBounds(HDC dc, const std::wstring& text, const RECT& area, UINT format) {
    RECT measured{area.left, area.top, area.right, area.top};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, format | DT_CALCRECT);
    const int width = measured.right - measured.left;
    int left = area.left;
    if (format & DT_CENTER) left = (area.left + area.right - width) / 2;
    if (format & DT_RIGHT) left = area.right - width;
    RECT bounds{left, area.top, left + width, measured.bottom};
    IntersectRect(&bounds, &bounds, &area);
    return bounds;
}

}  // namespace

void paintStatic(HWND hwnd, const StaticState& state, HDC dc) {
    RECT area;
    GetClientRect(hwnd, &area);
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    if (style & SS_SUNKEN) look::drawStaticEdge(dc, area);

    SelectObject(dc, state.font ? state.font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const std::wstring text = codepage::toWide(user::windowText(hwnd));
    const UINT format = textFormat(style);
    if (IsWindowEnabled(hwnd)) {
        RECT textArea = area;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textArea, format);
    } else {
        look::drawDisabledText(dc, text, area, format);
    }

    if (GetFocus() != hwnd) return;
    // An empty label still shows where the focus is, around all of itself.
    RECT focus = text.empty() ? area : textBounds(dc, text, area, format);
    if (!text.empty()) InflateRect(&focus, 1, 1);
    IntersectRect(&focus, &focus, &area);
    DrawFocusRect(dc, &focus);
}

}  // namespace controls
