/*
 * Opens the X connection, installs the error handlers and offers waits built on poll. Errors run
 * through a stack of ErrorTrap objects headed by activeTrap. Each trap pushes itself when built
 * and pops itself when destroyed, so traps must end in the reverse order they began. onXError
 * gives an error to the innermost trap on the same display whose first request is not later than
 * it. Errors no trap claims are printed, except BadWindow. Loss of the connection reaches the
 * Connection through the exit handler, which sets the flag every wait checks first.
 */
#include "platform/display/x11_connection.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace display::x11 {

namespace {

ErrorTrap* activeTrap = nullptr;

// Xlib calls this before the connection-lost handler of the display; the
// message is printed there, where we know which display it was.
int onIoError(::Display*) {
    return 0;
}

}  // namespace

// Requests on windows of other clients fail when those clients have gone
// meanwhile (a selection requestor that quit); that is normal and silent.
// Anything else is a fault worth a line on stderr, but not worth dying for.
int onXError(::Display* display, XErrorEvent* error) {
    // Walks from the innermost trap outward; the serial test leaves errors of requests made before
    // a trap began to outer traps or to the report below.
    for (ErrorTrap* trap = activeTrap; trap != nullptr; trap = trap->m_previous) {
        if (trap->m_display == display && error->serial >= trap->m_firstRequest) {
            trap->m_failed = true;
            return 0;
        }
    }
    if (error->error_code == BadWindow) return 0;
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "gallery: X error: %s (request %d.%d)\n", text, error->request_code,
                 error->minor_code);
    // Xlib ignores this handler's return value; returning at all keeps the error from ending the
    // program.
    return 0;
}

int64_t monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 5 s and 250,000,000 ns give 5250 ms.
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

WindowHandle& WindowHandle::operator=(WindowHandle&& other) noexcept {
    if (this != &other) {
        // Destroys the window this handle owned before taking the other's; the self check keeps a
        // self-move from destroying the window it keeps. The move constructor relies on the
        // default members making this reset do nothing.
        reset();
        m_display = other.m_display;
        m_window = other.m_window;
        other.m_window = None;
    }
    return *this;
}

void WindowHandle::reset() {
    if (m_window != None) XDestroyWindow(m_display, m_window);
    m_window = None;
}

GcHandle::GcHandle(::Display* display, Drawable drawable)
    : m_display(display), m_gc(XCreateGC(display, drawable, 0, nullptr)) {
    // Without this, every copy drawn with this GC would queue GraphicsExpose or NoExpose events.
    XSetGraphicsExposures(display, m_gc, False);
}

ErrorTrap::ErrorTrap(::Display* display)
    : m_display(display),
      m_previous(activeTrap),
      m_firstRequest(NextRequest(display)),
      m_checkedUpTo(m_firstRequest) {
    // m_checkedUpTo starting at the first request lets a trap under which no request was made end
    // without a sync.
    activeTrap = this;
}

// Requests made since the last wait must have been answered before the trap
// goes, or their errors would be reported after all.
ErrorTrap::~ErrorTrap() {
    if (NextRequest(m_display) != m_checkedUpTo) XSync(m_display, False);
    // Restoring m_previous assumes this trap is the innermost one still alive.
    activeTrap = m_previous;
}

bool ErrorTrap::failed() {
    // The round trip makes the server answer every earlier request, so their errors reach onXError
    // while this trap is active; m_failed stays true once set.
    XSync(m_display, False);
    m_checkedUpTo = NextRequest(m_display);
    return m_failed;
}

std::unique_ptr<Connection> Connection::open(std::string& error) {
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        const char* name = std::getenv("DISPLAY");
        error = name == nullptr || *name == '\0' ? "cannot open the X display: DISPLAY is not set"
                                                 : std::string("cannot open the X display \"") + name + "\"";
        return nullptr;
    }
    // OpenKey is private, so the public constructor that make_unique needs is reachable only
    // through open.
    return std::make_unique<Connection>(OpenKey{}, display);
}

Connection::Connection(OpenKey, ::Display* display) : m_display(display) {
    // The first two handlers are process-wide, not per display. The exit handler keeps this
    // pointer, so the Connection must keep its address, which the unique_ptr from open gives.
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onIoError);
    XSetIOErrorExitHandler(display, onConnectionLost, this);
}

void Connection::onConnectionLost(::Display*, void* self) {
    std::fputs("gallery: lost the connection to the X display\n", stderr);
    static_cast<Connection*>(self)->m_lost = true;
}

void Connection::waitReadable(int64_t timeoutMs, int alsoWatched) const {
    if (m_lost) return;
    pollfd watched[2] = {{ConnectionNumber(m_display.get()), POLLIN, 0}, {alsoWatched, POLLIN, 0}};
    // A negative alsoWatched leaves the second entry out of the poll.
    const nfds_t count = alsoWatched >= 0 ? 2 : 1;
    // Limits above 2^30 ms, about 12 days, are cut to that so the int conversion cannot overflow;
    // negative means no limit.
    int limit = timeoutMs < 0 ? -1 : static_cast<int>(std::min<int64_t>(timeoutMs, 1 << 30));
    // A signal restarts the wait with the full limit; readiness, timeout or another error ends it.
    while (poll(watched, count, limit) < 0 && errno == EINTR) {
    }
}

bool Connection::waitReadableOrOthers(int64_t timeoutMs, int alsoWatched,
                                      const std::vector<pollfd>& others) const {
    if (m_lost) return false;
    // Here the second entry stays even when alsoWatched is negative; poll ignores entries with a
    // negative descriptor.
    std::vector<pollfd> watched{{ConnectionNumber(m_display.get()), POLLIN, 0}, {alsoWatched, POLLIN, 0}};
    watched.insert(watched.end(), others.begin(), others.end());
    int limit = timeoutMs < 0 ? -1 : static_cast<int>(std::min<int64_t>(timeoutMs, 1 << 30));
    int ready;
    while ((ready = poll(watched.data(), watched.size(), limit)) < 0 && errno == EINTR) {
    }
    if (ready <= 0) return false;
    // Only entries after the connection and alsoWatched count. Their revents stay in this copy, so
    // the caller learns that one was ready but not which.
    return std::any_of(watched.begin() + 2, watched.end(), [](const pollfd& p) { return p.revents != 0; });
}

std::optional<XEvent> Connection::waitFor(const std::function<bool(const XEvent&)>& matches,
                                          int64_t timeoutMs) {
    // Xlib hands the std::function back through the XPointer argument; the const_cast only fits
    // the char* type, and the function is only called.
    auto predicate = [](::Display*, XEvent* event, XPointer wanted) -> Bool {
        return (*reinterpret_cast<const std::function<bool(const XEvent&)>*>(wanted))(*event) ? True : False;
    };
    // A zero or negative timeoutMs puts the deadline at or before now, so the queue is checked
    // once.
    const int64_t deadline = monotonicMs() + timeoutMs;
    for (;;) {
        XEvent event;
        // XCheckIfEvent never blocks and removes only the first matching event.
        if (XCheckIfEvent(
                m_display.get(), &event, predicate,
                reinterpret_cast<XPointer>(const_cast<std::function<bool(const XEvent&)>*>(&matches))))
            return event;
        const int64_t left = deadline - monotonicMs();
        if (m_lost || left <= 0) return std::nullopt;
        // Returns on data or when the time left runs out; the loop then checks the queue again.
        waitReadable(left);
    }
}

}  // namespace display::x11
