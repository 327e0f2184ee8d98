/*
 * Runs a window system on a headless display and drives it with injected input. Each injected
 * event is followed by pump, which dispatches everything queued, so a test sees an event's effects
 * as soon as the call returns. wait moves the display's virtual clock forward in steps no longer
 * than the time to the next timer, so timers fire in order, and click ends with such a wait.
 */
#include "tests/support/headless_fixture.h"

#include <algorithm>

#include "platform/controls/controls.h"

namespace testing_support {
// The display is attached to the global window manager first, and the control classes are
// registered after it, so every test can create controls.
void HeadlessTest::SetUp() {
    user::wm().attach(m_display);
    controls::registerStandardClasses();
    // The structure's size comes first, as InitCommonControlsEx expects; the flags ask for the
    // up-down, bar and date classes.
    INITCOMMONCONTROLSEX all{sizeof(INITCOMMONCONTROLSEX),
                             ICC_UPDOWN_CLASS | ICC_BAR_CLASSES | ICC_DATE_CLASSES};
    InitCommonControlsEx(&all);
}

HWND HeadlessTest::createFrame(int width, int height) {
    WNDCLASSA wc{};
    // The class is registered only if it is not already, so later frames in the same process reuse
    // it.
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
    // Creation, show and first paint messages are handled before the caller gets the frame.
    pump();
    return frame;
}

void HeadlessTest::pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A quit message ends the loop without being dispatched, and whatever was queued after it
        // is left for a later pump.
        if (msg.message == WM_QUIT) break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void HeadlessTest::inject(display::Event event) {
    m_display.inject(std::move(event));
    pump();
}

void HeadlessTest::click(int x, int y) {
    display::Event e;
    e.x = x;
    e.y = y;
    e.type = display::Event::Type::MouseMove;
    inject(e);
    e.type = display::Event::Type::ButtonDown;
    inject(e);
    e.type = display::Event::Type::ButtonUp;
    inject(e);
    // Passes 600 ms of virtual time, so any timers the click started can fire before the next
    // input.
    wait(600);
}

void HeadlessTest::wait(int64_t ms) {
    const int64_t target = m_display.now() + ms;
    while (m_display.now() < target) {
        int64_t step = target - m_display.now();
        // For example, with 600 ms to go and a timer due in 40 ms, the step is 40; an overdue
        // timer still gives a step of 1, so the clock always moves and the loop ends.
        for (const auto& timer : user::wm().m_timers)
            step = std::min(step, std::max<int64_t>(1, timer.due - m_display.now()));
        m_display.advanceBy(step);
        m_display.waitEvent(step);
        pump();
    }
}

void HeadlessTest::key(unsigned vk, unsigned modifiers) {
    display::Event e;
    e.vk = vk;
    e.modifiers = modifiers;
    e.type = display::Event::Type::KeyDown;
    inject(e);
    e.type = display::Event::Type::KeyUp;
    inject(e);
}

void HeadlessTest::type(const std::string& utf8) {
    display::Event e;
    e.type = display::Event::Type::Text;
    e.text = utf8;
    inject(e);
}

}  // namespace testing_support
