// The dialog keyboard: Tab and Shift+Tab walk the tab stops in creation
// order, arrow keys walk a group, Enter presses the focused push button.
// Controls keep the keys they claim through WM_GETDLGCODE; every other key
// message is delivered to the focused control as usual.
#include <algorithm>

#include "platform/user/internal/window_manager_state.h"

using user::wm;

namespace {

// Looks only at the window's own style bits, not at its parents'. A handle that names no window is
// rejected.
bool canTakeFocus(HWND hwnd) {
    user::Window* w = wm().find(hwnd);
    return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// Counts the dialog itself as inside.
bool isInside(HWND dialog, HWND hwnd) {
    for (; hwnd; hwnd = GetParent(hwnd))
        if (hwnd == dialog) return true;
    return false;
}

// The direct child of the dialog that holds the window.
HWND dialogChildOf(HWND dialog, HWND hwnd) {
    while (hwnd && GetParent(hwnd) != dialog) hwnd = GetParent(hwnd);
    // Gives null when the walk reaches the top without meeting the dialog, and also for the dialog
    // itself.
    return hwnd;
}

// Steps through the siblings from `from`, wrapping, and returns the first
// that the test accepts; `from` itself when none does.
template <class Accept>
HWND stepAround(const std::vector<HWND>& items, HWND from, bool previous, Accept accept) {
    // When `from` is not among the items, start is set so the first step lands on the first item
    // going forward and on the last going back.
    if (items.empty()) return nullptr;
    const auto count = static_cast<long>(items.size());
    long start = std::find(items.begin(), items.end(), from) - items.begin();
    if (start == count) start = previous ? 0 : count - 1;
    for (long step = 1; step <= count; ++step) {
        // The added count keeps a negative remainder in range. With 4 items, start 1 and going
        // back, the order is 2 before it, then 3, 2, 1, that is items 0, 3, 2, 1. The last step
        // comes back to `from` itself.
        long i = ((start + (previous ? -step : step)) % count + count) % count;
        if (accept(items[i])) return items[i];
    }
    // When no item is accepted, `from` is returned, which is null when `from` was null.
    return from;
}

bool hasStyle(HWND hwnd, DWORD style) {
    return wm().get(hwnd).style & style;
}

// The key message rides in lParam so the control can claim single keys.
LRESULT dialogCode(const MSG& msg) {
    return SendMessageA(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
}

void deliver(MSG& msg) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

// Asks again for the control's code so that a text field reached by keyboard gets all its text
// selected. Null or the already focused window does nothing.
void moveFocus(HWND to) {
    if (!to || to == GetFocus()) return;
    SetFocus(to);
    const LRESULT code = SendMessageA(to, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_HASSETSEL) SendMessageA(to, EM_SETSEL, 0, -1);
}

// The button may be null when the dialog has no control with that ID; the dialog still gets
// WM_COMMAND.
void pressButton(HWND dialog, int id, HWND button) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

// Returns true when the key was used for dialog navigation and must not be delivered. GetKeyState
// is negative while Shift is down.
bool handleKeyDown(HWND dialog, MSG& msg) {
    const LRESULT code = dialogCode(msg);
    if (code & DLGC_WANTMESSAGE) return false;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (msg.wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB) return false;
            moveFocus(GetNextDlgTabItem(dialog, GetFocus(), shift));
            return true;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS) return false;
            const bool back = msg.wParam == VK_LEFT || msg.wParam == VK_UP;
            HWND next = GetNextDlgGroupItem(dialog, GetFocus(), back);
            // A group with no other reachable member eats the key and leaves focus where it is.
            if (!next || next == GetFocus()) return true;
            moveFocus(next);
            // Moving onto a radio button with arrows also clicks it.
            if (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
                SendMessageA(next, BM_CLICK, 0, 0);
            return true;
        }
        case VK_RETURN: {
            HWND focus = GetFocus();
            // A focused push button takes Enter itself, and a disabled one swallows it.
            if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
                if (IsWindowEnabled(focus)) pressButton(dialog, GetDlgCtrlID(focus), focus);
                return true;
            }
            const LRESULT defId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
            // Only an answer whose high word is 0x534B counts as naming a default ID; any other
            // answer falls back to IDOK.
            const int id = HIWORD(defId) == 0x534B ? LOWORD(defId) : IDOK;
            pressButton(dialog, id, GetDlgItem(dialog, id));
            return true;
        }
        case VK_ESCAPE:
            // Escape always presses IDCANCEL, whether or not such a control exists.
            pressButton(dialog, IDCANCEL, GetDlgItem(dialog, IDCANCEL));
            return true;
        default:
            return false;
    }
}

// The character forms of Tab, Enter and Escape, which TranslateMessage makes from key downs that
// were delivered.
bool isDialogKey(const MSG& msg) {
    if (msg.message != WM_CHAR) return false;
    return msg.wParam == '\t' || msg.wParam == '\r' || msg.wParam == 0x1B;
}

}  // namespace

// A control outside the dialog makes `from` null, so the search starts at the first child, and
// gives null if no child can take focus.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    user::Window* d = wm().find(dialog);
    if (!d) return nullptr;
    HWND from = dialogChildOf(dialog, control);
    return stepAround(d->children, from, previous,
                      [](HWND h) { return canTakeFocus(h) && hasStyle(h, WS_TABSTOP); });
}

// A group runs from a window with WS_GROUP up to the next one; the first
// child starts a group even without the style.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    user::Window* d = wm().find(dialog);
    HWND from = dialogChildOf(dialog, control);
    if (!d || !from) return nullptr;
    const auto& all = d->children;
    auto at = std::find(all.begin(), all.end(), from);
    auto first = at;
    while (first != all.begin() && !hasStyle(*first, WS_GROUP)) --first;
    auto last = at + 1;
    while (last != all.end() && !hasStyle(*last, WS_GROUP)) ++last;
    std::vector<HWND> group(first, last);
    // Static controls are skipped, as are hidden and disabled ones.
    return stepAround(group, from, previous, [](HWND h) {
        return canTakeFocus(h) && !(SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_STATIC);
    });
}

BOOL IsDialogMessageA(HWND dialog, LPMSG msg) {
    // A message for a window outside the dialog is left to the caller.
    if (!msg || !wm().find(dialog) || !isInside(dialog, msg->hwnd)) return FALSE;
    // Non-key messages need no translation and are dispatched as they are.
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) {
        DispatchMessageA(msg);
        return TRUE;
    }
    if (msg->message == WM_KEYDOWN && handleKeyDown(dialog, *msg)) return TRUE;
    // Swallows Tab, Enter and Escape characters unless the focused control claims all keys,
    // characters or Tab.
    if (isDialogKey(*msg) && !(dialogCode(*msg) & (DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTTAB)))
        return TRUE;
    deliver(*msg);
    return TRUE;
}
