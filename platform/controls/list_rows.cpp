/*
 * Provides row arithmetic and drawing shared by list-style controls. Rows all have one height, and
 * row i sits at (i - top) * rowHeight in the client area. The scroll bar's position is the index
 * of the top row. Callers keep their own state and pass counts and heights in as plain numbers;
 * scrollRowsTo alone writes back, through its top reference.
 */
#include "platform/controls/list_rows.h"

#include <algorithm>

#include "platform/gdi/codepage.h"

namespace controls {

int rowHeight(HWND hwnd, HFONT font) {
    HDC dc = GetDC(hwnd);
    // The font stays selected when the DC is released. The height is at least 1 because callers
    // divide by it.
    if (font) SelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    ReleaseDC(hwnd, dc);
    return std::max<int>(1, metrics.tmHeight);
}

int wholeRows(int height, int rowHeight) {
    // Integer division drops any partial row, so 100 pixels of 13-pixel rows give 7; never fewer
    // than 1.
    return std::max(1, height / rowHeight);
}

int rowAt(int y, int top, int rowHeight, int count) {
    // A point above the client area answers -1, and so does one below the last entry.
    if (y < 0) return -1;
    const int index = top + y / rowHeight;
    return index < count ? index : -1;
}

RECT rowRect(const RECT& client, int index, int top, int rowHeight) {
    const int y = (index - top) * rowHeight;
    return {client.left, y, client.right, y + rowHeight};
}

int visibleRows(HWND hwnd, int rowHeight) {
    RECT client{};
    GetClientRect(hwnd, &client);
    return wholeRows(client.bottom, rowHeight);
}

int lastTop(int count, int visible) {
    // The highest top that still fills the view: 10 entries and 4 visible rows give 6.
    return std::max(0, count - visible);
}

int topShowing(int index, int top, int visible) {
    if (index < top) return index;
    // An index below the view becomes the last visible row: top 0, 4 visible, index 6 gives top 3.
    if (index >= top + visible) return index - visible + 1;
    return top;
}

void setRowScrollInfo(HWND hwnd, int count, int visible, int top, BOOL redraw) {
    SCROLLINFO info{sizeof info,
                    SIF_RANGE | SIF_PAGE | SIF_POS,
                    0,
                    std::max(0, count - 1),
                    static_cast<UINT>(visible),
                    top,
                    0};
    SetScrollInfo(hwnd, SB_VERT, &info, redraw);
}

void scrollRowsTo(HWND hwnd, int& top, int position, int count, int visible) {
    position = std::clamp(position, 0, lastTop(count, visible));
    if (position == top) return;
    top = position;
    SetScrollPos(hwnd, SB_VERT, position, TRUE);
    InvalidateRect(hwnd, nullptr, FALSE);
}

int scrolledTop(HWND hwnd, UINT code, int position) {
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(hwnd, SB_VERT, &info);
    // A zero page still moves by one row.
    const int page = std::max(1, static_cast<int>(info.nPage));
    switch (code) {
        case SB_LINEUP:
            return info.nPos - 1;
        case SB_LINEDOWN:
            return info.nPos + 1;
        case SB_PAGEUP:
            return info.nPos - page;
        case SB_PAGEDOWN:
            return info.nPos + page;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            return position;
        default:
            return info.nPos;
    }
}

int wheelNotches(int& rest, WPARAM wParam) {
    // The high word is the signed wheel delta. The remainder stays in rest so that partial notches
    // add up: two deltas of 60 give one notch and rest 0.
    rest += static_cast<int16_t>(HIWORD(wParam));
    const int notches = rest / WHEEL_DELTA;
    rest -= notches * WHEEL_DELTA;
    return notches;
}

void drawEntryText(HDC dc, const RECT& rect, std::u32string_view text) {
    RECT inside = rect;
    // A two-pixel margin keeps the text off the left edge.
    inside.left += 2;
    const std::wstring wide = codepage::toWide(text);
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &inside,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void paintRows(HDC dc, const RECT& client, const EntryList& entries, int top, int rowHeight, HFONT font,
               bool disabled, const std::function<RowLook(int)>& look) {
    paintRows(
        dc, client, entries.count(), [&](int i) { return entries[i].text; }, top, rowHeight, font, disabled,
        look);
}

void paintRows(HDC dc, const RECT& client, int count, const std::function<std::u32string(int)>& textOf,
               int top, int rowHeight, HFONT font, bool disabled, const std::function<RowLook(int)>& look) {
    if (font) SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    int y = client.top;
    // A negative top starts drawing at entry 0. The loop stops at the last entry or at the bottom
    // edge.
    for (int i = std::max(0, top); i < count && y < client.bottom; ++i, y += rowHeight) {
        const RECT row{client.left, y, client.right, y + rowHeight};
        const RowLook rowLook = look(i);
        FillRect(dc, &row, GetSysColorBrush(rowLook.selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(disabled           ? COLOR_GRAYTEXT
                                     : rowLook.selected ? COLOR_HIGHLIGHTTEXT
                                                        : COLOR_WINDOWTEXT));
        drawEntryText(dc, row, textOf(i));
        if (rowLook.caret) DrawFocusRect(dc, &row);
    }
    const RECT below{client.left, y, client.right, client.bottom};
    // Below the last drawn row the window colour fills the rest, so the client area is covered
    // completely.
    if (!IsRectEmpty(&below)) FillRect(dc, &below, GetSysColorBrush(COLOR_WINDOW));
}

std::optional<int> rowForKey(WPARAM vk, int current, int count, int page) {
    // An empty list and any key that does not move answer nothing; other results are clamped into
    // the list.
    if (count == 0) return std::nullopt;
    int row = 0;
    switch (vk) {
        case VK_UP:
        case VK_LEFT:
            row = current - 1;
            break;
        case VK_DOWN:
        case VK_RIGHT:
            row = current + 1;
            break;
        case VK_PRIOR:
            row = current - page;
            break;
        case VK_NEXT:
            row = current + page;
            break;
        case VK_HOME:
            row = 0;
            break;
        case VK_END:
            row = count - 1;
            break;
        default:
            return std::nullopt;
    }
    return std::clamp(row, 0, count - 1);
}

}  // namespace controls
