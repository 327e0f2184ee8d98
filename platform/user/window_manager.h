// The window manager behind HWND: window classes, the window tree, the
// message queue, input routing, invalidation and painting, timers and the
// caret, over one display. Whoever runs the window system (the program's
// entry, the script driver, a test or a benchmark) owns one and makes it
// current with a Context: the window-system calls of platform/winapi.h take
// no context of their own, so they act on the current window manager.
//
//     display::HeadlessDisplay display;
//     user::WindowManager windowManager(display);
//     user::Context current(windowManager);
//
// What the window manager keeps stays inside platform/user; controls reach
// it through the calls of winapi.h and control_support.h, tests read it
// through the queries below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/winapi.h"

namespace display {
class Display;
}

namespace user {

class WindowManagerState;

class WindowManager {
public:
    explicit WindowManager(display::Display& display);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Whether the program ever asked to quit, even after the loop took it.
    bool quitPosted() const;
    int quitCode() const;

    // Read-only queries for tests and tools.
    HWND mainWindow() const;
    std::vector<HWND> topLevelWindows() const;  // bottom first
    size_t windowCount() const;                 // windows alive
    size_t timerCount() const;
    // When the earliest timer falls due, in the display's milliseconds.
    std::optional<int64_t> nextTimerDue() const;

private:
    friend class Context;
    std::unique_ptr<WindowManagerState> m_state;
};

// Makes a window manager current for as long as the context lives; the one
// current before is current again afterwards, so contexts nest.
class Context {
public:
    explicit Context(WindowManager& windowManager);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

private:
    WindowManagerState* m_previous;
};

// Called for every new window of the current window manager before it
// receives its first message, so the class framework can bind its object to
// the handle.
using CreateHook = std::function<void(HWND)>;
void setCreateHook(CreateHook hook);

// For tools that check painting: paints every window that has something to
// paint, in the order and the way the message loop does, and nothing else
// the loop would do on the way (no input, caret blink or timer).
void paintInvalidWindows();

}  // namespace user
