#include "platform/controls/dropped_list.h"

#include <algorithm>

#include "platform/controls/combo_box.h"
#include "platform/controls/list_rows.h"

namespace controls {
namespace {

constexpr char kClassName[] = "ComboLBox";

DroppedListState& state(HWND list) {
    return user::controlState<DroppedListState>(list);
}

RECT clientOf(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    return client;
}

void invalidateRow(HWND list, const DroppedListState& s, int index) {
    if (index < 0) return;
    const RECT row = rowRect(clientOf(list), index, s.top, comboOf(s).rowHeight);
    InvalidateRect(list, &row, FALSE);
}

void scrollTo(HWND list, int position) {
    DroppedListState& s = state(list);
    const ComboBoxState& combo = comboOf(s);
    scrollRowsTo(list, s.top, position, combo.entries.count(), visibleRows(list, combo.rowHeight));
}

// The bar's scroll codes move the rows, as WM_VSCROLL would.
StandardScrollBars::Notify scroller(HWND list) {
    return [list](int, UINT code, int position) { scrollTo(list, scrolledTop(list, code, position)); };
}

void setHighlight(HWND list, DroppedListState& s, int index) {
    if (index != s.highlight) {
        invalidateRow(list, s, s.highlight);
        s.highlight = index;
        invalidateRow(list, s, s.highlight);
    }
    if (index >= 0) scrollTo(list, topShowing(index, s.top, visibleRows(list, comboOf(s).rowHeight)));
}

// The bar shows when the entries do not fit and the combo box was made with
// WS_VSCROLL; it stays in step with the first row shown.
void layOut(HWND list, DroppedListState& s, int visible) {
    const ComboBoxState& combo = comboOf(s);
    const bool bar = combo.listScrollBarAllowed && combo.entries.count() > visible;
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(list, GWL_STYLE));
    SetWindowLongPtrA(list, GWL_STYLE, bar ? style | WS_VSCROLL : style & ~WS_VSCROLL);
    s.top = std::clamp(s.top, 0, lastTop(combo.entries.count(), visible));
    setRowScrollInfo(list, combo.entries.count(), visible, s.top, FALSE);
}

// ---- Input ----

bool insideWindow(HWND list, POINT client) {
    RECT window{};
    GetWindowRect(list, &window);
    ClientToScreen(list, &client);
    return PtInRect(&window, client);
}

int entryAt(HWND list, const DroppedListState& s, POINT client) {
    const RECT rows = clientOf(list);
    if (!PtInRect(&rows, client)) return -1;
    const ComboBoxState& combo = comboOf(s);
    return rowAt(client.y, s.top, combo.rowHeight, combo.entries.count());
}

void onButtonDown(HWND list, DroppedListState& s, POINT at) {
    if (!insideWindow(list, at)) return closeDropDown(s.combo, -1);
    if (s.bar.press(list, at, scroller(list))) return;
    const int index = entryAt(list, s, at);
    if (index < 0) return;
    s.pressed = true;
    setHighlight(list, s, index);
}

void onMouseMove(HWND list, DroppedListState& s, POINT at) {
    if (s.bar.tracking()) return s.bar.move(list, at, scroller(list));
    const int index = entryAt(list, s, at);
    if (index >= 0) setHighlight(list, s, index);
}

void onButtonUp(HWND list, DroppedListState& s, POINT at) {
    if (s.bar.tracking()) return s.bar.release(list, at, scroller(list));
    const bool opening = comboOf(s).buttonHeld;
    const bool pressed = s.pressed;
    s.pressed = false;
    releaseDropButton(s.combo);
    const int index = entryAt(list, s, at);
    if (index >= 0 && (pressed || opening)) closeDropDown(s.combo, index);
}

LRESULT droppedListProc(HWND list, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        DroppedListState& s = *user::createControlData<DroppedListState>(list);
        s.combo = reinterpret_cast<HWND>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        return DefWindowProcA(list, msg, wParam, lParam);
    }
    DroppedListState* found = user::controlData<DroppedListState>(list);
    if (!found || !user::controlData<ComboBoxState>(found->combo))
        return DefWindowProcA(list, msg, wParam, lParam);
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
            DefWindowProcA(list, WM_NCPAINT, wParam, lParam);
            HDC dc = GetWindowDC(list);
            s.bar.paint(list, dc);
            ReleaseDC(list, dc);
            return 0;
        }
        case WM_LBUTTONDOWN:
            onButtonDown(list, s, at);
            return 0;
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            if (!insideWindow(list, at)) closeDropDown(s.combo, -1);
            return 0;
        case WM_MOUSEMOVE:
            onMouseMove(list, s, at);
            return 0;
        case WM_LBUTTONUP:
            onButtonUp(list, s, at);
            return 0;
        case WM_MOUSEWHEEL:
            scrollTo(list, s.top - wheelNotches(s.wheelRest, wParam) * kWheelRows);
            return 0;
        case WM_TIMER:
            s.bar.timer(list, wParam, scroller(list));
            return 0;
        case WM_CAPTURECHANGED:
            if (reinterpret_cast<HWND>(lParam) != list) closeDropDown(s.combo, -1);
            return 0;
        case WM_CANCELMODE:
            closeDropDown(s.combo, -1);
            return 0;
        default:
            return DefWindowProcA(list, msg, wParam, lParam);
    }
}

}  // namespace

const ComboBoxState& comboOf(const DroppedListState& s) {
    return user::controlState<ComboBoxState>(s.combo);
}

void registerDroppedListClass() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = droppedListProc;
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);
}

HWND createDroppedList(HWND combo) {
    return CreateWindowExA(WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP | WS_BORDER, 0, 0, 0, 0, combo, nullptr,
                           nullptr, combo);
}

void openDroppedList(HWND list, const RECT& screen, int index) {
    DroppedListState& s = state(list);
    const ComboBoxState& combo = comboOf(s);
    SetWindowPos(list, nullptr, screen.left, screen.top, screen.right - screen.left,
                 screen.bottom - screen.top, SWP_NOZORDER | SWP_NOACTIVATE);
    s.highlight = combo.entries.contains(static_cast<WPARAM>(index)) ? index : -1;
    s.top = std::max(0, s.highlight);
    s.pressed = false;
    layOut(list, s, visibleRows(list, combo.rowHeight));
    ShowWindow(list, SW_SHOWNA);
    SetCapture(list);
}

void closeDroppedList(HWND list) {
    DroppedListState* s = user::controlData<DroppedListState>(list);
    if (!s) return;
    s->bar.cancel(list, scroller(list));
    s->pressed = false;
    ShowWindow(list, SW_HIDE);
}

int highlighted(HWND list) {
    DroppedListState* s = user::controlData<DroppedListState>(list);
    return s ? s->highlight : -1;
}

void highlight(HWND list, int index) {
    if (DroppedListState* s = user::controlData<DroppedListState>(list)) setHighlight(list, *s, index);
}

void refreshDroppedList(HWND list) {
    DroppedListState* s = user::controlData<DroppedListState>(list);
    if (!s) return;
    const ComboBoxState& combo = comboOf(*s);
    if (s->highlight >= combo.entries.count()) s->highlight = combo.entries.count() - 1;
    layOut(list, *s, visibleRows(list, combo.rowHeight));
    user::redrawFrame(list);
    InvalidateRect(list, nullptr, FALSE);
}

}  // namespace controls
