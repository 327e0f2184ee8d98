// The connection to the X server and the small owning wrappers that keep
// every Xlib resource released exactly once.
#pragma once

#include <poll.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/display/x11_xlib.h"

namespace display::x11 {

// Milliseconds on the monotonic clock.
int64_t monotonicMs();

struct DisplayCloser {
    void operator()(::Display* display) const { XCloseDisplay(display); }
};
struct InputMethodCloser {
    void operator()(XIM method) const { XCloseIM(method); }
};
struct InputContextDestroyer {
    void operator()(XIC context) const { XDestroyIC(context); }
};
using InputMethodHandle = std::unique_ptr<std::remove_pointer_t<XIM>, InputMethodCloser>;
using InputContextHandle = std::unique_ptr<std::remove_pointer_t<XIC>, InputContextDestroyer>;

// A window created by this client, destroyed with its owner.
class WindowHandle {
public:
    WindowHandle() = default;
    WindowHandle(::Display* display, Window window) : m_display(display), m_window(window) {}
    WindowHandle(WindowHandle&& other) noexcept { *this = std::move(other); }
    WindowHandle& operator=(WindowHandle&& other) noexcept;
    ~WindowHandle() { reset(); }

    Window get() const { return m_window; }
    explicit operator bool() const { return m_window != None; }
    void reset();

private:
    ::Display* m_display = nullptr;
    Window m_window = None;
};

// A graphics context of this client.
class GcHandle {
public:
    GcHandle(::Display* display, Drawable drawable);
    GcHandle(const GcHandle&) = delete;
    GcHandle& operator=(const GcHandle&) = delete;
    ~GcHandle() { XFreeGC(m_display, m_gc); }
    GC get() const { return m_gc; }

private:
    ::Display* m_display;
    GC m_gc;
};

// While it lives, X errors caused by the requests this client makes are
// recorded instead of reported: for requests that may fail for reasons
// outside our control, such as attaching shared memory on a remote server.
// Errors of earlier requests are told apart by their sequence number, so
// setting the trap costs no round trip.
class ErrorTrap {
public:
    explicit ErrorTrap(::Display* display);
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    ~ErrorTrap();

    // Waits until the server has handled every request made so far and
    // tells whether any of them failed.
    bool failed();

private:
    friend int onXError(::Display* display, XErrorEvent* error);
    ::Display* m_display;
    ErrorTrap* m_previous;
    unsigned long m_firstRequest;
    // The next request after the last wait: nothing made before it can
    // still fail unseen.
    unsigned long m_checkedUpTo;
    bool m_failed = false;
};

// One open connection. When the server goes away, Xlib reports it here; from
// then on every Xlib call returns at once and lost() is true.
class Connection {
public:
    // Opens the display named by $DISPLAY, or returns nullptr with a
    // one-line reason in error.
    static std::unique_ptr<Connection> open(std::string& error);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    ::Display* get() const { return m_display.get(); }
    bool lost() const { return m_lost; }
    int screen() const { return DefaultScreen(m_display.get()); }
    Window root() const { return RootWindow(m_display.get(), screen()); }

    // Waits until the server sends something, the other descriptor (if
    // any) becomes readable, or timeoutMs runs out (negative: no limit).
    // Does not read the events.
    void waitReadable(int64_t timeoutMs, int alsoWatched = -1) const;
    // The same wait that also ends when one of the others is ready; says
    // whether one was.
    bool waitReadableOrOthers(int64_t timeoutMs, int alsoWatched, const std::vector<pollfd>& others) const;

    // Waits at most timeoutMs for an event that matches, taking only that
    // one; all other events stay queued in order for the normal loop.
    std::optional<XEvent> waitFor(const std::function<bool(const XEvent&)>& matches, int64_t timeoutMs);

private:
    struct OpenKey {
        explicit OpenKey() = default;
    };

public:
    Connection(OpenKey, ::Display* display);

private:
    static void onConnectionLost(::Display* display, void* self);

    std::unique_ptr<::Display, DisplayCloser> m_display;
    bool m_lost = false;
};

}  // namespace display::x11
