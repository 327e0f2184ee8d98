/*
 * Drives the seat's own window manager on its headless display. The input helpers build display
 * events, inject hands each to the display and pumps until nothing is queued, and wait moves
 * virtual time forward from one timer to the next. Frames all use one shared window class.
 * replaceFrame destroys the old frame and pumps before making the next, so the old frame's
 * teardown is handled before the new one exists.
 */
#include "tests/support/headless_seat.h"

#include <algorithm>

#include "platform/controls/controls.h"

namespace testing_support {
void HeadlessSeat::start() {
    controls::registerStandardClasses();
    INITCOMMONCONTROLSEX all{sizeof(INITCOMMONCONTROLSEX),
                             ICC_UPDOWN_CLASS | ICC_BAR_CLASSES | ICC_DATE_CLASSES};
    InitCommonControlsEx(&all);
}

HWND HeadlessSeat::replaceFrame(HWND previous, int width, int height, WNDPROC proc) {
    if (previous) DestroyWindow(previous);
    // The destroy messages are dispatched here, before the new frame is created.
    pump();
    return createFrame(width, height, proc);
}

HWND HeadlessSeat::createFrame(int width, int height, WNDPROC proc) {
    WNDCLASSA wc{};
    if (!GetClassInfoA(nullptr, "TestFrame", &wc)) {
        wc.lpfnWndProc = DefWindowProcA;
        wc.hbrBackground = GetStockObject(LTGRAY_BRUSH);
        wc.lpszClassName = "TestFrame";
        wc.style = CS_DBLCLKS;
        RegisterClassA(&wc);
    }
    // Without caption or border the client area is the whole window.
    HWND frame = CreateWindowExA(0, "TestFrame", "Test", WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                                 nullptr, nullptr);
    // The class keeps DefWindowProcA, and any other procedure is set on the window after creation,
    // so the creation messages themselves only ever reach the default procedure.
    if (proc != DefWindowProcA) SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    pump();
    return frame;
}

void HeadlessSeat::pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void HeadlessSeat::inject(display::Event event) {
    m_display.inject(std::move(event));
    pump();
}

long HeadlessSeat::injectAndMeasure(display::Event event) {
    const int before = m_display.presentCount();
    inject(std::move(event));
    long presented = 0;
    // An unchanged present count means the event painted nothing, so the result is 0. For example,
    // rectangles of 10×20 and 5×5 give 225. The product is taken in long.
    if (m_display.presentCount() != before)
        for (const display::Rect& r : m_display.lastPresented()) presented += long{r.width()} * r.height();
    return presented;
}

void HeadlessSeat::mouse(display::Event::Type type, int x, int y) {
    display::Event e;
    e.type = type;
    e.x = x;
    e.y = y;
    inject(e);
}

void HeadlessSeat::press(int x, int y) {
    move(x, y);
    mouse(display::Event::Type::ButtonDown, x, y);
}

void HeadlessSeat::move(int x, int y) {
    mouse(display::Event::Type::MouseMove, x, y);
}

void HeadlessSeat::release(int x, int y) {
    move(x, y);
    mouse(display::Event::Type::ButtonUp, x, y);
}

void HeadlessSeat::click(int x, int y) {
    // press has already moved the pointer here, so the release is sent without another move.
    press(x, y);
    mouse(display::Event::Type::ButtonUp, x, y);
    wait(600);
}

void HeadlessSeat::wait(int64_t ms) {
    const int64_t target = m_display.now() + ms;
    while (m_display.now() < target) {
        int64_t step = target - m_display.now();
        // An empty result means no timer is pending, so the loop runs to the target in one step.
        if (auto due = m_windowManager.nextTimerDue())
            step = std::min(step, std::max<int64_t>(1, *due - m_display.now()));
        m_display.advanceBy(step);
        m_display.waitEvent(step);
        pump();
    }
}

void HeadlessSeat::key(unsigned vk, unsigned modifiers) {
    display::Event e;
    e.vk = vk;
    e.modifiers = modifiers;
    e.type = display::Event::Type::KeyDown;
    inject(e);
    e.type = display::Event::Type::KeyUp;
    inject(e);
}

void HeadlessSeat::type(const std::string& utf8) {
    display::Event e;
    e.type = display::Event::Type::Text;
    e.text = utf8;
    inject(e);
}

}  // namespace testing_support
