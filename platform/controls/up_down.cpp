// The up-down control's behaviour: stepping by click and by holding an
// arrow, the buddy and its number, and the UDM_ messages.
//
// FIXME: UDS_ARROWKEYS (stepping with the arrow keys of the buddy) and
// UDS_HORZ are not built yet; the gallery uses neither.
#include "platform/controls/up_down.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/controls/controls.h"

namespace controls {
namespace {

// The classic acceleration: the longer an arrow is held, the larger the step.
struct Acceleration {
    DWORD afterMs;
    int step;
};
constexpr Acceleration kAccelerations[] = {{0, 1}, {2000, 5}, {5000, 20}};

int lowest(const UpDownState& s) {
    return std::min(s.minimum, s.maximum);
}
int highest(const UpDownState& s) {
    return std::max(s.minimum, s.maximum);
}

UpDownArrow arrowAt(HWND hwnd, POINT point) {
    for (UpDownArrow arrow : {UpDownArrow::Up, UpDownArrow::Down}) {
        RECT r = upDownArrowRect(hwnd, arrow);
        if (PtInRect(&r, point)) return arrow;
    }
    return UpDownArrow::None;
}

void notifyParent(HWND hwnd, UINT code, int pos) {
    SendMessageA(GetParent(hwnd), WM_VSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
                 reinterpret_cast<LPARAM>(hwnd));
}

bool showsNumber(HWND hwnd, const UpDownState& s) {
    return s.buddy && (user::styleOf(hwnd) & UDS_SETBUDDYINT);
}

// Writes the position into the buddy unless it already says so, so that
// the buddy keeps its caret while nothing changes.
void showNumber(HWND hwnd, const UpDownState& s) {
    if (!showsNumber(hwnd, s)) return;
    const std::string number = std::to_string(s.pos);
    char shown[16] = {};
    if (GetWindowTextLengthA(s.buddy) < static_cast<int>(sizeof shown))
        GetWindowTextA(s.buddy, shown, sizeof shown);
    if (number != shown) SetWindowTextA(s.buddy, number.c_str());
}

// The number in the buddy's text: optional spaces, an optional sign and
// digits, nothing else. Numbers too long for the range are kept as the
// largest magnitude, so that clamping still puts them at the right end.
std::optional<int> parseNumber(std::string text) {
    const size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    text = text.substr(first, last - first + 1);
    const bool negative = text[0] == '-';
    if (text[0] == '-' || text[0] == '+') text.erase(0, 1);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    long long value = 0;
    for (char c : text) value = std::min(value * 10 + (c - '0'), 1LL << 40);
    return static_cast<int>(std::clamp(negative ? -value : value, -(1LL << 31), (1LL << 31) - 1));
}

std::optional<int> buddyNumber(HWND hwnd, const UpDownState& s) {
    if (!showsNumber(hwnd, s)) return std::nullopt;
    std::string text(static_cast<size_t>(GetWindowTextLengthA(s.buddy)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(s.buddy, text.data(), static_cast<int>(text.size()))));
    return parseNumber(text);
}

// Before stepping, the number the user typed into the buddy becomes the
// position, brought into the range; text that is no number leaves the last
// position.
void takeTypedNumber(HWND hwnd, UpDownState& s) {
    if (auto typed = buddyNumber(hwnd, s)) s.pos = std::clamp(*typed, lowest(s), highest(s));
}

void step(HWND hwnd, UpDownState& s, UpDownArrow arrow, int amount) {
    const bool towardsHigh = (arrow == UpDownArrow::Up) == (s.maximum >= s.minimum);
    long target = static_cast<long>(s.pos) + (towardsHigh ? amount : -amount);
    const bool wrap = user::styleOf(hwnd) & UDS_WRAP;
    if (target > highest(s)) target = wrap ? lowest(s) : highest(s);
    if (target < lowest(s)) target = wrap ? highest(s) : lowest(s);
    if (target == s.pos) return;
    s.pos = static_cast<int>(target);
    showNumber(hwnd, s);
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
    notifyParent(hwnd, SB_THUMBPOSITION, s.pos);
}

int accelerated(const UpDownState& s) {
    const DWORD heldFor = GetTickCount() - s.heldSince;
    int amount = 1;
    for (const auto& a : kAccelerations)
        if (heldFor >= a.afterMs) amount = a.step;
    return amount;
}

// Pressing an arrow. The shared press tracker keeps the capture and knows
// whether the pointer is still over the arrow; the up-down steps on the
// press itself and again while the arrow stays pushed:
//
//   press on an arrow       take the typed number, step once, start the timer
//   timer                   step again, accelerated, while the arrow is pushed
//   move off / back on      the arrow shows raised / pushed, steps pause
//   release, lost capture   stop; the parent hears SB_ENDSCROLL
void onLButtonDown(HWND hwnd, UpDownState& s, POINT point) {
    const UpDownArrow arrow = arrowAt(hwnd, point);
    if (arrow == UpDownArrow::None) return;
    if (s.press.mouseDown(hwnd, point, upDownArrowRect(hwnd, arrow)) == PressOutcome::None) return;
    s.held = arrow;
    s.heldSince = GetTickCount();
    InvalidateRect(hwnd, nullptr, FALSE);
    takeTypedNumber(hwnd, s);
    step(hwnd, s, arrow, 1);
    // At an end no step is taken; the buddy still shows where it stands.
    showNumber(hwnd, s);
    s.repeat.start(hwnd, Repeat::WhileHeld);
}

void onTimer(HWND hwnd, UpDownState& s, WPARAM timerId) {
    if (s.held == UpDownArrow::None || !s.repeat.repeatDue(hwnd, timerId)) return;
    if (s.press.pushed()) step(hwnd, s, s.held, accelerated(s));
}

// The press has ended, whether by release, by losing the capture or by a
// cancelled mode.
void endPress(HWND hwnd, UpDownState& s) {
    if (s.held == UpDownArrow::None) return;
    s.held = UpDownArrow::None;
    s.repeat.finish(hwnd);
    InvalidateRect(hwnd, nullptr, FALSE);
    notifyParent(hwnd, SB_ENDSCROLL, s.pos);
}

// With UDS_ALIGNRIGHT (or LEFT) the control takes the buddy's right (or
// left) edge, as high as the buddy and as wide as a scroll-bar arrow, and
// the buddy gives up that width.
void alignWithBuddy(HWND hwnd, const UpDownState& s) {
    const DWORD style = user::styleOf(hwnd);
    if (!s.buddy || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
    RECT r;
    GetWindowRect(s.buddy, &r);
    POINT topLeft{r.left, r.top}, bottomRight{r.right, r.bottom};
    ScreenToClient(GetParent(hwnd), &topLeft);
    ScreenToClient(GetParent(hwnd), &bottomRight);
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    const int height = bottomRight.y - topLeft.y;
    const int buddyWidth = std::max(0, static_cast<int>(bottomRight.x - topLeft.x) - width);
    if (style & UDS_ALIGNRIGHT) {
        SetWindowPos(s.buddy, nullptr, 0, 0, buddyWidth, height, SWP_NOMOVE | SWP_NOZORDER);
        SetWindowPos(hwnd, nullptr, topLeft.x + buddyWidth, topLeft.y, width, height, SWP_NOZORDER);
    } else {
        SetWindowPos(s.buddy, nullptr, topLeft.x + width, topLeft.y, buddyWidth, height, SWP_NOZORDER);
        SetWindowPos(hwnd, nullptr, topLeft.x, topLeft.y, width, height, SWP_NOZORDER);
    }
}

void paint(HWND hwnd, const UpDownState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    paintUpDown(hwnd, s, dc);
    EndPaint(hwnd, &ps);
}

LRESULT onSetPos(HWND hwnd, UpDownState& s, int pos) {
    const int previous = s.pos;
    s.pos = std::clamp(pos, lowest(s), highest(s));
    showNumber(hwnd, s);
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
    return previous;
}

// The position as the buddy shows it; the high word says whether the buddy
// held a number within the range.
LRESULT onGetPos(HWND hwnd, UpDownState& s) {
    bool valid = true;
    if (showsNumber(hwnd, s)) {
        const auto typed = buddyNumber(hwnd, s);
        valid = typed && *typed >= lowest(s) && *typed <= highest(s);
        if (valid) s.pos = *typed;
    }
    return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(s.pos), valid ? 0 : 1));
}

LRESULT upDownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        user::createControlData<UpDownState>(hwnd);
        return TRUE;
    }
    auto* s = user::controlData<UpDownState>(hwnd);
    if (!s) return DefWindowProcA(hwnd, msg, wParam, lParam);
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (msg) {
        case WM_GETOBJECT:
            return describeUpDown(hwnd, *s, wParam, lParam);
        case WM_PAINT:
            paint(hwnd, *s);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONDOWN:
            onLButtonDown(hwnd, *s, point);
            return 0;
        case WM_MOUSEMOVE:
            if (s->press.mouseMove(point) != PressOutcome::None) InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_TIMER:
            onTimer(hwnd, *s, wParam);
            return 0;
        case WM_LBUTTONUP:
            s->press.mouseUp(point);
            endPress(hwnd, *s);
            return 0;
        case WM_CANCELMODE:
            s->press.cancel();
            endPress(hwnd, *s);
            return 0;
        case WM_CAPTURECHANGED:
            if (reinterpret_cast<HWND>(lParam) == hwnd) return 0;
            s->press.captureLost();
            endPress(hwnd, *s);
            return 0;
        case UDM_SETBUDDY: {
            HWND previous = s->buddy;
            s->buddy = IsWindow(reinterpret_cast<HWND>(wParam)) ? reinterpret_cast<HWND>(wParam) : nullptr;
            alignWithBuddy(hwnd, *s);
            return reinterpret_cast<LRESULT>(previous);
        }
        case UDM_GETBUDDY:
            return reinterpret_cast<LRESULT>(s->buddy);
        case UDM_SETRANGE:
            s->maximum = static_cast<int16_t>(LOWORD(static_cast<DWORD_PTR>(lParam)));
            s->minimum = static_cast<int16_t>(HIWORD(static_cast<DWORD_PTR>(lParam)));
            return 0;
        case UDM_GETRANGE:
            return static_cast<LRESULT>(
                MAKELONG(static_cast<WORD>(s->maximum), static_cast<WORD>(s->minimum)));
        case UDM_SETPOS:
            return onSetPos(hwnd, *s, static_cast<int16_t>(LOWORD(static_cast<DWORD_PTR>(lParam))));
        case UDM_GETPOS:
            return onGetPos(hwnd, *s);
        default:
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

void registerUpDownClass() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = upDownProc;
    wc.lpszClassName = "msctls_updown32";
    user::registerControlClass(wc);
}

}  // namespace controls
