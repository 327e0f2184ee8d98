// Behaviour of the "BUTTON" class: the press by mouse or space bar, the check
// state, what a click does for each style, and the answers the dialog
// keyboard asks for. Drawing lives in button_paint.cpp.
#include "platform/controls/button.h"

#include <algorithm>
#include <vector>

#include "platform/controls/controls.h"

namespace controls {

ButtonKind buttonKind(DWORD style) {
    switch (style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
            return ButtonKind::CheckBox;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return ButtonKind::Radio;
        case BS_GROUPBOX:
            return ButtonKind::GroupBox;
        default:
            return ButtonKind::Push;
    }
}

namespace {

LRESULT buttonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

DWORD typeOf(HWND hwnd) {
    return user::styleOf(hwnd) & BS_TYPEMASK;
}

ButtonKind kindOf(HWND hwnd) {
    return buttonKind(user::styleOf(hwnd));
}

bool isThreeState(DWORD type) {
    return type == BS_3STATE || type == BS_AUTO3STATE;
}

// Check boxes and radio buttons take unchecked and checked; only a
// three-state box also takes the indeterminate state. Anything else leaves
// the state alone rather than storing a value no look can show.
void setCheck(HWND hwnd, ButtonState& state, WPARAM check) {
    const ButtonKind kind = kindOf(hwnd);
    if (kind != ButtonKind::CheckBox && kind != ButtonKind::Radio) return;
    const bool valid = check == BST_UNCHECKED || check == BST_CHECKED ||
                       (check == BST_INDETERMINATE && isThreeState(typeOf(hwnd)));
    if (!valid || check == state.check) return;
    state.check = check;
    user::redraw(hwnd);
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
}

// The group of a window runs from the nearest sibling at or before it that
// carries WS_GROUP (or the first child) up to the next sibling that carries
// it, as the dialog keyboard counts groups.
std::vector<HWND> groupOf(HWND hwnd) {
    if (!(user::styleOf(hwnd) & WS_CHILD)) return {};
    std::vector<HWND> siblings;
    for (HWND h = GetWindow(hwnd, GW_HWNDFIRST); h; h = GetWindow(h, GW_HWNDNEXT)) siblings.push_back(h);
    auto at = std::find(siblings.begin(), siblings.end(), hwnd);
    if (at == siblings.end()) return {};
    auto startsGroup = [](HWND h) { return (user::styleOf(h) & WS_GROUP) != 0; };
    auto first = at;
    while (first != siblings.begin() && !startsGroup(*first)) --first;
    auto last = at + 1;
    while (last != siblings.end() && !startsGroup(*last)) ++last;
    return {first, last};
}

// A radio button says so in its dialog code, as the dialog keyboard asks.
bool isAutoRadio(HWND hwnd) {
    return (user::styleOf(hwnd) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
           (SendMessageA(hwnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON);
}

void chooseRadio(HWND hwnd, ButtonState& state) {
    for (HWND other : groupOf(hwnd))
        if (other != hwnd && isAutoRadio(other)) SendMessageA(other, BM_SETCHECK, BST_UNCHECKED, 0);
    setCheck(hwnd, state, BST_CHECKED);
}

// The automatic styles change themselves before the parent hears of the
// click; the others leave the next state to the parent.
void click(HWND hwnd, ButtonState& state) {
    switch (typeOf(hwnd)) {
        case BS_AUTOCHECKBOX:
            setCheck(hwnd, state, state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
            break;
        case BS_AUTO3STATE:
            setCheck(hwnd, state, (state.check + 1) % 3);
            break;
        case BS_AUTORADIOBUTTON:
            chooseRadio(hwnd, state);
            break;
        default:
            break;
    }
    user::notifyParent(hwnd, BN_CLICKED);
}

// Every press event comes through here: the look follows the tracker, and a
// finished press clicks. The click comes last because the parent may destroy
// the button in its answer.
void apply(HWND hwnd, ButtonState& state, PressOutcome outcome) {
    if (outcome == PressOutcome::None) return;
    if (state.pushed != state.press.pushed()) {
        state.pushed = state.press.pushed();
        user::redraw(hwnd);
    }
    if (outcome == PressOutcome::Clicked) click(hwnd, state);
}

bool clickable(HWND hwnd) {
    return kindOf(hwnd) != ButtonKind::GroupBox;
}

void onButtonDown(HWND hwnd, ButtonState& state, POINT at) {
    if (!clickable(hwnd)) return;
    if (GetFocus() != hwnd) SetFocus(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    apply(hwnd, state, state.press.mouseDown(hwnd, at, client));
}

void onKeyDown(HWND hwnd, ButtonState& state, WPARAM key, LPARAM data) {
    if (key != VK_SPACE || !clickable(hwnd)) return;
    const bool repeat = (data & (1 << 30)) != 0;
    apply(hwnd, state, state.press.spaceDown(repeat));
}

void onKeyUp(HWND hwnd, ButtonState& state, WPARAM key) {
    if (key == VK_SPACE) apply(hwnd, state, state.press.spaceUp());
}

// BM_CLICK is documented as the button receiving a press and a release of
// the left mouse button in its middle, so it takes the same road.
void onClickMessage(HWND hwnd) {
    if (!IsWindowEnabled(hwnd)) return;
    RECT client;
    GetClientRect(hwnd, &client);
    const LPARAM middle =
        MAKELPARAM(static_cast<WORD>(client.right / 2), static_cast<WORD>(client.bottom / 2));
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, middle);
    SendMessageA(hwnd, WM_LBUTTONUP, 0, middle);
}

LRESULT buttonState(HWND hwnd, const ButtonState& state) {
    LRESULT result = static_cast<LRESULT>(state.check);
    if (state.pushed) result |= BST_PUSHED;
    if (GetFocus() == hwnd) result |= BST_FOCUS;
    return result;
}

void onSetPushed(HWND hwnd, ButtonState& state, bool pushed) {
    if (state.pushed == pushed) return;
    state.pushed = pushed;
    user::redraw(hwnd);
}

LRESULT dialogCode(HWND hwnd) {
    switch (kindOf(hwnd)) {
        case ButtonKind::Push:
            return DLGC_BUTTON |
                   (typeOf(hwnd) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        case ButtonKind::Radio:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case ButtonKind::CheckBox:
            return DLGC_BUTTON;
        case ButtonKind::GroupBox:
            return DLGC_STATIC;
    }
    return 0;
}

void paint(HWND hwnd, const ButtonState& state) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    paintButton(hwnd, state, dc);
    EndPaint(hwnd, &ps);
}

LRESULT buttonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) user::createControlData<ButtonState>(hwnd);
    ButtonState* state = user::controlData<ButtonState>(hwnd);
    if (!state) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_GETOBJECT:
            return describeButton(hwnd, *state, wParam, lParam);
        case WM_PAINT:
            paint(hwnd, *state);
            return 0;
        case WM_ERASEBKGND:
            // The paint covers every pixel; erasing first would only flicker.
            return 1;
        case WM_NCHITTEST:
            // A group box only frames other controls; clicks reach what it frames
            // or the window behind it.
            return kindOf(hwnd) == ButtonKind::GroupBox ? HTTRANSPARENT : HTCLIENT;
        case WM_GETDLGCODE:
            return dialogCode(hwnd);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // A double click is the second press of two, never a second click
            // of the first.
            onButtonDown(hwnd, *state, user::pointOf(lParam));
            return 0;
        case WM_MOUSEMOVE:
            apply(hwnd, *state, state->press.mouseMove(user::pointOf(lParam)));
            return 0;
        case WM_LBUTTONUP:
            apply(hwnd, *state, state->press.mouseUp(user::pointOf(lParam)));
            return 0;
        case WM_KEYDOWN:
            onKeyDown(hwnd, *state, wParam, lParam);
            return 0;
        case WM_KEYUP:
            onKeyUp(hwnd, *state, wParam);
            return 0;
        case WM_CAPTURECHANGED:
            apply(hwnd, *state, state->press.captureLost());
            return 0;
        case WM_KILLFOCUS:
            // A press by the space bar cannot outlive the focus; neither can
            // one by mouse, which would otherwise click a button the person has
            // already left for another window.
            apply(hwnd, *state, state->press.cancel());
            user::redraw(hwnd);
            return 0;
        case WM_CANCELMODE:
            apply(hwnd, *state, state->press.cancel());
            return 0;
        case WM_SETFOCUS:
            user::redraw(hwnd);
            return 0;
        case BM_GETCHECK:
            return static_cast<LRESULT>(state->check);
        case BM_SETCHECK:
            setCheck(hwnd, *state, wParam);
            return 0;
        case BM_GETSTATE:
            return buttonState(hwnd, *state);
        case BM_SETSTATE:
            onSetPushed(hwnd, *state, wParam != 0);
            return 0;
        case BM_CLICK:
            onClickMessage(hwnd);
            return 0;
        case WM_SETTEXT:
        case user::kSetUnicodeText:
            DefWindowProcA(hwnd, msg, wParam, lParam);
            user::redraw(hwnd);
            return TRUE;
        case WM_SETFONT:
            state->font = reinterpret_cast<HFONT>(wParam);
            if (lParam) user::redraw(hwnd);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(state->font);
        default:
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

void registerButtonClass() {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = buttonProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = "BUTTON";
    user::registerControlClass(wc);
}

}  // namespace controls
