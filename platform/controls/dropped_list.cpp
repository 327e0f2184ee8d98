/*
 * Runs the combo box's dropped list, a pop-up window of class "ComboLBox" owned by its combo box.
 * The list holds only its highlight, first shown row, press flag and scroll bar; it asks the combo
 * box for the entry count and row height each time, and hands a choice back with CBX_CHOOSE.
 * createDroppedList passes the combo box and the scroll bar permission through lpCreateParams,
 * which WM_NCCREATE copies. placeDroppedList sets the position and resets the highlight and first
 * row, refreshDroppedList catches up after the entries change, and closeDroppedList gives up the
 * pop-up and hides the list.
 */
#include "platform/controls/dropped_list.h"

#include <algorithm>

#include "platform/controls/list_rows.h"
#include "platform/user/popup.h"

namespace controls {
namespace {

constexpr char kClassName[] = "ComboLBox";

DroppedListState& state(HWND list) {
    return user::controlState<DroppedListState>(list);
}

// What the list shows it asks its combo box for.
int entryCount(const DroppedListState& s) {
    return static_cast<int>(SendMessageA(s.combo, CB_GETCOUNT, 0, 0));
}

int rowHeightOf(const DroppedListState& s) {
    return static_cast<int>(SendMessageA(s.combo, CB_GETITEMHEIGHT, 0, 0));
}

RECT clientOf(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    return client;
}

void invalidateRow(HWND list, const DroppedListState& s, int index) {
    // -1 stands for no row, so there is nothing to redraw.
    if (index < 0) return;
    const RECT row = rowRect(clientOf(list), index, s.top, rowHeightOf(s));
    InvalidateRect(list, &row, FALSE);
}

void scrollTo(HWND list, int position) {
    // The state is looked up here because the scroller closure carries only the window handle.
    DroppedListState& s = state(list);
    scrollRowsTo(list, s.top, position, entryCount(s), visibleRows(list, rowHeightOf(s)));
}

// The bar's scroll codes move the rows, as WM_VSCROLL would.
StandardScrollBars::Notify scroller(HWND list) {
    // The first argument is ignored; scrolledTop turns the code and position into a new first row.
    return [list](int, UINT code, int position) { scrollTo(list, scrolledTop(list, code, position)); };
}

void setHighlight(HWND list, DroppedListState& s, int index) {
    // Only a real change repaints the old and new rows and notifies.
    if (index != s.highlight) {
        invalidateRow(list, s, s.highlight);
        s.highlight = index;
        invalidateRow(list, s, s.highlight);
        // The combo box's entries are what assistive technology knows.
        NotifyWinEvent(EVENT_OBJECT_SELECTION, GetWindow(list, GW_OWNER), OBJID_CLIENT, CHILDID_SELF);
    }
    // Even an unchanged highlight is scrolled into view; -1 leaves the scroll position alone.
    if (index >= 0) scrollTo(list, topShowing(index, s.top, visibleRows(list, rowHeightOf(s))));
}

// The bar shows when the entries do not fit and the combo box was made with
// WS_VSCROLL; it stays in step with the first row shown.
void layOut(HWND list, DroppedListState& s, int visible) {
    const int count = entryCount(s);
    const bool bar = s.scrollBarAllowed && count > visible;
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(list, GWL_STYLE));
    // The scroll bar is shown or hidden by setting WS_VSCROLL in the style directly, which is why
    // refreshDroppedList redraws the frame.
    SetWindowLongPtrA(list, GWL_STYLE, bar ? style | WS_VSCROLL : style & ~WS_VSCROLL);
    // A first row left over from a longer list is pulled back into what lastTop allows.
    s.top = std::clamp(s.top, 0, lastTop(count, visible));
    setRowScrollInfo(list, count, visible, s.top, FALSE);
}

// ---- Input ----

int entryAt(HWND list, const DroppedListState& s, POINT client) {
    const RECT rows = clientOf(list);
    // Points outside the client area name no entry.
    if (!PtInRect(&rows, client)) return -1;
    return rowAt(client.y, s.top, rowHeightOf(s), entryCount(s));
}

// Presses outside the list never arrive: they give the pop-up up.
void onButtonDown(HWND list, DroppedListState& s, POINT at) {
    // The scroll bar gets the press first; only a press it does not take can pick an entry.
    if (s.bar.press(list, at, scroller(list))) return;
    const int index = entryAt(list, s, at);
    if (index < 0) return;
    // Marks that the press began on an entry, so the release may choose.
    s.pressed = true;
    setHighlight(list, s, index);
}

void onMouseMove(HWND list, DroppedListState& s, POINT at) {
    // While the bar tracks a drag, moves and the release are its alone.
    if (s.bar.tracking()) return s.bar.move(list, at, scroller(list));
    const int index = entryAt(list, s, at);
    if (index >= 0) setHighlight(list, s, index);
}

void onButtonUp(HWND list, DroppedListState& s, POINT at) {
    if (s.bar.tracking()) return s.bar.release(list, at, scroller(list));
    // The combo box's answer lets a release choose an entry even when the press did not start on
    // the list.
    const bool opening = SendMessageA(s.combo, CBX_RELEASEBUTTON, 0, 0);
    const bool pressed = s.pressed;
    s.pressed = false;
    const int index = entryAt(list, s, at);
    // A release off every entry chooses nothing.
    if (index >= 0 && (pressed || opening)) SendMessageA(s.combo, CBX_CHOOSE, static_cast<WPARAM>(index), 0);
}

// The keys the combo box passes on move the highlight; the choice and the
// cancel are the combo box's.
void onKeyDown(HWND list, DroppedListState& s, WPARAM vk) {
    // A page is one row less than what shows, at least one: 8 visible rows move Page Down by 7, 1
    // visible row by 1.
    const int page = std::max(1, visibleRows(list, rowHeightOf(s)) - 1);
    if (const auto row = rowForKey(vk, s.highlight, entryCount(s), page)) setHighlight(list, s, *row);
}

void onChar(HWND list, DroppedListState& s, WPARAM ch) {
    const char32_t c = user::typedCharacter(ch);
    // Control characters and the space do not search.
    if (c <= U' ') return;
    // The combo box searches, starting from the current highlight; a negative answer leaves the
    // highlight as it is.
    const auto found = static_cast<int>(
        SendMessageA(s.combo, CBX_FINDINITIAL, static_cast<WPARAM>(s.highlight), static_cast<LPARAM>(c)));
    if (found >= 0) setHighlight(list, s, found);
}

LRESULT droppedListProc(HWND list, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The initial state lives only for the CreateWindowExA call in createDroppedList, so its two
    // fields are copied here.
    if (msg == WM_NCCREATE) {
        DroppedListState& s = *user::createControlData<DroppedListState>(list);
        const auto& initial =
            *static_cast<const DroppedListState*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        s.combo = initial.combo;
        s.scrollBarAllowed = initial.scrollBarAllowed;
        return DefWindowProcA(list, msg, wParam, lParam);
    }
    DroppedListState* found = user::controlData<DroppedListState>(list);
    // Once the combo box is gone every message falls to DefWindowProc, since each entry query
    // would go to a dead window.
    if (!found || !IsWindow(found->combo)) return DefWindowProcA(list, msg, wParam, lParam);
    DroppedListState& s = *found;
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (msg) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            paintDroppedList(list, s, BeginPaint(list, &ps));
            EndPaint(list, &ps);
            return 0;
        }
        case WM_NCPAINT: {
            // The default frame is drawn first and the bar painted over it.
            DefWindowProcA(list, WM_NCPAINT, wParam, lParam);
            HDC dc = GetWindowDC(list);
            s.bar.paint(list, dc);
            ReleaseDC(list, dc);
            return 0;
        }
        case WM_LBUTTONDOWN:
            onButtonDown(list, s, at);
            return 0;
        case WM_MOUSEMOVE:
            onMouseMove(list, s, at);
            return 0;
        case WM_LBUTTONUP:
            onButtonUp(list, s, at);
            return 0;
        case WM_MOUSEWHEEL:
            // wheelNotches keeps the leftover of partial notches in wheelRest; each whole notch
            // away from the user moves the first row up by kWheelRows.
            scrollTo(list, s.top - wheelNotches(s.wheelRest, wParam) * kWheelRows);
            return 0;
        case WM_TIMER:
            s.bar.timer(list, wParam, scroller(list));
            return 0;
        case WM_KEYDOWN:
            onKeyDown(list, s, wParam);
            return 0;
        case WM_CHAR:
            onChar(list, s, wParam);
            return 0;
        case LB_GETCURSEL:
            // The highlight serves as the list's selection, -1 when there is none.
            return s.highlight;
        case LB_SETCURSEL:
            setHighlight(list, s, static_cast<int>(wParam));
            return s.highlight;
        default:
            return DefWindowProcA(list, msg, wParam, lParam);
    }
}

}  // namespace

void registerDroppedListClass() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = droppedListProc;
    wc.lpszClassName = kClassName;
    user::registerControlClass(wc);
}

HWND createDroppedList(HWND combo, bool scrollBarAllowed) {
    DroppedListState initial;
    initial.combo = combo;
    initial.scrollBarAllowed = scrollBarAllowed;
    // The combo box is passed as the owner of this pop-up, which setHighlight reads back with
    // GW_OWNER.
    return CreateWindowExA(WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP | WS_BORDER, 0, 0, 0, 0, combo, nullptr,
                           nullptr, &initial);
}

void placeDroppedList(HWND list, const RECT& screen, int index) {
    DroppedListState& s = state(list);
    SetWindowPos(list, nullptr, screen.left, screen.top, screen.right - screen.left,
                 screen.bottom - screen.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // An index outside the entries leaves no highlight; the first row starts at the highlight, or
    // 0, and layOut then clamps it.
    s.highlight = index >= 0 && index < entryCount(s) ? index : -1;
    s.top = std::max(0, s.highlight);
    s.pressed = false;
    layOut(list, s, visibleRows(list, rowHeightOf(s)));
}

void closeDroppedList(HWND list) {
    DroppedListState* s = user::controlData<DroppedListState>(list);
    if (!s) return;
    user::closePopup(list);
    // Ends any drag of the scroll bar, and the press flag is cleared, so the next opening starts
    // fresh.
    s->bar.cancel(list, scroller(list));
    s->pressed = false;
    ShowWindow(list, SW_HIDE);
}

void refreshDroppedList(HWND list) {
    DroppedListState* s = user::controlData<DroppedListState>(list);
    if (!s) return;
    const int count = entryCount(*s);
    // Removed entries pull the highlight back to the last one; no entries leave -1.
    if (s->highlight >= count) s->highlight = count - 1;
    layOut(list, *s, visibleRows(list, rowHeightOf(*s)));
    // The frame is redrawn because layOut may have added or removed the scroll bar.
    user::redrawFrame(list);
    InvalidateRect(list, nullptr, FALSE);
}

}  // namespace controls
