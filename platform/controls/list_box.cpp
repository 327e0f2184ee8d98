/*
 * Runs the LISTBOX window procedure. listBoxProc sends entry messages to entryMessage, which first
 * offers them to the shared answerEntryMessage and then handles the list's own selection, caret
 * and scroll messages. Mouse, key and focus messages go to the input handlers. Every handler acts
 * on the ListBoxState created in WM_NCCREATE; a window without that state gets DefWindowProcA.
 * After each change to the entries, the caret is kept on the same entry where it can be, and
 * updateScrollBar clamps top and shows or hides the bar.
 */
#include "platform/controls/list_box.h"

#include <algorithm>

#include "platform/controls/controls.h"
#include "platform/controls/drag.h"
#include "platform/controls/entry_messages.h"
#include "platform/controls/list_rows.h"

namespace controls {
namespace {

ListBoxState& state(HWND hwnd) {
    return user::controlState<ListBoxState>(hwnd);
}

bool multiple(HWND hwnd) {
    return user::styleOf(hwnd) & LBS_MULTIPLESEL;
}

RECT clientOf(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    return client;
}

void notify(HWND hwnd, WORD code) {
    // Selection and double-click notifications honour LBS_NOTIFY; onFocus sends its focus
    // notifications without this check.
    if (user::styleOf(hwnd) & LBS_NOTIFY) user::notifyParent(hwnd, code);
}

void invalidateRow(HWND hwnd, const ListBoxState& s, int index) {
    // Only the row's own band is repainted; a row scrolled out of view gives a rectangle outside
    // the client area.
    const RECT row = rowRect(clientOf(hwnd), index, s.top, s.rowHeight);
    InvalidateRect(hwnd, &row, FALSE);
}

// ---- Geometry and scrolling ----

// The bar shows only while the entries need it, as the classic list's does;
// showing or hiding it changes the width of the client area.
void updateScrollBar(HWND hwnd, ListBoxState& s) {
    const int visible = visibleRows(hwnd, s.rowHeight);
    // top is clamped first, so the list never starts past lastTop after entries go away: 10
    // entries and 4 visible rows allow a top from 0 to 6.
    s.top = std::clamp(s.top, 0, lastTop(s.entries.count(), visible));
    const bool needed = s.scrollBarAllowed && s.entries.count() > visible;
    const DWORD style = user::styleOf(hwnd);
    // The style is changed, and the frame redrawn, only when the bar actually has to appear or
    // disappear.
    if (needed != ((style & WS_VSCROLL) != 0)) {
        SetWindowLongPtrA(hwnd, GWL_STYLE, needed ? style | WS_VSCROLL : style & ~WS_VSCROLL);
        user::redrawFrame(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    setRowScrollInfo(hwnd, s.entries.count(), visible, s.top, needed);
}

void scrollTo(HWND hwnd, int position) {
    ListBoxState& s = state(hwnd);
    scrollRowsTo(hwnd, s.top, position, s.entries.count(), visibleRows(hwnd, s.rowHeight));
}

// The bar's scroll codes move the rows, as WM_VSCROLL would.
StandardScrollBars::Notify scroller(HWND hwnd) {
    // The bar index argument is ignored; scrolledTop turns the code into a new top row from the
    // current scroll info.
    return [hwnd](int, UINT code, int position) { scrollTo(hwnd, scrolledTop(hwnd, code, position)); };
}

// Without LBS_NOINTEGRALHEIGHT the list is exactly as high as the whole rows
// that fit into the height it was given, so that no row is cut off.
void fitHeight(HWND hwnd, ListBoxState& s) {
    if (user::styleOf(hwnd) & LBS_NOINTEGRALHEIGHT) return;
    RECT window{};
    GetWindowRect(hwnd, &window);
    // frame is the non-client height. For example, a 100-pixel window with a 96-pixel client,
    // asked for 100 with 13-pixel rows, gets 4 + 7 * 13 = 95.
    const int frame = (window.bottom - window.top) - clientOf(hwnd).bottom;
    s.fittedHeight = frame + wholeRows(s.requestedHeight - frame, s.rowHeight) * s.rowHeight;
    // Nothing is moved when the height already fits, so fitting does not resize the window again
    // and again.
    if (s.fittedHeight == window.bottom - window.top) return;
    SetWindowPos(hwnd, nullptr, 0, 0, window.right - window.left, s.fittedHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A size the list did not give itself is a new height to fit.
void onSize(HWND hwnd, ListBoxState& s) {
    RECT window{};
    GetWindowRect(hwnd, &window);
    // The WM_SIZE caused by fitHeight's own SetWindowPos matches fittedHeight and is not taken as
    // a new request; any other height replaces requestedHeight.
    if (window.bottom - window.top != s.fittedHeight) {
        s.requestedHeight = window.bottom - window.top;
        fitHeight(hwnd, s);
    }
    updateScrollBar(hwnd, s);
}

void onSetFont(HWND hwnd, ListBoxState& s, HFONT font, bool redraw) {
    s.font = font;
    // Fitting comes before the bar update because fitting can resize the window, and the bar
    // depends on the resulting client height.
    s.rowHeight = rowHeight(hwnd, font);
    fitHeight(hwnd, s);
    updateScrollBar(hwnd, s);
    if (redraw) InvalidateRect(hwnd, nullptr, FALSE);
}

// ---- Caret and selection ----

void moveCaret(HWND hwnd, ListBoxState& s, int index) {
    // With no entries the caret is left as it is; otherwise it is clamped, so moving up from row 0
    // stays on 0.
    if (s.entries.count() == 0) return;
    index = std::clamp(index, 0, s.entries.count() - 1);
    if (index != s.caret) {
        // Both the old and the new caret rows are invalidated so that the focus rectangle moves.
        invalidateRow(hwnd, s, s.caret);
        s.caret = index;
        invalidateRow(hwnd, s, s.caret);
        NotifyWinEvent(EVENT_OBJECT_SELECTION, hwnd, OBJID_CLIENT, CHILDID_SELF);
    }
    // Scrolling runs even when the caret did not move, so a clamped target such as End on the last
    // row is still brought into view.
    scrollTo(hwnd, topShowing(index, s.top, visibleRows(hwnd, s.rowHeight)));
}

bool setSelected(HWND hwnd, ListBoxState& s, int index, bool selected) {
    Entry& entry = s.entries[index];
    // Returns whether anything changed, so that callers send LBN_SELCHANGE only on real changes.
    if (entry.selected == selected) return false;
    entry.selected = selected;
    invalidateRow(hwnd, s, index);
    NotifyWinEvent(EVENT_OBJECT_SELECTION, hwnd, OBJID_CLIENT, CHILDID_SELF);
    return true;
}

// Selects one entry and no other; -1 selects none.
bool selectOnly(HWND hwnd, ListBoxState& s, int index) {
    bool changed = false;
    // setSelected is called before changed is read, so the || never skips an entry once an earlier
    // one has changed.
    for (int i = 0; i < s.entries.count(); ++i) changed = setSelected(hwnd, s, i, i == index) || changed;
    return changed;
}

// Where the keyboard sends the caret; a single-selection list selects
// what the caret reaches.
void goTo(HWND hwnd, ListBoxState& s, int index) {
    if (s.entries.count() == 0) return;
    moveCaret(hwnd, s, index);
    // In a multiple-selection list the keys move only the caret.
    if (!multiple(hwnd) && selectOnly(hwnd, s, s.caret)) notify(hwnd, LBN_SELCHANGE);
}

// ---- Input ----

void onButtonDown(HWND hwnd, ListBoxState& s, POINT at, bool twice) {
    // A press that the scroll bar takes ends here, before the focus moves to the list.
    if (s.bar.press(hwnd, at, scroller(hwnd))) return;
    SetFocus(hwnd);
    const RECT client = clientOf(hwnd);
    if (!PtInRect(&client, at)) return;
    // Below the last entry there is nothing to select.
    const int index = rowAt(at.y, s.top, s.rowHeight, s.entries.count());
    if (index < 0) return;
    moveCaret(hwnd, s, index);
    // A click toggles the entry in a multiple-selection list; otherwise it selects that entry
    // alone.
    const bool changed =
        multiple(hwnd) ? setSelected(hwnd, s, index, !s.entries[index].selected) : selectOnly(hwnd, s, index);
    if (changed) notify(hwnd, LBN_SELCHANGE);
    // LBN_DBLCLK goes out only for a double click on an entry, after any selection change.
    if (twice) notify(hwnd, LBN_DBLCLK);
}

void onKeyDown(HWND hwnd, ListBoxState& s, WPARAM vk) {
    // A page is the visible rows less one, and never less than one: 5 visible rows page by 4.
    const int page = std::max(1, visibleRows(hwnd, s.rowHeight) - 1);
    switch (vk) {
        case VK_UP:
        case VK_LEFT:
            goTo(hwnd, s, s.caret - 1);
            break;
        case VK_DOWN:
        case VK_RIGHT:
            goTo(hwnd, s, s.caret + 1);
            break;
        case VK_PRIOR:
            goTo(hwnd, s, s.caret - page);
            break;
        case VK_NEXT:
            goTo(hwnd, s, s.caret + page);
            break;
        case VK_HOME:
            goTo(hwnd, s, 0);
            break;
        case VK_END:
            goTo(hwnd, s, s.entries.count() - 1);
            break;
        case VK_SPACE:
            // Space toggles only in a multiple-selection list and only while the caret is on an
            // entry.
            if (multiple(hwnd) && s.entries.contains(static_cast<WPARAM>(s.caret))) {
                setSelected(hwnd, s, s.caret, !s.entries[s.caret].selected);
                notify(hwnd, LBN_SELCHANGE);
            }
            break;
        default:
            break;
    }
}

void onChar(HWND hwnd, ListBoxState& s, WPARAM ch) {
    const char32_t c = user::typedCharacter(ch);
    // Control characters and the space start no search; the space is handled as a key in
    // onKeyDown.
    if (c <= U' ') return;
    const int found = s.entries.findByInitial(c, s.caret);
    if (found >= 0) goTo(hwnd, s, found);
}

void onFocus(HWND hwnd, ListBoxState& s, bool focused) {
    s.focused = focused;
    // Only the caret's row is repainted, since only its focus rectangle depends on focus.
    invalidateRow(hwnd, s, s.caret);
    user::notifyParent(hwnd, focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
}

// ---- Messages about entries ----

LRESULT afterInsert(HWND hwnd, ListBoxState& s, int index) {
    // An entry that goes in at or before the caret pushes the caret down, so it stays on the same
    // entry. The first entry into an empty list leaves it at 0. Example: caret 3, insert at 1
    // gives caret 4.
    if (index <= s.caret && s.entries.count() > 1) ++s.caret;
    updateScrollBar(hwnd, s);
    InvalidateRect(hwnd, nullptr, FALSE);
    return index;
}

LRESULT deleteEntry(HWND hwnd, ListBoxState& s, WPARAM index) {
    if (!s.entries.contains(index)) return LB_ERR;
    s.entries.erase(static_cast<int>(index));
    // The caret moves up one when an entry above it goes, or when it stood past the new end; it
    // never drops below 0. Example: 5 entries, caret 4, deleting 4 gives caret 3.
    if (s.caret > static_cast<int>(index) || s.caret >= s.entries.count()) s.caret = std::max(0, s.caret - 1);
    updateScrollBar(hwnd, s);
    InvalidateRect(hwnd, nullptr, FALSE);
    // Answers the number of entries left.
    return s.entries.count();
}

LRESULT resetContent(HWND hwnd, ListBoxState& s) {
    s.entries.clear();
    s.caret = 0;
    updateScrollBar(hwnd, s);
    InvalidateRect(hwnd, nullptr, FALSE);
    return LB_OKAY;
}

LRESULT selectedCount(HWND hwnd, const ListBoxState& s) {
    if (!multiple(hwnd)) return LB_ERR;
    LRESULT count = 0;
    for (int i = 0; i < s.entries.count(); ++i) count += s.entries[i].selected ? 1 : 0;
    return count;
}

// The indexes of the selected entries in ascending order, as many as the
// caller has room for; a capacity of zero or less takes none.
LRESULT selectedItems(HWND hwnd, const ListBoxState& s, WPARAM capacity, LPARAM buffer) {
    if (!multiple(hwnd)) return LB_ERR;
    const int room = static_cast<int>(capacity);
    // The capacity is checked before the buffer, so a zero capacity answers 0 even with a null
    // buffer.
    if (room <= 0) return 0;
    if (!buffer) return LB_ERR;
    auto* out = reinterpret_cast<int*>(buffer);
    int written = 0;
    // Writing stops once the caller's room is full, even if more entries are selected.
    for (int i = 0; i < s.entries.count() && written < room; ++i)
        if (s.entries[i].selected) out[written++] = i;
    return written;
}

// LB_SETSEL with -1 for the index acts on every entry.
LRESULT setSelection(HWND hwnd, ListBoxState& s, bool select, LPARAM index) {
    if (!multiple(hwnd)) return LB_ERR;
    // LB_SETSEL carries the index in lParam and the select flag in wParam; selecting by message
    // sends no LBN_SELCHANGE.
    if (index == -1) {
        for (int i = 0; i < s.entries.count(); ++i) setSelected(hwnd, s, i, select);
        return LB_OKAY;
    }
    if (index < 0 || !s.entries.contains(static_cast<WPARAM>(index))) return LB_ERR;
    setSelected(hwnd, s, static_cast<int>(index), select);
    return LB_OKAY;
}

LRESULT currentSelection(HWND hwnd, const ListBoxState& s) {
    // In a multiple-selection list the caret index is answered in place of a selected entry.
    if (multiple(hwnd)) return s.entries.count() > 0 ? s.caret : LB_ERR;
    for (int i = 0; i < s.entries.count(); ++i)
        if (s.entries[i].selected) return i;
    return LB_ERR;
}

// LB_SETCURSEL with -1 clears the selection and, as documented, still
// answers LB_ERR.
LRESULT setCurrentSelection(HWND hwnd, ListBoxState& s, WPARAM index) {
    if (multiple(hwnd)) return LB_ERR;
    if (!s.entries.contains(index)) {
        // Any index out of range answers LB_ERR; only -1 also clears the selection.
        if (static_cast<int>(index) == -1) selectOnly(hwnd, s, -1);
        return LB_ERR;
    }
    selectOnly(hwnd, s, static_cast<int>(index));
    // Moving the caret after selecting also scrolls the entry into view.
    moveCaret(hwnd, s, static_cast<int>(index));
    return static_cast<LRESULT>(index);
}

// Selects the first entry after `from` that begins with the text, as a
// click on it would, in a list box that selects one entry at a time.
LRESULT selectEntry(HWND hwnd, ListBoxState& s, WPARAM from, LPARAM text) {
    if (multiple(hwnd)) return LB_ERR;
    // The search begins after wParam and matches a prefix, since whole is false.
    const LRESULT found = findEntry(s.entries, from, text, false);
    if (found == LB_ERR) return LB_ERR;
    return setCurrentSelection(hwnd, s, static_cast<WPARAM>(found));
}

LRESULT entryMessage(HWND hwnd, ListBoxState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The callback runs afterInsert with the index the entry received, and its answer becomes the
    // message's answer.
    const EntryOwner owner{s.entries, (user::styleOf(hwnd) & LBS_SORT) != 0,
                           [&](int index) { return afterInsert(hwnd, s, index); }};
    // Shared messages are answered first; only the others reach the switch below.
    if (const auto answer = answerEntryMessage(kListBoxEntryMessages, owner, msg, wParam, lParam))
        return *answer;
    switch (msg) {
        case LB_SELECTSTRING:
            return selectEntry(hwnd, s, wParam, lParam);
        case LB_DELETESTRING:
            return deleteEntry(hwnd, s, wParam);
        case LB_RESETCONTENT:
            return resetContent(hwnd, s);
        case LB_GETSEL:
            if (!s.entries.contains(wParam)) return LB_ERR;
            return s.entries[static_cast<int>(wParam)].selected ? 1 : 0;
        case LB_SETSEL:
            return setSelection(hwnd, s, wParam != 0, lParam);
        case LB_GETSELCOUNT:
            return selectedCount(hwnd, s);
        case LB_GETSELITEMS:
            return selectedItems(hwnd, s, wParam, lParam);
        case LB_GETCURSEL:
            return currentSelection(hwnd, s);
        case LB_SETCURSEL:
            return setCurrentSelection(hwnd, s, wParam);
        case LB_GETCARETINDEX:
            // The caret index is answered as it is, 0 even in an empty list.
            return s.caret;
        case LB_SETCARETINDEX:
            if (!s.entries.contains(wParam)) return LB_ERR;
            moveCaret(hwnd, s, static_cast<int>(wParam));
            return LB_OKAY;
        case LB_GETTOPINDEX:
            return s.top;
        case LB_SETTOPINDEX:
            if (!s.entries.contains(wParam)) return LB_ERR;
            // scrollRowsTo clamps the position, so a late index may leave top at lastTop instead.
            scrollTo(hwnd, static_cast<int>(wParam));
            return LB_OKAY;
        case LB_GETITEMHEIGHT:
            return s.rowHeight;
        default:
            return LB_ERR;
    }
}

bool isEntryMessage(UINT msg) {
    // Entry messages are recognised by range. A number in those ranges that entryMessage does not
    // know answers LB_ERR.
    return (msg >= LB_ADDSTRING && msg <= LB_FINDSTRINGEXACT) ||
           (msg >= user::kAddUnicodeEntry && msg <= user::kGetUnicodeEntry);
}

// ---- The window procedure ----

LRESULT onNcCreate(HWND hwnd, const CREATESTRUCTA& create) {
    ListBoxState& s = *user::createControlData<ListBoxState>(hwnd);
    s.requestedHeight = create.cy;
    // The bar comes and goes with the entries; it starts hidden.
    s.scrollBarAllowed = create.style & WS_VSCROLL;
    SetWindowLongPtrA(hwnd, GWL_STYLE, user::styleOf(hwnd) & ~WS_VSCROLL);
    // With no font set yet, the row height comes from the device context's current font.
    s.rowHeight = rowHeight(hwnd, nullptr);
    return DefWindowProcA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create));
}

LRESULT listBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) return onNcCreate(hwnd, *reinterpret_cast<CREATESTRUCTA*>(lParam));
    // A window with no state yet, or whose state was not created, is left to the default
    // procedure.
    ListBoxState* found = user::controlData<ListBoxState>(hwnd);
    if (!found) return DefWindowProcA(hwnd, msg, wParam, lParam);
    ListBoxState& s = *found;
    if (isEntryMessage(msg)) return entryMessage(hwnd, s, msg, wParam, lParam);
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // When this message ends a drag, the bar's press is cancelled before the message itself is
    // handled.
    if (endsDrag(hwnd, msg, wParam, lParam)) s.bar.cancel(hwnd, scroller(hwnd));
    switch (msg) {
        case WM_GETOBJECT:
            return describeListBox(hwnd, s, wParam, lParam);
        case WM_CREATE:
            fitHeight(hwnd, s);
            updateScrollBar(hwnd, s);
            return 0;
        case WM_SIZE:
            onSize(hwnd, s);
            return 0;
        case WM_SETFONT:
            onSetFont(hwnd, s, reinterpret_cast<HFONT>(wParam), LOWORD(lParam) != 0);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(s.font);
        case WM_ERASEBKGND:
            // No background erase is needed, because paintListBox fills the whole client area
            // itself.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            paintListBox(hwnd, s, BeginPaint(hwnd, &ps));
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_NCPAINT: {
            // The default frame is drawn first, then the bar is drawn over it in window
            // coordinates.
            DefWindowProcA(hwnd, WM_NCPAINT, wParam, lParam);
            HDC dc = GetWindowDC(hwnd);
            paintListBoxFrame(hwnd, s, dc);
            ReleaseDC(hwnd, dc);
            return 0;
        }
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_GETDLGCODE:
            // The list keeps arrows and characters from the dialog manager, so it can move the
            // caret and search by initial.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            onFocus(hwnd, s, msg == WM_SETFOCUS);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            onButtonDown(hwnd, s, at, msg == WM_LBUTTONDBLCLK);
            return 0;
        case WM_MOUSEMOVE:
            s.bar.move(hwnd, at, scroller(hwnd));
            return 0;
        case WM_LBUTTONUP:
            s.bar.release(hwnd, at, scroller(hwnd));
            return 0;
        case WM_TIMER:
            s.bar.timer(hwnd, wParam, scroller(hwnd));
            return 0;
        case WM_MOUSEWHEEL:
            // Wheel movement adds up in wheelRest; each whole notch scrolls kWheelRows rows, and a
            // positive delta moves toward the first row.
            scrollTo(hwnd, s.top - wheelNotches(s.wheelRest, wParam) * kWheelRows);
            return 0;
        case WM_KEYDOWN:
            onKeyDown(hwnd, s, wParam);
            return 0;
        case WM_CHAR:
            onChar(hwnd, s, wParam);
            return 0;
        default:
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

void registerListBoxClass() {
    WNDCLASSA wc{};
    // CS_DBLCLKS is what lets WM_LBUTTONDBLCLK arrive, which onButtonDown needs for LBN_DBLCLK.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = listBoxProc;
    wc.lpszClassName = "LISTBOX";
    user::registerControlClass(wc);
}

}  // namespace controls
