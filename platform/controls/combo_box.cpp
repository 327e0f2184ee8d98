/*
 * Implements the COMBOBOX class as a drop-down list: a field showing the selected entry and a
 * separate list window that opens below or above it. ComboBoxState, kept per window through
 * user::controlData, holds the entries, the selection, the heights and whether the list is
 * dropped. comboBoxProc sends entry messages first to answerEntryMessage and then to its own CB_
 * cases, and window messages to the handlers here. dropDown creates or reuses the list, places it
 * and opens it as a popup whose dismissal closes with no choice. The list reports a choice through
 * CBX_CHOOSE and a released press through CBX_RELEASEBUTTON. The window itself is kept one field
 * high, and any other height it is given becomes the dropped height.
 */
#include "platform/controls/combo_box.h"

#include <algorithm>
#include <optional>

#include "platform/controls/controls.h"
#include "platform/controls/drop_down.h"
#include "platform/controls/dropped_list.h"
#include "platform/controls/entry_messages.h"
#include "platform/controls/list_rows.h"
#include "platform/gdi/codepage.h"
#include "platform/user/popup.h"

namespace controls {
namespace {

// The field is a row of text with a pixel of room above and below it inside
// the two-pixel sunken edge.
constexpr int kFieldFrame = 6;
// The dropped list's one-pixel border.
constexpr int kListFrame = 2;

// Outer height with the border included, the same measure fitHeight compares and sets.
int windowHeight(HWND hwnd) {
    RECT window{};
    GetWindowRect(hwnd, &window);
    return window.bottom - window.top;
}

int listRows(const ComboBoxState& s) {
    // Height left for rows once the field and the list's frame are taken off: droppedHeight 150
    // and fieldHeight 22 leave 126 pixels for wholeRows to divide by the row height.
    return wholeRows(s.droppedHeight - s.fieldHeight - kListFrame, s.rowHeight);
}

void invalidateField(HWND hwnd) {
    // Redraws without erasing; WM_ERASEBKGND is answered as done, so the paint has to cover the
    // whole field.
    InvalidateRect(hwnd, nullptr, FALSE);
}

// ---- Geometry ----

void fitHeight(HWND hwnd, ComboBoxState& s) {
    // A row of 16 makes the field 22 high.
    s.fieldHeight = s.rowHeight + kFieldFrame;
    RECT window{};
    GetWindowRect(hwnd, &window);
    // SetWindowPos sends WM_SIZE, and onSize then sees exactly fieldHeight and returns, so this
    // resize never overwrites droppedHeight.
    if (window.bottom - window.top == s.fieldHeight) return;
    SetWindowPos(hwnd, nullptr, 0, 0, window.right - window.left, s.fieldHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A height the combo box did not give itself is, as with the classic
// control, the height of field and list together.
void onSize(HWND hwnd, ComboBoxState& s) {
    const int height = windowHeight(hwnd);
    // A height equal to the field is the control's own, set by fitHeight; any other height is
    // taken as field plus list, and the window is shrunk back.
    if (height == s.fieldHeight) return;
    s.droppedHeight = height;
    fitHeight(hwnd, s);
}

void onSetFont(HWND hwnd, ComboBoxState& s, HFONT font, bool redraw) {
    s.font = font;
    // fieldHeight follows the row height, so the number of list rows changes with the font too.
    s.rowHeight = rowHeight(hwnd, font);
    fitHeight(hwnd, s);
    if (redraw) invalidateField(hwnd);
}

// The list takes whole rows of the height left below the field, and opens
// upwards when the frame has no room for it below.
RECT droppedRect(HWND hwnd, const ComboBoxState& s) {
    RECT field{};
    GetWindowRect(hwnd, &field);
    // The frame plus whole rows, so no row is cut off.
    const int height = kListFrame + listRows(s) * s.rowHeight;
    const RECT below{field.left, field.bottom, field.right, field.bottom + height};
    const std::optional<RECT> area = popupArea();
    // The list stays below when there is no popup area, when it fits, or when going above would
    // cross the area's top; only otherwise does it end at the field's top.
    if (!area || below.bottom <= area->bottom || field.top - height < area->top) return below;
    return {field.left, field.top - height, field.right, field.top};
}

// ---- Opening, closing, choosing ----

// Closes the dropped list. An entry chosen in it (not -1) becomes the
// selection; either way the parent hears CBN_CLOSEUP, and CBN_SELCHANGE
// when the selection changed.
void closeDropDown(HWND combo, int chosen) {
    // The state is looked up from the handle because this also runs from the popup's dismissal
    // callback, which holds only the handle.
    ComboBoxState* found = user::controlData<ComboBoxState>(combo);
    // Returns when nothing is dropped, so repeated closes from cancel mode, hiding or dismissal
    // send no second CBN_CLOSEUP.
    if (!found || !found->dropped) return;
    ComboBoxState& s = *found;
    // The flags are cleared before the list closes and the parent hears anything, so any call made
    // meanwhile sees the box already closed.
    s.dropped = false;
    s.buttonHeld = false;
    closeDroppedList(s.list);
    invalidateField(combo);
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, combo, OBJID_CLIENT, CHILDID_SELF);
    // -1 and out-of-range indices are never among the entries, so they close without a change;
    // choosing the current entry is no change either.
    const bool changed = s.entries.contains(static_cast<WPARAM>(chosen)) && chosen != s.selection;
    if (changed) {
        s.selection = chosen;
        NotifyWinEvent(EVENT_OBJECT_SELECTION, combo, OBJID_CLIENT, CHILDID_SELF);
    }
    user::notifyParent(combo, CBN_CLOSEUP);
    // The parent may destroy the box while handling CBN_CLOSEUP, so the second notification waits
    // on IsWindow; changed is local and still valid.
    if (changed && IsWindow(combo)) user::notifyParent(combo, CBN_SELCHANGE);
}

// The mouse press that opened the list has been let go.
bool releaseDropButton(HWND combo, ComboBoxState& s) {
    // Answers whether a press was held, and redraws the field only in that case.
    if (!s.buttonHeld) return false;
    s.buttonHeld = false;
    invalidateField(combo);
    return true;
}

void dropDown(HWND hwnd, ComboBoxState& s, bool byMouse) {
    if (s.dropped || !IsWindowEnabled(hwnd)) return;
    user::notifyParent(hwnd, CBN_DROPDOWN);
    // The parent hears CBN_DROPDOWN first and may destroy the box or open it from inside the
    // notification, hence the check afterwards.
    if (!IsWindow(hwnd) || s.dropped) return;
    // The list window is created once and reused for later openings; it is made again only when it
    // no longer exists.
    if (!IsWindow(s.list)) s.list = createDroppedList(hwnd, s.listScrollBarAllowed);
    if (!s.list) return;
    s.dropped = true;
    // Only a mouse opening marks the press as held; keyboard openings leave it false.
    s.buttonHeld = byMouse;
    placeDroppedList(s.list, droppedRect(hwnd, s), s.selection);
    // Any dismissal of the popup closes with -1, which keeps the selection.
    user::openPopup(hwnd, s.list, [hwnd] { closeDropDown(hwnd, -1); });
    invalidateField(hwnd);
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
}

void select(HWND hwnd, ComboBoxState& s, int index) {
    // Reselecting the current entry changes nothing and notifies nobody.
    if (index == s.selection) return;
    s.selection = index;
    invalidateField(hwnd);
    NotifyWinEvent(EVENT_OBJECT_SELECTION, hwnd, OBJID_CLIENT, CHILDID_SELF);
    user::notifyParent(hwnd, CBN_SELCHANGE);
}

// ---- Input ----

int highlighted(const ComboBoxState& s) {
    // The open list's highlight, LB_ERR (-1) when there is none, which closeDropDown treats as no
    // choice.
    return static_cast<int>(SendMessageA(s.list, LB_GETCURSEL, 0, 0));
}

// Enter and F4 take what the open list highlights; the list has the other
// keys while it is open, and they move the selection of the closed box as
// they move the list's highlight.
void onKeyDown(HWND hwnd, ComboBoxState& s, WPARAM vk, LPARAM lParam) {
    // Checked before forwarding, so that Enter and F4 are never handed to the open list.
    if (s.dropped && (vk == VK_RETURN || vk == VK_F4)) return closeDropDown(hwnd, highlighted(s));
    if (user::forwardPopupKey(hwnd, WM_KEYDOWN, vk, lParam)) return;
    if (vk == VK_F4) return dropDown(hwnd, s, false);
    // The page step handed to rowForKey is one row fewer than the list shows, and at least 1: 7
    // rows give 6.
    const int page = std::max(1, listRows(s) - 1);
    // Keys that rowForKey gives no row for are ignored.
    if (const auto row = rowForKey(vk, s.selection, s.entries.count(), page)) select(hwnd, s, *row);
}

// Alt+Down and Alt+Up open the list and, when it is open, take what is
// highlighted, as F4 does.
LRESULT onSysKeyDown(HWND hwnd, ComboBoxState& s, WPARAM vk, LPARAM lParam) {
    // Other system keys go to DefWindowProcA and keep their usual handling.
    if (vk != VK_DOWN && vk != VK_UP) return DefWindowProcA(hwnd, WM_SYSKEYDOWN, vk, lParam);
    if (s.dropped)
        closeDropDown(hwnd, highlighted(s));
    else
        dropDown(hwnd, s, false);
    return 0;
}

void onChar(HWND hwnd, ComboBoxState& s, WPARAM ch, LPARAM lParam) {
    if (user::forwardPopupKey(hwnd, WM_CHAR, ch, lParam)) return;
    const char32_t c = user::typedCharacter(ch);
    // Control characters and space select nothing.
    if (c <= U' ') return;
    const int found = s.entries.findByInitial(c, s.selection);
    if (found >= 0) select(hwnd, s, found);
}

void onWheel(HWND hwnd, ComboBoxState& s, WPARAM wParam) {
    const int notches = wheelNotches(s.wheelRest, wParam);
    // Nothing happens while the list is open or when there are no entries; with none, the clamp
    // below would have a top of -1, under its bottom of 0.
    if (notches == 0 || s.dropped || s.entries.count() == 0) return;
    // With no selection counting starts at 0: -2 notches give 0 - (-2) = 2, clamped to the last
    // entry.
    select(hwnd, s, std::clamp(std::max(s.selection, 0) - notches, 0, s.entries.count() - 1));
}

void onButtonDown(HWND hwnd, ComboBoxState& s) {
    // SetFocus can reach the parent through CBN_SETFOCUS, which may destroy the box or open the
    // list, hence both checks.
    SetFocus(hwnd);
    if (IsWindow(hwnd) && !s.dropped) dropDown(hwnd, s, true);
}

// An open list has already been given up when the focus goes.
void onFocus(HWND hwnd, ComboBoxState& s, bool focused) {
    s.focused = focused;
    invalidateField(hwnd);
    user::notifyParent(hwnd, focused ? CBN_SETFOCUS : CBN_KILLFOCUS);
}

// ---- Messages about entries and the text ----

void entriesChanged(HWND hwnd, const ComboBoxState& s) {
    // An open list is refreshed so it never shows rows that no longer match the entries.
    if (s.dropped) refreshDroppedList(s.list);
    invalidateField(hwnd);
}

LRESULT afterInsert(HWND hwnd, ComboBoxState& s, int index) {
    // A selection at or after the insert point moves with its entry: inserting at 2 with selection
    // 2 makes it 3.
    if (s.selection >= index) ++s.selection;
    entriesChanged(hwnd, s);
    return index;
}

LRESULT deleteEntry(HWND hwnd, ComboBoxState& s, WPARAM index) {
    // Out-of-range indices, -1 among them, answer CB_ERR and change nothing.
    if (!s.entries.contains(index)) return CB_ERR;
    const int at = static_cast<int>(index);
    s.entries.erase(at);
    // Deleting the selected entry clears the selection, and deleting one before it shifts it down
    // by one; the answer is the count left.
    if (s.selection == at)
        s.selection = -1;
    else if (s.selection > at)
        --s.selection;
    entriesChanged(hwnd, s);
    return s.entries.count();
}

// An index outside the entries, -1 among them, clears the selection and
// answers CB_ERR, as documented for the classic control.
LRESULT setSelection(HWND hwnd, ComboBoxState& s, WPARAM index) {
    const bool valid = s.entries.contains(index);
    s.selection = valid ? static_cast<int>(index) : -1;
    // An open list's highlight follows a valid index; clearing the selection leaves the highlight
    // where it was.
    if (s.dropped && valid) SendMessageA(s.list, LB_SETCURSEL, static_cast<WPARAM>(s.selection), 0);
    invalidateField(hwnd);
    return valid ? s.selection : CB_ERR;
}

// The window text is the selected entry's, or empty without a selection.
LRESULT getText(const ComboBoxState& s, WPARAM maxCount, LPARAM buffer) {
    auto* out = reinterpret_cast<LPSTR>(buffer);
    if (!s.entries.contains(static_cast<WPARAM>(s.selection))) return user::copyText("", maxCount, out);
    // The narrow message gets the entry converted by codepage::narrow; the Unicode one gets it as
    // stored.
    return user::copyText(codepage::narrow(s.entries[s.selection].text), maxCount, out);
}

LRESULT getUnicodeText(const ComboBoxState& s, WPARAM maxCount, LPARAM buffer) {
    auto* out = reinterpret_cast<LPWSTR>(buffer);
    if (!s.entries.contains(static_cast<WPARAM>(s.selection))) return user::copyText(U"", maxCount, out);
    return user::copyText(s.entries[s.selection].text, maxCount, out);
}

LRESULT textLength(const ComboBoxState& s) {
    return s.entries.contains(static_cast<WPARAM>(s.selection))
               ? static_cast<LRESULT>(s.entries[s.selection].text.size())
               : 0;
}

// A drop-down list has no text of its own: setting one selects the entry of
// that name, or fails.
LRESULT setText(HWND hwnd, ComboBoxState& s, LPARAM text, TextForm form) {
    if (!text) return CB_ERR;
    const std::u32string name = messageText(text, form);
    for (int i = 0; i < s.entries.count(); ++i) {
        // The first entry that collates equal is chosen, so any later duplicates are never
        // selected this way.
        if (collate(s.entries[i].text, name) == 0) {
            setSelection(hwnd, s, static_cast<WPARAM>(i));
            return TRUE;
        }
    }
    return CB_ERR;
}

LRESULT selectEntry(HWND hwnd, ComboBoxState& s, WPARAM from, LPARAM text) {
    const LRESULT found = findEntry(s.entries, from, text, false);
    // A match goes through setSelection, so the answer is its index; no match answers CB_ERR and
    // keeps the selection.
    return found == CB_ERR ? CB_ERR : setSelection(hwnd, s, static_cast<WPARAM>(found));
}

LRESULT entryMessage(HWND hwnd, ComboBoxState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The insert hook makes entries added through the shared handling shift the selection through
    // afterInsert, as entries added here do.
    const EntryOwner owner{s.entries, (user::styleOf(hwnd) & CBS_SORT) != 0,
                           [&](int index) { return afterInsert(hwnd, s, index); }};
    // Messages that the shared table answers end here; only those it leaves reach the switch.
    if (const auto answer = answerEntryMessage(kComboBoxEntryMessages, owner, msg, wParam, lParam))
        return *answer;
    switch (msg) {
        case CB_SELECTSTRING:
            return selectEntry(hwnd, s, wParam, lParam);
        case CB_DELETESTRING:
            return deleteEntry(hwnd, s, wParam);
        case CB_RESETCONTENT:
            s.entries.clear();
            s.selection = -1;
            entriesChanged(hwnd, s);
            return CB_OKAY;
        case CB_GETCURSEL:
            return s.selection;
        case CB_SETCURSEL:
            return setSelection(hwnd, s, wParam);
        case CB_GETITEMHEIGHT:
            // -1 asks for the field: a row with a pixel above and below it.
            return static_cast<int>(wParam) == -1 ? s.rowHeight + 2 : s.rowHeight;
        case CB_SHOWDROPDOWN:
            if (wParam)
                dropDown(hwnd, s, false);
            else
                closeDropDown(hwnd, -1);
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return s.dropped ? TRUE : FALSE;
        default:
            // Anything else in the entry ranges answers CB_ERR.
            return CB_ERR;
    }
}

bool isEntryMessage(UINT msg) {
    // Two ranges: the classic codes from CB_GETEDITSEL to CB_FINDSTRINGEXACT, and the control's
    // own Unicode entry messages.
    return (msg >= CB_GETEDITSEL && msg <= CB_FINDSTRINGEXACT) ||
           (msg >= user::kAddUnicodeEntry && msg <= user::kGetUnicodeEntry);
}

// ---- The window procedure ----

LRESULT onNcCreate(HWND hwnd, const CREATESTRUCTA& create) {
    ComboBoxState& s = *user::createControlData<ComboBoxState>(hwnd);
    // The created height counts as field plus list until WM_CREATE shrinks the window.
    s.droppedHeight = create.cy;
    // WS_VSCROLL is kept as permission for the list's scroll bar, then taken off the style with
    // the border and horizontal bar, so the field has no frame or bars of its own.
    s.listScrollBarAllowed = create.style & WS_VSCROLL;
    SetWindowLongPtrA(hwnd, GWL_STYLE, user::styleOf(hwnd) & ~(WS_BORDER | WS_VSCROLL | WS_HSCROLL));
    // Row height for the default font, since no WM_SETFONT can have arrived yet.
    s.rowHeight = rowHeight(hwnd, nullptr);
    return DefWindowProcA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create));
}

LRESULT comboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) return onNcCreate(hwnd, *reinterpret_cast<CREATESTRUCTA*>(lParam));
    ComboBoxState* found = user::controlData<ComboBoxState>(hwnd);
    // Messages that arrive before WM_NCCREATE has made the state go to DefWindowProcA.
    if (!found) return DefWindowProcA(hwnd, msg, wParam, lParam);
    ComboBoxState& s = *found;
    if (isEntryMessage(msg)) return entryMessage(hwnd, s, msg, wParam, lParam);
    switch (msg) {
        case WM_GETOBJECT:
            return describeComboBox(hwnd, s, wParam, lParam);
        case WM_CREATE:
            // Shrinks the window to one field, with droppedHeight already taken from the created
            // height.
            fitHeight(hwnd, s);
            return 0;
        case WM_SIZE:
            onSize(hwnd, s);
            return 0;
        case WM_SETFONT:
            onSetFont(hwnd, s, reinterpret_cast<HFONT>(wParam), LOWORD(lParam) != 0);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(s.font);
        case WM_GETTEXT:
            return getText(s, wParam, lParam);
        case user::kGetUnicodeText:
            return getUnicodeText(s, wParam, lParam);
        case WM_GETTEXTLENGTH:
            return textLength(s);
        case WM_SETTEXT:
            return setText(hwnd, s, lParam, TextForm::CodePage);
        case user::kSetUnicodeText:
            return setText(hwnd, s, lParam, TextForm::Unicode);
        case WM_ERASEBKGND:
            // Claims the background is erased, which leaves the whole field to WM_PAINT.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            paintComboBox(hwnd, s, BeginPaint(hwnd, &ps));
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_CANCELMODE:
            // Cancelled mode and hiding both close the list with no choice.
            closeDropDown(hwnd, -1);
            return 0;
        case WM_SHOWWINDOW:
            if (!wParam) closeDropDown(hwnd, -1);
            return 0;
        case WM_ENABLE:
            invalidateField(hwnd);
            return 0;
        case WM_GETDLGCODE:
            // The dialog code depends on whether the list is open.
            return dropDownDialogCode(s.dropped, lParam);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            onFocus(hwnd, s, msg == WM_SETFOCUS);
            return 0;
        case WM_LBUTTONDOWN:
            onButtonDown(hwnd, s);
            return 0;
        case WM_MOUSEWHEEL:
            onWheel(hwnd, s, wParam);
            return 0;
        case WM_KEYDOWN:
            onKeyDown(hwnd, s, wParam, lParam);
            return 0;
        case WM_SYSKEYDOWN:
            return onSysKeyDown(hwnd, s, wParam, lParam);
        case WM_CHAR:
            onChar(hwnd, s, wParam, lParam);
            return 0;
        case CBX_CHOOSE:
            // The dropped list sends the chosen row here as wParam.
            closeDropDown(hwnd, static_cast<int>(wParam));
            return 0;
        case CBX_RELEASEBUTTON:
            return releaseDropButton(hwnd, s);
        case CBX_FINDINITIAL:
            // Lets the list search the entries by an initial, starting from the row in wParam.
            return s.entries.findByInitial(static_cast<char32_t>(lParam), static_cast<int>(wParam));
        default:
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

void registerComboBoxClass() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = comboBoxProc;
    wc.lpszClassName = "COMBOBOX";
    user::registerControlClass(wc);
    // The dropped list's class is registered alongside, because dropDown creates one.
    registerDroppedListClass();
}

}  // namespace controls
