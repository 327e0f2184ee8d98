// Measures a program's start-up as a person sees it: from exec to the first
// presented frame (the first moment a pixel of its window shows the expected
// colour), and its peak resident memory. Usage:
//   startup [--settled] RUNS PROGRAM [ARGS...]
// Prints, on the display named by $DISPLAY, the medians of: the start-up in
// milliseconds, the peak memory in kilobytes, the time to the first drawing
// into the window (its first pixels) in milliseconds, and the page faults of
// the whole run, as "12.3 ms 4567 kB 11.0 ms-first 890 faults". With
// --settled the first frame is the last drawing before the window has stayed
// unchanged for 200 milliseconds: the settled first frame, also for programs
// whose colours are not ours to choose.
//
// The pixel is looked at when the server reports that the window was drawn
// into (the DAMAGE extension), not by asking over and over: asking would
// take processor time from the program being measured, and more from a
// program that draws for longer than one that only clears its window. A
// server without DAMAGE is asked every 200 microseconds instead.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

// Xlib's internal header, for writing the DAMAGE requests, defines min and
// max as macros; it comes after the standard headers and they go at once.
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/Xutil.h>
#include <X11/extensions/damageproto.h>
#undef min
#undef max

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr auto kShowLimit = std::chrono::seconds(10);
constexpr auto kCloseLimit = std::chrono::seconds(5);
constexpr auto kQuiet = milliseconds(200);
// A program that draws in many small pieces sends a report for each; the
// pixel is read at most this often, so that reading costs it little time.
constexpr auto kLookInterval = milliseconds(1);

enum class FirstFrame { Grey, Settled };

struct Sample {
    double ms = 0;
    double firstMs = 0;
    long kilobytes = 0;
    long faults = 0;
    bool shown = false;
};

// Damage reports through requests of its own; Xlib knows them only by
// number, so the few this tool needs are written out here.
class DamageWatch {
public:
    explicit DamageWatch(Display* x) : m_x(x) {
        int error = 0;
        if (!XQueryExtension(x, "DAMAGE", &m_opcode, &m_eventBase, &error)) return;
        LockDisplay(x);
        auto* request = static_cast<xDamageQueryVersionReq*>(
            _XGetRequest(x, X_DamageQueryVersion, sz_xDamageQueryVersionReq));
        request->reqType = static_cast<CARD8>(m_opcode);
        request->damageReqType = X_DamageQueryVersion;
        request->majorVersion = 1;
        request->minorVersion = 1;
        xDamageQueryVersionReply reply{};
        const bool answered = _XReply(x, reinterpret_cast<xReply*>(&reply), 0, xTrue);
        UnlockDisplay(x);
        if (!answered) return;
        XESetWireToEvent(x, m_eventBase + XDamageNotify, [](Display*, XEvent* event, xEvent* wire) -> Bool {
            event->type = wire->u.u.type & 0x7F;
            return True;
        });
        m_works = true;
    }
    bool works() const { return m_works; }
    bool isReport(const XEvent& event) const { return m_works && event.type == m_eventBase + XDamageNotify; }

    // Every drawing into the window from now on sends a report. The damage
    // object goes with the window.
    void watch(Window window) {
        LockDisplay(m_x);
        auto* request =
            static_cast<xDamageCreateReq*>(_XGetRequest(m_x, X_DamageCreate, sz_xDamageCreateReq));
        request->reqType = static_cast<CARD8>(m_opcode);
        request->damageReqType = X_DamageCreate;
        request->damage = static_cast<CARD32>(XAllocID(m_x));
        request->drawable = static_cast<CARD32>(window);
        request->level = XDamageReportRawRectangles;
        UnlockDisplay(m_x);
    }

private:
    Display* m_x;
    int m_opcode = 0;
    int m_eventBase = 0;
    bool m_works = false;
};

void requestClose(Display* x, Window w) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    XSendEvent(x, w, False, NoEventMask, &event);
    XFlush(x);
}

bool showsGrey(Display* x, Window w) {
    XImage* image = XGetImage(x, w, 5, 5, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;
    const bool grey = (XGetPixel(image, 0, 0) & 0xFFFFFF) == 0xC0C0C0;
    XDestroyImage(image);
    return grey;
}

// Waits until the connection has something to read or the time is up.
void waitReadable(Display* x, Clock::duration left) {
    pollfd watched{ConnectionNumber(x), POLLIN, 0};
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const long long clamped = std::clamp<long long>(ns, 0, 1'000'000'000);
    const timespec limit{static_cast<time_t>(clamped / 1'000'000'000),
                         static_cast<long>(clamped % 1'000'000'000)};
    ppoll(&watched, 1, &limit, nullptr);
}

// A program that does not end when asked within the limit is killed, so that
// one bad run cannot stop the rest.
void reap(pid_t child, int& status, rusage& usage) {
    const auto deadline = Clock::now() + kCloseLimit;
    while (wait4(child, &status, WNOHANG, &usage) == 0) {
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "startup: the program did not close when asked; killed\n");
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            return;
        }
        usleep(1000);
    }
}

Sample measure(Display* x, DamageWatch& damage, FirstFrame frame, char** argv) {
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    XSync(x, True);
    const auto start = Clock::now();
    pid_t child = fork();
    if (child == 0) {
        execv(argv[0], argv);
        _exit(127);
    }
    // Only a window created after the start can be the program's: a window
    // left over from an earlier run must not be taken for it.
    std::set<Window> created;
    Window window = 0;
    Sample sample;
    bool lookNow = false;
    std::optional<Clock::time_point> firstDrawn;
    std::optional<Clock::time_point> lastDrawn;
    Clock::time_point shownAt;
    Clock::time_point nextLook = start;
    while (!sample.shown && Clock::now() - start < kShowLimit) {
        while (XPending(x)) {
            XEvent event;
            XNextEvent(x, &event);
            if (event.type == CreateNotify) created.insert(event.xcreatewindow.window);
            if (!window && event.type == MapNotify && created.contains(event.xmap.window)) {
                window = event.xmap.window;
                if (damage.works()) damage.watch(window);
                lookNow = true;
            }
            if (window && damage.isReport(event)) {
                lookNow = true;
                lastDrawn = Clock::now();
                if (!firstDrawn) firstDrawn = lastDrawn;
            }
        }
        Clock::duration wait = kShowLimit - (Clock::now() - start);
        if (frame == FirstFrame::Settled && lastDrawn) {
            const auto quiet = Clock::now() - *lastDrawn;
            sample.shown = quiet >= kQuiet;
            shownAt = *lastDrawn;
            wait = std::min(wait, kQuiet - quiet);
        } else if (frame == FirstFrame::Grey && window && (lookNow || !damage.works())) {
            if (Clock::now() >= nextLook) {
                lookNow = false;
                // Errors while the window settles are expected; ignore them.
                XSync(x, False);
                sample.shown = showsGrey(x, window);
                shownAt = Clock::now();
                nextLook = shownAt + kLookInterval;
            }
            if (lookNow) wait = std::min<Clock::duration>(wait, nextLook - Clock::now());
        }
        if (sample.shown) break;
        if (damage.works())
            waitReadable(x, wait);
        else
            usleep(200);
    }
    sample.ms = std::chrono::duration<double, std::milli>(shownAt - start).count();
    sample.firstMs = std::chrono::duration<double, std::milli>(firstDrawn.value_or(shownAt) - start).count();
    if (!sample.shown) std::fprintf(stderr, "startup: %s showed no first frame within the limit\n", argv[0]);
    if (window) requestClose(x, window);
    int status = 0;
    rusage usage{};
    reap(child, status, usage);
    sample.kilobytes = usage.ru_maxrss;
    sample.faults = usage.ru_minflt + usage.ru_majflt;
    XSelectInput(x, DefaultRootWindow(x), 0);
    return sample;
}

int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const FirstFrame frame =
        argc > 1 && std::strcmp(argv[1], "--settled") == 0 ? FirstFrame::Settled : FirstFrame::Grey;
    if (frame == FirstFrame::Settled) {
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup [--settled] RUNS PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* x = XOpenDisplay(nullptr);
    if (!x) {
        std::fprintf(stderr, "startup: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    DamageWatch damage(x);
    if (frame == FirstFrame::Settled && !damage.works()) {
        std::fprintf(stderr, "startup: --settled needs the DAMAGE extension of the X server\n");
        return 1;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    std::vector<double> times;
    std::vector<double> firstTimes;
    std::vector<long> memory;
    std::vector<long> faults;
    for (int i = 0; i < runs; ++i) {
        Sample s = measure(x, damage, frame, argv + 2);
        if (!s.shown) continue;
        times.push_back(s.ms);
        firstTimes.push_back(s.firstMs);
        memory.push_back(s.kilobytes);
        faults.push_back(s.faults);
    }
    XCloseDisplay(x);
    if (times.empty()) return 1;
    const auto median = [](auto values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("%.1f ms %ld kB %.1f ms-first %ld faults\n", median(times), median(memory),
                median(firstTimes), median(faults));
    return 0;
}
