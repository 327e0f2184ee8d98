// The message queue: sending, posting, the loop's GetMessage with input,
// painting and timers in their classic priority, and turning display events
// into mouse and key messages.
#include <algorithm>

#include "platform/gdi/codepage.h"
#include "platform/user/accessible.h"
#include "platform/user/calendar.h"
#include "platform/user/internal/window_manager_state.h"
#include "platform/user/popup.h"
#include "platform/user/screen_scale.h"

namespace user {
namespace {

// In milliseconds; GetDoubleClickTime reports the same value.
constexpr UINT kDoubleClickTime = 500;

// Destroyed windows wait in the graveyard until no SendMessageA is on the stack, so a procedure
// still running for a destroyed window keeps its Window.
void freeGraveyardWhenIdle() {
    if (wm().m_sendDepth == 0) wm().m_graveyard.clear();
}

MSG makeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& m = wm();
    // pt is the cursor when the message is queued; time is the display clock cut to a DWORD.
    MSG msg{hwnd, message, wParam, lParam, 0, m.m_cursor};
    msg.time = static_cast<DWORD>(m.display().now());
    return msg;
}

// A null hwnd matches every window; first and last both zero match every message, otherwise the
// range is inclusive at both ends.
bool matches(const MSG& msg, HWND hwnd, UINT first, UINT last) {
    if (hwnd && msg.hwnd != hwnd) return false;
    if (first == 0 && last == 0) return true;
    return msg.message >= first && msg.message <= last;
}

// Finds the window under a screen point: top-level windows from the top,
// then their children in z-order. Disabled children swallow the point for
// their parent; windows that answer HTTRANSPARENT let it through.
HWND childFromPoint(HWND hwnd, POINT screen) {
    auto& m = wm();
    // The child list is copied because WM_NCHITTEST runs program code, which may create or destroy
    // children during the walk.
    for (HWND child : std::vector<HWND>(m.get(hwnd).children)) {
        Window* c = m.find(child);
        if (!c || !(c->style & WS_VISIBLE)) continue;
        RECT r = m.visibleScreenRect(*c);
        if (!PtInRect(&r, screen)) continue;
        // A disabled child ends the search at its parent; siblings beneath it are not tried.
        if (c->style & WS_DISABLED) return hwnd;
        if (SendMessageA(child, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTTRANSPARENT) continue;
        return childFromPoint(child, screen);
    }
    return hwnd;
}

HWND windowFromPoint(POINT screen) {
    auto& m = wm();
    auto tops = m.topLevelWindows();
    // m_topLevel is bottom first, so walking it backwards meets the topmost window first. A
    // disabled top-level window yields no target, and the mouse message is dropped.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window* w = m.find(*it);
        if (!w || !(w->style & WS_VISIBLE)) continue;
        RECT r = m.screenRect(*w);
        if (PtInRect(&r, screen)) return (w->style & WS_DISABLED) ? nullptr : childFromPoint(*it, screen);
    }
    return nullptr;
}

WPARAM mouseKeyState() {
    auto& m = wm();
    // m_buttons already holds MK_ bits; Shift and Ctrl add theirs, and Alt has no bit here.
    WPARAM state = m.m_buttons;
    if (m.m_modifiers & display::ModShift) state |= MK_SHIFT;
    if (m.m_modifiers & display::ModCtrl) state |= MK_CONTROL;
    return state;
}

void queueInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Input aimed at no window is dropped.
    if (hwnd) wm().m_input.push_back(makeMessage(hwnd, message, wParam, lParam));
}

void queueMouse(UINT message, POINT screen, WPARAM extra = 0) {
    auto& m = wm();
    // A window holding the capture gets every mouse message wherever the pointer is; the point is
    // turned into that window's client coordinates.
    HWND target = m.m_capture ? m.m_capture : windowFromPoint(screen);
    if (!target) return;
    POINT client = screen;
    ScreenToClient(target, &client);
    queueInput(target, message, mouseKeyState() | extra, MAKELPARAM(client.x, client.y));
}

UINT buttonBit(display::MouseButton button) {
    switch (button) {
        case display::MouseButton::Left:
            return MK_LBUTTON;
        case display::MouseButton::Right:
            return MK_RBUTTON;
        default:
            return MK_MBUTTON;
    }
}

UINT downMessage(display::MouseButton button) {
    switch (button) {
        case display::MouseButton::Left:
            return WM_LBUTTONDOWN;
        case display::MouseButton::Right:
            return WM_RBUTTONDOWN;
        default:
            return WM_MBUTTONDOWN;
    }
}

void buttonDown(const display::Event& e, POINT screen) {
    auto& m = wm();
    m.m_buttons |= buttonBit(e.button);
    UINT message = downMessage(e.button);
    HWND target = m.m_capture ? m.m_capture : windowFromPoint(screen);
    Window* w = m.find(target);
    const auto& last = m.m_lastClick;
    // A double click needs a class with CS_DBLCLKS, the same target and button, and a press within
    // 500 ms and the system's double-click distance. For example, left presses at 1000 and 1300 ms
    // in the same window give WM_LBUTTONDBLCLK, and a third press at 1450 ms is a plain down again
    // because the last click was reset.
    const bool isDouble = w && (w->windowClass->style & CS_DBLCLKS) && last.hwnd == target &&
                          last.message == message && e.timeMs - last.time <= kDoubleClickTime &&
                          std::abs(last.at.x - screen.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                          std::abs(last.at.y - screen.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
    if (isDouble) {
        m.m_lastClick = {};
        // Each button's down, up and double-click messages follow one another, so the offset from
        // WM_LBUTTONDOWN to WM_LBUTTONDBLCLK holds for the right and middle buttons too.
        message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    } else {
        m.m_lastClick = {target, message, e.timeMs, screen};
    }
    queueMouse(message, screen);
}

void buttonUp(const display::Event& e, POINT screen) {
    auto& m = wm();
    m.m_buttons &= ~buttonBit(e.button);
    // The up message of each button directly follows its down message.
    queueMouse(downMessage(e.button) + 1, screen);
}

LPARAM keyData(const display::Event& e, bool up) {
    // A repeat count of 1; bit 29 marks Alt held, bit 30 marks a repeat or any key-up, and bit 31
    // marks a key-up. The shift is done on an unsigned value because 1 << 31 does not fit an int.
    LPARAM data = 1;
    if (e.modifiers & display::ModAlt) data |= 1 << 29;
    if (e.repeat || up) data |= 1 << 30;
    if (up) data |= static_cast<LPARAM>(1u << 31);
    return data;
}

HWND keyTarget() {
    auto& m = wm();
    // Keys go to the focus window, or to the main window when nothing has focus.
    return m.m_focus ? m.m_focus : m.mainWindow();
}

void setModifierKeys(unsigned modifiers) {
    auto& m = wm();
    m.m_modifiers = modifiers;
    // The modifier key states are rebuilt from each event's modifier mask, so GetKeyState follows
    // the display even if a modifier key-up was never seen.
    m.m_keysDown[VK_SHIFT] = modifiers & display::ModShift;
    m.m_keysDown[VK_CONTROL] = modifiers & display::ModCtrl;
    m.m_keysDown[VK_MENU] = modifiers & display::ModAlt;
}

void key(const display::Event& e, bool up) {
    auto& m = wm();
    setModifierKeys(e.modifiers);
    // A key without a virtual-key code is there for assistive technology;
    // the window hears only the text it types.
    if (e.vk == 0) return;
    // A code of 256 or more is still queued but not recorded for GetKeyState.
    if (e.vk < 256) m.m_keysDown[e.vk] = !up;
    // Alt, or F10 on its own, makes the WM_SYS key messages.
    const bool system = (e.modifiers & display::ModAlt) || e.vk == VK_F10;
    UINT message = up ? (system ? WM_SYSKEYUP : WM_KEYUP) : (system ? WM_SYSKEYDOWN : WM_KEYDOWN);
    queueInput(keyTarget(), message, e.vk, keyData(e, up));
}

void text(const display::Event& e) {
    // Each code point becomes its own WM_CHAR with a repeat count of 1; the code-page conversion
    // waits until dispatch.
    for (char32_t c : codepage::utf8ToUnicode(e.text)) queueInput(keyTarget(), WM_CHAR, c, 1);
}

void resize(const display::Event& e) {
    auto& m = wm();
    Window* main = m.find(m.mainWindow());
    if (!main) return;
    RECT insets = m.frameInsets(*main);
    const gdi::Scale scale = screenScale();
    // The display reports the client size in device pixels; SetWindowPos takes the whole window,
    // so the frame insets are added after scaling. For example, an 800 by 600 logical client with
    // a 1-pixel border on each side gives 802 by 602.
    SetWindowPos(m.mainWindow(), nullptr, 0, 0, scale.toLogical(e.width) + insets.left + insets.right,
                 scale.toLogical(e.height) + insets.top + insets.bottom, SWP_NOMOVE | SWP_NOZORDER);
    // The window is looked up again because SetWindowPos sends messages whose handlers may destroy
    // it.
    if ((main = m.find(m.mainWindow())) && (main->windowClass->style & (CS_HREDRAW | CS_VREDRAW)))
        m.invalidate(m.mainWindow(), nullptr, true);
}

void focusLost() {
    // Whatever was being dragged or held ends when the window loses the
    // keyboard: a pressed button must not stay pressed. A press by key has no
    // capture, and its key-up now goes to another program, so the focus
    // window is told as well.
    auto& m = wm();
    cancelPopup();
    // When the focus window also holds the capture, it gets a single WM_CANCELMODE.
    if (m.m_focus && m.m_focus != m.m_capture) SendMessageA(m.m_focus, WM_CANCELMODE, 0, 0);
    if (m.m_capture) SendMessageA(m.m_capture, WM_CANCELMODE, 0, 0);
    // Checked again because the WM_CANCELMODE handler may already have released the capture.
    if (m.m_capture) ReleaseCapture();
    // The buttons are cleared without sending any button-up messages.
    m.m_buttons = 0;
    setModifierKeys(0);
}

}  // namespace

void translateEvent(const display::Event& e) {
    auto& m = wm();
    POINT origin = m.framebufferOrigin();
    const gdi::Scale scale = screenScale();
    // Event coordinates are device pixels from the framebuffer's corner; scaling them to logical
    // units and adding the framebuffer origin gives screen coordinates.
    POINT screen{scale.toLogical(e.x) + origin.x, scale.toLogical(e.y) + origin.y};
    using Type = display::Event::Type;
    switch (e.type) {
        case Type::MouseMove:
            setModifierKeys(e.modifiers);
            m.m_cursor = screen;
            queueMouse(WM_MOUSEMOVE, screen);
            break;
        case Type::ButtonDown:
            setModifierKeys(e.modifiers);
            m.m_cursor = screen;
            buttonDown(e, screen);
            break;
        case Type::ButtonUp:
            setModifierKeys(e.modifiers);
            m.m_cursor = screen;
            buttonUp(e, screen);
            break;
        case Type::Wheel: {
            // The wheel goes to the capture, else to the window under the pointer, else to the
            // keyboard target; the high word of wParam is the delta in WHEEL_DELTA units, and
            // lParam stays in screen coordinates.
            HWND target = m.m_capture ? m.m_capture : windowFromPoint(screen);
            queueInput(
                target ? target : keyTarget(), WM_MOUSEWHEEL,
                MAKEWPARAM(static_cast<WORD>(mouseKeyState()), static_cast<WORD>(e.delta * WHEEL_DELTA)),
                MAKELPARAM(screen.x, screen.y));
            break;
        }
        case Type::KeyDown:
            key(e, false);
            break;
        case Type::KeyUp:
            key(e, true);
            break;
        case Type::Text:
            text(e);
            break;
        case Type::FocusOut:
            focusLost();
            break;
        case Type::FocusIn:
            break;
        case Type::Resize:
            resize(e);
            break;
        case Type::Close:
            // Posting SC_CLOSE lets the program's own WM_SYSCOMMAND handling decide whether to
            // close.
            if (m.mainWindow()) PostMessageA(m.mainWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case Type::Expose:
            if (m.mainWindow()) m.invalidate(m.mainWindow(), nullptr, true);
            break;
        case Type::ScaleChanged:
            takeNewScale();
            break;
    }
}

namespace {

std::optional<int64_t> nextTimerDelay() {
    auto& m = wm();
    std::optional<int64_t> due;
    // Takes the earliest of the timers and, while the caret is shown (hideCount 0), its next
    // blink; an overdue time gives 0, and nothing due gives nullopt.
    for (const auto& t : m.m_timers) due = due ? std::min(*due, t.due) : t.due;
    if (m.m_caret.hwnd && m.m_caret.hideCount == 0)
        due = due ? std::min(*due, m.m_caret.nextBlink) : m.m_caret.nextBlink;
    if (!due) return std::nullopt;
    return std::max<int64_t>(0, *due - m.display().now());
}

void blinkCaretIfDue() {
    auto& m = wm();
    auto& caret = m.m_caret;
    // Toggles at most once per call; presentPending puts the inverted pixels on the display.
    if (!caret.hwnd || caret.hideCount > 0 || m.display().now() < caret.nextBlink) return;
    caret.blinkOn = !caret.blinkOn;
    caret.nextBlink = m.display().now() + GetCaretBlinkTime();
    if (caret.blinkOn)
        m.showCaretPixels();
    else
        m.hideCaretPixels();
    m.presentPending();
}

bool takeDueTimer(MSG& out, HWND hwnd) {
    auto& m = wm();
    const int64_t now = m.display().now();
    Timer* earliest = nullptr;
    for (auto& t : m.m_timers)
        if (t.due <= now && (!hwnd || t.hwnd == hwnd) && (!earliest || t.due < earliest->due)) earliest = &t;
    if (!earliest) return false;
    // The timer is rescheduled from now, not from its old due time, so a late loop gets one
    // WM_TIMER rather than a burst. For example, interval 100, due 1000 and now 1250 give the next
    // due time as 1350.
    earliest->due = now + earliest->interval;
    // lParam carries the TIMERPROC so that DispatchMessageA can call it.
    out = makeMessage(earliest->hwnd, WM_TIMER, earliest->id, reinterpret_cast<LPARAM>(earliest->proc));
    return true;
}

// One pass over the sources in their classic order. Returns true and fills
// `out` when a message is ready.
bool takeMessage(MSG& out, HWND hwnd, UINT first, UINT last, bool remove) {
    auto& m = wm();
    // Finds the first matching message and removes it only when asked, so a peek without PM_REMOVE
    // leaves it queued.
    auto take = [&](std::deque<MSG>& queue) {
        auto found = std::find_if(queue.begin(), queue.end(),
                                  [&](const MSG& msg) { return matches(msg, hwnd, first, last); });
        if (found == queue.end()) return false;
        out = *found;
        if (remove) queue.erase(found);
        return true;
    };
    if (take(m.m_posted)) return true;
    // The quit comes after every posted message and before input, and only without a window
    // filter; it stays pending until a removing call takes it.
    if (m.m_quitPending && !hwnd) {
        out = makeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(m.m_quitCode), 0);
        if (remove) m.m_quitPending = false;
        return true;
    }
    // Held input whose answer has come moves into the input queue before newer display events are
    // read.
    releaseHeldInput();
    // Drains the events already waiting, since waitEvent(0) does not wait; takeInput may queue
    // several messages from one event, or none while it is held.
    while (!m.display().ended()) {
        if (take(m.m_input)) return true;
        auto event = m.display().waitEvent(0);
        if (!event) break;
        takeInput(*event);
        // Some input becomes a posted message (a close from the desktop);
        // left for the next pass, it would wait for whatever input came next.
        if (take(m.m_posted)) return true;
    }
    if (take(m.m_input)) return true;
    // WM_PAINT is made on each pass rather than queued, and it keeps coming until the window is
    // validated.
    if (!first || (first <= WM_PAINT && last >= WM_PAINT)) {
        if (HWND paint = nextWindowToPaint(); paint && (!hwnd || hwnd == paint)) {
            out = makeMessage(paint, WM_PAINT, 0, 0);
            return true;
        }
    }
    // Reached only when no posted message, input or paint is waiting, so drawing is presented and
    // the caret blinks while the loop is otherwise idle.
    m.presentPending();
    blinkCaretIfDue();
    if (!first || (first <= WM_TIMER && last >= WM_TIMER)) return takeDueTimer(out, hwnd);
    return false;
}

}  // namespace

void waitForInput() {
    runBetweenMessages();
    auto& m = wm();
    // That work may have posted something or let held input go, which must
    // not wait for more input.
    if (!m.m_posted.empty() || !m.m_input.empty()) return;
    std::optional<int64_t> delay = nextTimerDelay();
    // The wait is bounded by the nearer of the next timer or blink and the next deadline of held
    // input.
    if (const auto heldUntil = releaseHeldInput()) {
        const int64_t heldFor = std::max<int64_t>(0, *heldUntil - m.display().now());
        delay = delay ? std::min(*delay, heldFor) : heldFor;
    }
    // releaseHeldInput may itself have queued input, which must not wait for the display.
    if (!m.m_input.empty()) return;
    auto event = m.display().waitEvent(delay);
    // Takes at most one event; GetMessageA goes back to takeMessage after each wait.
    if (event) takeInput(*event);
}

}  // namespace user

using user::wm;

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto& m = wm();
    user::Window* w = m.find(hwnd);
    // Calls the procedure directly, with no queue; an unknown window or one without a procedure
    // gives 0.
    if (!w || !w->proc) return 0;
    // m_sendDepth counts nested sends, so the graveyard is not freed under a running procedure.
    ++m.m_sendDepth;
    LRESULT result = w->proc(hwnd, msg, wParam, lParam);
    --m.m_sendDepth;
    return result;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A null hwnd is accepted and queued; an unknown window is refused.
    if (hwnd && !wm().find(hwnd)) return FALSE;
    wm().m_posted.push_back(user::makeMessage(hwnd, msg, wParam, lParam));
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    // A quit is a flag rather than a queued message, so it is taken after every posted message
    // whenever it was posted.
    wm().m_quitPosted = true;
    wm().m_quitPending = true;
    wm().m_quitCode = exitCode;
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    if (!msg) return FALSE;
    user::freeGraveyardWhenIdle();
    // Only the PM_REMOVE bit matters; a peek still drains display events, presents drawing and
    // blinks the caret.
    return user::takeMessage(*msg, hwnd, first, last, remove & PM_REMOVE) ? TRUE : FALSE;
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last) {
    auto& m = wm();
    if (!msg) return FALSE;
    user::freeGraveyardWhenIdle();
    for (;;) {
        // WM_QUIT gives FALSE, which ends the program's loop; every other message gives TRUE.
        if (user::takeMessage(*msg, hwnd, first, last, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
        if (m.display().ended()) {
            // Nothing can ever arrive again: end the loop as a quit would.
            *msg = user::makeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(m.m_quitCode), 0);
            return FALSE;
        }
        user::waitForInput();
    }
}

// Key-downs that have no text of their own become characters here: the
// control keys and Ctrl+letter. Printable characters arrive as text input.
BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    auto& m = wm();
    const UINT vk = static_cast<UINT>(msg->wParam);
    // Ctrl and Alt are read as they are when TranslateMessage runs, not as they were at the key
    // event.
    const bool ctrl = m.m_keysDown[VK_CONTROL];
    const bool alt = m.m_keysDown[VK_MENU];
    WPARAM ch = 0;
    if (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE)
        ch = vk;
    else if (ctrl && !alt && vk >= 'A' && vk <= 'Z')
        ch = vk - 'A' + 1;
    if (!ch) return FALSE;
    UINT message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // Put at the front, so the character is taken right after its key-down, before older posted
    // messages.
    m.m_posted.push_front(user::makeMessage(msg->hwnd, message, ch, msg->lParam));
    return TRUE;
}

namespace user {
namespace {

// Typed characters are queued as code points; a window of the program's own
// class reads them in its code page, as a program built with 8-bit texts
// does.
WPARAM characterFor(HWND hwnd, const MSG& msg) {
    // Only WM_CHAR is converted; WM_SYSCHAR passes on as the queued value.
    if (msg.message != WM_CHAR) return msg.wParam;
    const Window* w = wm().find(hwnd);
    if (!w || w->windowClass->unicode) return msg.wParam;
    // The unsigned char cast keeps a byte above 127 from turning into a huge WPARAM.
    return static_cast<unsigned char>(codepage::fromUnicode(static_cast<char32_t>(msg.wParam)));
}

}  // namespace
}  // namespace user

LRESULT DispatchMessageA(const MSG* msg) {
    // A press that closes an open pop-up goes no further.
    if (!msg || user::popupTakesPress(*msg)) return 0;
    // A timer with its own procedure calls that procedure, and the window procedure never sees the
    // message.
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam,
                                                 static_cast<DWORD>(msg->time));
        return 0;
    }
    LRESULT result = SendMessageA(msg->hwnd, msg->message, user::characterFor(msg->hwnd, *msg), msg->lParam);
    // Whatever the window left invalid is then counted as painted, so a window that ignores
    // WM_PAINT is not sent it again and again.
    if (msg->message == WM_PAINT) user::validateUnpainted(msg->hwnd);
    return result;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    auto& m = wm();
    if (hwnd && !m.find(hwnd)) return 0;
    // Intervals below 10 ms become 10 ms.
    elapseMs = std::max<UINT>(elapseMs, 10);
    int64_t due = m.display().now() + elapseMs;
    for (auto& t : m.m_timers) {
        // The same window and id replace the existing timer, which restarts its countdown.
        if (t.hwnd == hwnd && t.id == id) {
            t = {hwnd, id, elapseMs, due, proc};
            return id;
        }
    }
    m.m_timers.push_back({hwnd, id, elapseMs, due, proc});
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto& timers = wm().m_timers;
    auto removed = std::erase_if(timers, [&](const user::Timer& t) { return t.hwnd == hwnd && t.id == id; });
    // Drops any WM_TIMER for this timer still waiting in the posted queue.
    std::erase_if(wm().m_posted, [&](const MSG& msg) {
        return msg.hwnd == hwnd && msg.message == WM_TIMER && msg.wParam == id;
    });
    return removed ? TRUE : FALSE;
}

DWORD GetTickCount() {
    return static_cast<DWORD>(wm().display().now());
}

UINT GetDoubleClickTime() {
    return user::kDoubleClickTime;
}

short GetKeyState(int vk) {
    auto& m = wm();
    bool down = false;
    // 0x01, 0x02 and 0x04 are the left, right and middle mouse buttons, read from the held buttons
    // rather than the key table.
    if (vk == 0x01)
        down = m.m_buttons & MK_LBUTTON;
    else if (vk == 0x02)
        down = m.m_buttons & MK_RBUTTON;
    else if (vk == 0x04)
        down = m.m_buttons & MK_MBUTTON;
    else if (vk >= 0 && vk < 256)
        down = m.m_keysDown[vk];
    // Only the down bit is ever set; the toggle bit stays clear, and codes outside 0 to 255 read
    // as up.
    return down ? static_cast<short>(0x8000) : 0;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    *point = wm().m_cursor;
    return TRUE;
}

// Makes no sound and always succeeds.
BOOL MessageBeep(UINT) {
    return TRUE;
}

void GetLocalTime(SYSTEMTIME* time) {
    if (!time) return;
    int year = 1970, month = 1, day = 1;
    wm().display().today(year, month, day);
    *time = {};
    time->wYear = static_cast<WORD>(year);
    time->wMonth = static_cast<WORD>(month);
    time->wDay = static_cast<WORD>(day);
    time->wDayOfWeek = static_cast<WORD>(user::weekday(year, month, day));
}
