// The X11 back end against a private Xvfb: what other X clients see of our
// window, pixels read back from the server, input sent with xdotool, and the
// clipboard exchanged with xclip.
#include "platform/display/x11_display.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/virtual_keys.h"
#include "platform/display/x11_keys.h"
#include "platform/display/x11_text.h"
#include "platform/display/x11_xlib.h"
#include "tests/support/xvfb.h"

namespace {

using display::Event;
using Type = display::Event::Type;
using testing_support::addKeysToKeyboard;
using testing_support::Child;
using testing_support::ChildOptions;
using testing_support::nowMs;
using testing_support::Observer;
using testing_support::programExists;
using testing_support::VirtualServer;

// Fixture shared by the window, pixel, input and clipboard tests. It gives each test a display
// under test plus an Observer, a second client connection used to read back what the server holds.
// Virtual servers are cached per kind and outlive single tests, so anything a test changes on the
// server, such as keyboard settings or selection owners, is still there for later tests.
class X11Test : public ::testing::Test {
protected:
    // Keeps at most one running server for each value of sharedMemory in a function-local static
    // map. The server is started lazily on first request. Without shared memory, "-extension
    // MIT-SHM" is passed, which the X server takes as turning that extension off.
    static std::unique_ptr<VirtualServer>& server(bool sharedMemory) {
        static std::map<bool, std::unique_ptr<VirtualServer>> servers;
        static std::map<bool, std::string> failures;
        auto& slot = servers[sharedMemory];
        // A start is tried only while the slot is empty and no failure is recorded. Once a start
        // has failed, every later call returns the same empty slot without trying again, so a
        // missing Xvfb costs one attempt per kind.
        if (!slot && failures[sharedMemory].empty()) {
            slot = VirtualServer::start(
                sharedMemory ? std::vector<std::string>{} : std::vector<std::string>{"-extension", "MIT-SHM"},
                failures[sharedMemory]);
        }
        // s_failure is overwritten on every call, so CONNECT_OR_SKIP reports the reason for the
        // kind of server just asked for.
        s_failure = failures[sharedMemory];
        return slot;
    }

    // Connects a display and an observer to a server; false (and the test
    // skipped) when there is no server to be had.
    bool connect(bool sharedMemory = true) {
        auto& running = server(sharedMemory);
        if (!running) return false;
        // The display under test and every child program started later (xdotool, xclip) find the
        // server through DISPLAY. setenv with overwrite 1 replaces any value left by an earlier
        // test.
        setenv("DISPLAY", running->name().c_str(), 1);
        // xdotool types non-ASCII only in a UTF-8 locale.
        setenv("LC_ALL", "C.UTF-8", 1);
        // The observer connects by the server's name rather than through DISPLAY, so it is a
        // separate client that sees only what the server itself holds.
        m_observer = std::make_unique<Observer>(running->name());
        std::string error;
        m_display = display::openX11Display(error);
        // A server that runs but cannot be opened is a test failure, not a skip.
        EXPECT_TRUE(m_display) << error;
        // When false is returned with s_failure empty, CONNECT_OR_SKIP returns without skipping,
        // and the failed expectation above marks the test.
        return m_display != nullptr && m_observer->get() != nullptr;
    }

    // Creates the window and waits until the server shows it; returns its id.
    Window showWindow(int width = 200, int height = 150, const std::string& title = "Test") {
        m_display->createWindow(display::WindowSetup{title, 0, 0, width, height});
        m_display->setShowState(display::ShowState::Normal);
        // Takes the first MapNotify the observer sees. The window id is learnt from the server
        // this way rather than from the display.
        const auto mapped = m_observer->waitFor([](const XEvent& e) { return e.type == MapNotify; });
        // None signals a timeout; callers assert on it.
        if (!mapped) return None;
        m_window = mapped->xmap.window;
        return m_window;
    }

    // Gathers the display's events until one matches or time runs out.
    std::vector<Event> eventsUntil(const std::function<bool(const Event&)>& last, int64_t timeoutMs = 3000) {
        std::vector<Event> events;
        const int64_t deadline = nowMs() + timeoutMs;
        // The remaining time is recomputed after each wait, so the total stays within timeoutMs.
        // For example, with 3000 ms and a wait that returns after 1200 ms, the next wait gets 1800
        // ms.
        for (int64_t left = timeoutMs; left > 0; left = deadline - nowMs()) {
            auto event = m_display->waitEvent(left);
            // An empty wait only happens as time runs out; the loop condition then ends it.
            if (!event) continue;
            events.push_back(*event);
            if (last(*event)) break;
        }
        return events;
    }
    // Everything that arrives until the display has been quiet for a while.
    std::vector<Event> eventsUntilQuiet(int64_t quietMs = 150) {
        std::vector<Event> events;
        while (auto event = m_display->waitEvent(quietMs)) events.push_back(*event);
        return events;
    }
    // Lets the display take events (and answer other clients) until the
    // child is done; returns the events.
    std::vector<Event> serveWhile(Child& child, int64_t timeoutMs = 10000) {
        std::vector<Event> events;
        const int64_t deadline = nowMs() + timeoutMs;
        // Also ends at the deadline, so a child that hangs costs at most timeoutMs before stop()
        // is called.
        while (child.running() && nowMs() < deadline) {
            child.drainOutput();
            if (auto event = m_display->waitEvent(5)) events.push_back(*event);
        }
        // Output is drained both before and after stop(), so whatever the child printed up to its
        // end is taken in.
        child.drainOutput();
        child.stop();
        child.drainOutput();
        return events;
    }
    // Runs xdotool with these arguments and returns what the display got,
    // taking events while it runs as a live program would: xdotool maps
    // missing keysyms to a spare key only for a moment.
    std::vector<Event> xdotool(const std::string& arguments) {
        // exec makes the shell replace itself with timeout, and timeout bounds xdotool at 10 s.
        Child child({"sh", "-c", "exec timeout 10 xdotool " + arguments});
        std::vector<Event> events = serveWhile(child);
        EXPECT_TRUE(child.exitedCleanly()) << "xdotool " << arguments;
        // Events still on their way when xdotool exits are appended, so callers see the whole
        // effect of the command.
        for (Event& event : eventsUntilQuiet()) events.push_back(std::move(event));
        return events;
    }
    // The decimal window id, in the form xdotool's --window option takes.
    std::string windowId() const { return std::to_string(m_window); }

    // Waits until the selection's owner is no longer the one it was.
    void waitForOwnerOtherThan(const char* selection, Window previous) {
        const Atom atom = m_observer->atom(selection);
        const int64_t deadline = nowMs() + 3000;
        // Polls through the observer's connection every 10 ms, since ownership changes made by
        // other clients arrive without any event here.
        while (XGetSelectionOwner(m_observer->get(), atom) == previous && nowMs() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // Shared by all fixtures and test cases.
    static inline std::string s_failure;
    std::unique_ptr<Observer> m_observer;
    std::unique_ptr<display::Display> m_display;
    // Stays None until showWindow succeeds.
    Window m_window = None;
};

// Variadic so the pixel tests can pass sharedMemory through to connect. The do/while(false) lets
// the macro stand as a single statement. Inside SetUp, the return only leaves SetUp.
#define CONNECT_OR_SKIP(...)                                                              \
    do {                                                                                  \
        if (!connect(__VA_ARGS__)) {                                                      \
            if (!s_failure.empty()) GTEST_SKIP() << "no virtual X server: " << s_failure; \
            return;                                                                       \
        }                                                                                 \
    } while (false)

// ---------------------------------------------------------------- opening

TEST(X11DisplayOpen, FailsWithAReasonWhenTheServerCannotBeReached) {
    const char* saved = std::getenv("DISPLAY");
    // The value is copied at once because setenv and unsetenv below may invalidate the pointer
    // getenv returned.
    const std::string restore = saved ? saved : "";
    struct Case {
        const char* display;
        const char* reason;
    };
    // ":4077" names a display number at which no server is expected. The second case checks that
    // an unset DISPLAY gets its own message rather than one quoting an empty name.
    for (const Case& c : {Case{":4077", "cannot open the X display \":4077\""},
                          Case{nullptr, "cannot open the X display: DISPLAY is not set"}}) {
        if (c.display)
            setenv("DISPLAY", c.display, 1);
        else
            unsetenv("DISPLAY");
        std::string error;
        EXPECT_EQ(display::openX11Display(error), nullptr);
        EXPECT_EQ(error, c.reason);
    }
    // DISPLAY is restored only if it was set before; otherwise it stays unset.
    if (saved) setenv("DISPLAY", restore.c_str(), 1);
}

// ---------------------------------------------------------------- the window

TEST_F(X11Test, WindowCarriesTitleClassAndPlacementAndShowsOnlyWhenAsked) {
    CONNECT_OR_SKIP();
    m_display->createWindow(display::WindowSetup{"Bären €", 120, 80, 320, 240});
    // Our window is told apart from other creations by its 320x240 size.
    const auto created = m_observer->waitFor([](const XEvent& e) {
        return e.type == CreateNotify && e.xcreatewindow.width == 320 && e.xcreatewindow.height == 240;
    });
    ASSERT_TRUE(created);
    const Window window = created->xcreatewindow.window;

    XWindowAttributes attributes{};
    XGetWindowAttributes(m_observer->get(), window, &attributes);
    // Creating the window must not map it.
    EXPECT_EQ(attributes.map_state, IsUnmapped);

    Atom type = None;
    EXPECT_EQ(m_observer->property(window, "_NET_WM_NAME", &type), "Bären €");
    EXPECT_EQ(type, m_observer->atom("UTF8_STRING"));
    // WM_NAME is a Latin-1 STRING: ä becomes byte E4, and € has no Latin-1 code, so it becomes
    // '?'.
    EXPECT_EQ(m_observer->property(window, "WM_NAME", &type), "B\xe4ren ?");
    EXPECT_EQ(type, XA_STRING);
    // WM_CLASS is the instance name and the class name, each ending in a NUL. The explicit length
    // of 16 (7+1+7+1) keeps the embedded NULs in the comparison.
    EXPECT_EQ(m_observer->property(window, "WM_CLASS"), std::string("gallery\0Gallery\0", 16));
    const auto protocols = m_observer->atomList(window, "WM_PROTOCOLS");
    // The order of the two protocol atoms is part of what is checked.
    EXPECT_EQ(protocols,
              (std::vector<Atom>{m_observer->atom("WM_DELETE_WINDOW"), m_observer->atom("_NET_WM_PING")}));

    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(m_observer->get(), window, &hints, &supplied));
    // The program's wish, not the user's.
    EXPECT_FALSE(hints.flags & USPosition);
    EXPECT_TRUE(hints.flags & PPosition);
    EXPECT_EQ(hints.x, 120);
    EXPECT_EQ(hints.y, 80);
    // StaticGravity makes the requested x and y refer to the client area itself rather than to a
    // frame a window manager may add.
    EXPECT_EQ(hints.win_gravity, StaticGravity);
    EXPECT_FALSE(hints.flags & PMaxSize) << "the window must stay resizable";

    m_display->setShowState(display::ShowState::Normal);
    ASSERT_TRUE(
        m_observer->waitFor([&](const XEvent& e) { return e.type == MapNotify && e.xmap.window == window; }));
    XGetWindowAttributes(m_observer->get(), window, &attributes);
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.width, 320);
    EXPECT_EQ(attributes.height, 240);
    EXPECT_EQ(attributes.x, 120);
    EXPECT_EQ(attributes.y, 80);

    m_display->setTitle("Größe");
    // The title is read back through the observer, so the loop below waits up to 2 s for the
    // change made on the display's own connection to reach the server.
    XSync(m_observer->get(), False);
    const int64_t deadline = nowMs() + 2000;
    while (m_observer->property(window, "_NET_WM_NAME") != "Größe" && nowMs() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(m_observer->property(window, "_NET_WM_NAME"), "Größe");
    // The literal is split because a hex escape takes every hex digit that follows it: "\xdfe"
    // would be read as a single escape.
    EXPECT_EQ(m_observer->property(window, "WM_NAME"),
              "Gr\xf6\xdf"
              "e");

    m_display->setShowState(display::ShowState::Hidden);
    EXPECT_TRUE(m_observer->waitFor(
        [&](const XEvent& e) { return e.type == UnmapNotify && e.xunmap.window == window; }));
}

TEST_F(X11Test, MaximizingAndMinimizingAskTheWindowManager) {
    CONNECT_OR_SKIP();
    // Before the window is shown, its wishes are properties the window
    // manager reads when it takes the window in.
    m_display->createWindow(display::WindowSetup{"Test", 0, 0, 200, 150});
    // Asked for before the window is mapped, maximizing is recorded in the _NET_WM_STATE property,
    // with VERT before HORZ.
    m_display->setShowState(display::ShowState::Maximized);
    const auto mapped = m_observer->waitFor([](const XEvent& e) { return e.type == MapNotify; });
    ASSERT_TRUE(mapped);
    const Window window = mapped->xmap.window;
    const std::vector<Atom> maximized{m_observer->atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                                      m_observer->atom("_NET_WM_STATE_MAXIMIZED_HORZ")};
    EXPECT_EQ(m_observer->atomList(window, "_NET_WM_STATE"), maximized);

    // Once shown, the window manager is asked by messages to the root.
    const auto rootMessage = [&](const char* type) {
        const Atom wanted = m_observer->atom(type);
        return m_observer->waitFor([&](const XEvent& e) {
            return e.type == ClientMessage && e.xclient.window == window && e.xclient.message_type == wanted;
        });
    };
    m_display->setShowState(display::ShowState::Normal);
    auto message = rootMessage("_NET_WM_STATE");
    ASSERT_TRUE(message);
    // In _NET_WM_STATE messages, l[0] is the action (0 removes, 1 adds), and l[1] and l[2] are the
    // two state atoms.
    EXPECT_EQ(message->xclient.data.l[0], 0) << "remove";
    EXPECT_EQ(static_cast<Atom>(message->xclient.data.l[1]), maximized[0]);
    EXPECT_EQ(static_cast<Atom>(message->xclient.data.l[2]), maximized[1]);

    m_display->setShowState(display::ShowState::Maximized);
    message = rootMessage("_NET_WM_STATE");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->xclient.data.l[0], 1) << "add";

    m_display->setShowState(display::ShowState::Minimized);
    message = rootMessage("WM_CHANGE_STATE");
    ASSERT_TRUE(message);
    // ICCCM asks for iconification with WM_CHANGE_STATE carrying IconicState in l[0].
    EXPECT_EQ(message->xclient.data.l[0], IconicState);

    // A window minimized before it is shown starts iconic.
    m_display->createWindow(display::WindowSetup{"Test", 0, 0, 100, 100});
    m_display->setShowState(display::ShowState::Minimized);
    const auto iconic = m_observer->waitFor([](const XEvent& e) { return e.type == MapNotify; });
    ASSERT_TRUE(iconic);
    // XGetWMHints returns a structure Xlib allocates, freed with XFree below.
    XWMHints* hints = XGetWMHints(m_observer->get(), iconic->xmap.window);
    ASSERT_NE(hints, nullptr);
    EXPECT_TRUE(hints->flags & StateHint);
    EXPECT_EQ(hints->initial_state, IconicState);
    XFree(hints);
}

TEST_F(X11Test, CloseRequestOfTheDesktopArrivesAsClose) {
    CONNECT_OR_SKIP();
    ASSERT_NE(showWindow(), None);
    m_observer->askToClose(m_window);
    const auto events = eventsUntil([](const Event& e) { return e.type == Type::Close; });
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, Type::Close);
}

TEST_F(X11Test, WaitingWithNothingToDoSleepsUntilTheTimeout) {
    CONNECT_OR_SKIP();
    ASSERT_NE(showWindow(), None);
    // Drains events left over from showing the window, so the wait below has nothing to return.
    eventsUntilQuiet();
    // std::clock counts this process's CPU time. A busy loop over 400 ms would use about that
    // much, well above the 100 ms limit.
    const std::clock_t cpuBefore = std::clock();
    const int64_t start = nowMs();
    EXPECT_EQ(m_display->waitEvent(400), std::nullopt);
    const int64_t waited = nowMs() - start;
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    // 395 rather than 400 leaves room for rounding between the timer and nowMs.
    EXPECT_GE(waited, 395);
    EXPECT_LT(cpuMs, 100.0) << "an idle wait must block, not spin";
}

TEST_F(X11Test, ResizeByOthersIsReportedOnceWithTheLastSize) {
    CONNECT_OR_SKIP();
    ASSERT_NE(showWindow(), None);
    // Two resizes in quick succession, made by another client. Only the last size has to be what
    // the display reports.
    XResizeWindow(m_observer->get(), m_window, 250, 170);
    XResizeWindow(m_observer->get(), m_window, 300, 200);
    XFlush(m_observer->get());
    std::vector<Event> resizes;
    for (const Event& e : eventsUntilQuiet(300))
        if (e.type == Type::Resize) resizes.push_back(e);
    ASSERT_FALSE(resizes.empty());
    EXPECT_EQ(resizes.back().width, 300);
    EXPECT_EQ(resizes.back().height, 200);
    // The window manager follows with the new framebuffer size; that must
    // not resize the window again or report another resize.
    m_display->resizeClient(300, 200);
    EXPECT_EQ(m_display->framebuffer().width, 300);
    EXPECT_EQ(m_display->framebuffer().height, 200);
    for (const Event& e : eventsUntilQuiet(300)) EXPECT_NE(e.type, Type::Resize);
}

// ---------------------------------------------------------------- pixels

// Pixels of this process's System V shared memory segments that are at
// least this large, as the kernel lists them.
int sharedSegmentsOfThisProcess(size_t atLeastBytes) {
    // Each line after the header gives key, id, permissions, size and the creating process's id,
    // in that order; only the first five fields are read.
    std::ifstream list("/proc/sysvipc/shm");
    std::string line;
    // Skips the header line.
    std::getline(list, line);
    int found = 0;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        long key, id, perms;
        size_t size;
        long creator;
        fields >> key >> id >> perms >> size >> creator;
        // Only segments made by this process with at least the given size are counted. The pixel
        // test passes 200*150*4 = 120000 bytes, one full 32-bit frame.
        if (creator == getpid() && size >= atLeastBytes) ++found;
    }
    return found;
}

class X11PixelTest : public X11Test, public ::testing::WithParamInterface<bool> {
protected:
    // Waits until the server shows the colour all over the area.
    bool shows(const display::Rect& area, uint32_t colour) {
        const int64_t deadline = nowMs() + 2000;
        // do/while so the area is checked at least once even with a late start.
        do {
            eventsUntilQuiet(10);
            if (m_observer->countOther(m_window, area, colour) == 0) return true;
        } while (nowMs() < deadline);
        return false;
    }
    // Writes straight into the framebuffer, row-major at y*width + x, over [left, right) x [top,
    // bottom). Nothing clips here, so the area must lie inside the framebuffer.
    void fill(const display::Rect& area, uint32_t colour) {
        display::Bitmap& fb = m_display->framebuffer();
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                fb.pixels[static_cast<size_t>(y) * fb.width + x] = colour;
    }
};

TEST_P(X11PixelTest, PresentedPixelsReachTheWindowAndComeBackAfterExposure) {
    const bool sharedMemory = GetParam();
    CONNECT_OR_SKIP(sharedMemory);
    ASSERT_NE(showWindow(200, 150), None);
    const display::Rect all{0, 0, 200, 150};
    // Colours are 0xRRGGBB.
    constexpr uint32_t grey = 0xC0C0C0, red = 0xFF0000, blue = 0x0000FF, green = 0x00A000;

    fill(all, grey);
    m_display->present({all});
    EXPECT_TRUE(shows(all, grey));

    // Only the rectangles named are put on screen. The first picture at a
    // size travels in the request; from the second on, the pixels go
    // through shared memory where the server allows it.
    const display::Rect presented{10, 10, 50, 40}, notPresented{100, 60, 140, 90};
    fill(presented, red);
    fill(notPresented, blue);
    // The second rectangle lies wholly outside the framebuffer. It must be ignored without harm.
    m_display->present({presented, display::Rect{-5, -5, 0, 0}});
    EXPECT_TRUE(shows(presented, red));
    // The blue area is in the framebuffer but was never presented, so the server still shows the
    // grey from before.
    EXPECT_EQ(m_observer->countOther(m_window, notPresented, grey), 0);
    // A bool compared with a bool: a frame-sized segment must exist with shared memory on, and
    // none without it.
    EXPECT_EQ(sharedSegmentsOfThisProcess(200 * 150 * 4) > 0, sharedMemory);

    // When the window is uncovered the server gets the framebuffer's
    // current pixels again without the program presenting.
    fill(all, green);
    XUnmapWindow(m_observer->get(), m_window);
    XMapWindow(m_observer->get(), m_window);
    XFlush(m_observer->get());
    EXPECT_TRUE(shows(all, green));

    // A larger framebuffer keeps what fits and the window follows it.
    m_display->resizeClient(260, 180);
    const display::Bitmap& fb = m_display->framebuffer();
    ASSERT_EQ(fb.width, 260);
    ASSERT_EQ(fb.height, 180);
    // Old pixels keep their place, so (199,149), the last pixel of the old 200x150 area, is still
    // green, and the new corner (259,179) starts at zero.
    EXPECT_EQ(fb.at(199, 149), green);
    EXPECT_EQ(fb.at(259, 179), 0u);
    // These two strips together cover all of the newly added area.
    fill(display::Rect{200, 0, 260, 180}, blue);
    fill(display::Rect{0, 150, 200, 180}, blue);
    m_display->present({display::Rect{0, 0, 260, 180}});
    EXPECT_TRUE(shows(display::Rect{200, 150, 260, 180}, blue));
    EXPECT_TRUE(shows(all, green));
    XWindowAttributes attributes{};
    XGetWindowAttributes(m_observer->get(), m_window, &attributes);
    EXPECT_EQ(attributes.width, 260);
    EXPECT_EQ(attributes.height, 180);
}

INSTANTIATE_TEST_SUITE_P(SharedMemoryOrNot, X11PixelTest, ::testing::Values(true, false),
                         [](const auto& info) {
                             // true means the server offers MIT-SHM. The names become the suffix
                             // of each test instance.
                             return std::string(info.param ? "SharedMemory" : "PlainRequests");
                         });

// The presenter lends its image's memory to the framebuffer; whoever copies
// the framebuffer, as a screenshot does, must get pixels of its own.
TEST(Bitmap, LentMemoryIsDrawnInPlaceAndCopiesOwnTheirPixels) {
    std::vector<uint32_t> image(6, 0);
    display::Bitmap lent;
    // Lends 3x2 pixels over image's six values. Pixel index 4 is row 1, column 1 (1*3+1), the same
    // pixel at(1,1) reads below.
    lent.lend(image.data(), 3, 2);
    lent.pixels[4] = 0xFF0000;
    EXPECT_EQ(image[4], 0xFF0000u);

    // The copy must get storage of its own, so writing to it leaves image as it was.
    display::Bitmap copy = lent;
    copy.pixels[4] = 0x00FF00;
    EXPECT_EQ(image[4], 0xFF0000u);
    EXPECT_NE(copy.pixels, lent.pixels);

    // Moving keeps the lent memory: the moved-to bitmap still points at image.
    display::Bitmap moved = std::move(lent);
    EXPECT_EQ(moved.pixels.data(), image.data());
    EXPECT_EQ(moved.at(1, 1), 0xFF0000u);
    // Resizing leaves the lent memory: the new 2x2 pixels start at zero and image keeps its value.
    moved.resize(2, 2);
    EXPECT_EQ(moved.at(1, 1), 0u);
    EXPECT_EQ(image[4], 0xFF0000u);
}

// ---------------------------------------------------------------- input

class X11InputTest : public X11Test {
protected:
    void SetUp() override {
        CONNECT_OR_SKIP();
        ASSERT_NE(showWindow(400, 300), None);
        // The observer gives our window the input focus. The wait for FocusIn makes sure key
        // events will reach it before any case starts.
        XSetInputFocus(m_observer->get(), m_window, RevertToPointerRoot, CurrentTime);
        XFlush(m_observer->get());
        const auto events = eventsUntil([](const Event& e) { return e.type == Type::FocusIn; });
        ASSERT_FALSE(events.empty());
        ASSERT_EQ(events.back().type, Type::FocusIn);
    }
    void TearDown() override {
        // A key left held by a failed case would spoil later ones.
        if (m_display) std::system("xdotool keyup shift ctrl alt a >/dev/null 2>&1");
    }
};

TEST_F(X11InputTest, PointerArrivesAtWindowCoordinates) {
    // The pointer is placed at (10,20) in window coordinates; the cases below send no moves, so
    // every press must report that spot.
    auto events = xdotool("mousemove --window " + windowId() + " 10 20");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, Type::MouseMove);
    EXPECT_EQ(events.back().x, 10);
    EXPECT_EQ(events.back().y, 20);

    struct Case {
        const char* action;
        Type type;
        display::MouseButton button;
        int delta;
        unsigned modifiers;
    };
    using display::MouseButton;
    const Case cases[] = {
        {"click 1", Type::ButtonDown, MouseButton::Left, 0, 0},
        {"click 2", Type::ButtonDown, MouseButton::Middle, 0, 0},
        {"click 3", Type::ButtonDown, MouseButton::Right, 0, 0},
        {"click 4", Type::Wheel, MouseButton::Left, 1, 0},
        {"click 5", Type::Wheel, MouseButton::Left, -1, 0},
        {"keydown shift click 1 keyup shift", Type::ButtonDown, MouseButton::Left, 0, display::ModShift},
        {"keydown ctrl click 3 keyup ctrl", Type::ButtonDown, MouseButton::Right, 0, display::ModCtrl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        events = xdotool(c.action);
        std::vector<Event> pressed, released;
        for (const Event& e : events) {
            if (e.type == c.type) pressed.push_back(e);
            if (e.type == Type::ButtonUp) released.push_back(e);
        }
        // Exactly one press per case. For the wheel, no ButtonUp may appear even though X reports
        // a release for buttons 4 and 5 as well.
        ASSERT_EQ(pressed.size(), 1u);
        EXPECT_EQ(pressed[0].x, 10);
        EXPECT_EQ(pressed[0].y, 20);
        EXPECT_EQ(pressed[0].modifiers, c.modifiers);
        if (c.type == Type::Wheel) {
            EXPECT_EQ(pressed[0].delta, c.delta);
            EXPECT_TRUE(released.empty());
        } else {
            EXPECT_EQ(pressed[0].button, c.button);
            ASSERT_EQ(released.size(), 1u);
            EXPECT_EQ(released[0].button, c.button);
        }
    }
}

TEST_F(X11InputTest, KeysBecomeVirtualKeysAndOnlyPrintableUnmodifiedKeysType) {
    using namespace display;
    struct Case {
        const char* keys;
        unsigned vk;
        unsigned modifiers;
        const char* text;  // nullptr: no text at all
    };
    const Case cases[] = {
        {"a", vkLetter('A'), 0, "a"},
        {"shift+a", vkLetter('A'), ModShift, "A"},
        {"7", vkDigit(7), 0, "7"},
        {"space", VkSpace, 0, " "},
        {"ctrl+c", vkLetter('C'), ModCtrl, nullptr},
        {"alt+x", vkLetter('X'), ModAlt, nullptr},
        {"Return", VkReturn, 0, nullptr},
        {"Tab", VkTab, 0, nullptr},
        {"BackSpace", VkBack, 0, nullptr},
        {"Escape", VkEscape, 0, nullptr},
        {"F5", vkFunction(5), 0, nullptr},
        {"F12", vkFunction(12), 0, nullptr},
        {"Left", VkLeft, 0, nullptr},
        {"Next", VkNext, 0, nullptr},
        {"Home", VkHome, 0, nullptr},
        {"Delete", VkDelete, 0, nullptr},
        {"Menu", VkApps, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const auto events = xdotool(std::string("key ") + c.keys);
        std::vector<Event> downs, ups;
        std::string typed;
        bool anyText = false;
        for (const Event& e : events) {
            // Only events with the expected virtual key count as presses, so the presses of
            // modifier keys in "shift+a" and the like are left out.
            if (e.type == Type::KeyDown && e.vk == c.vk) downs.push_back(e);
            if (e.type == Type::KeyUp && e.vk == c.vk) ups.push_back(e);
            // Text is gathered from every event, whatever its key, so text produced by any key of
            // the case counts against a nullptr case.
            if (e.type == Type::Text) {
                anyText = true;
                typed += e.text;
            }
        }
        ASSERT_EQ(downs.size(), 1u);
        EXPECT_EQ(downs[0].modifiers, c.modifiers);
        EXPECT_FALSE(downs[0].repeat);
        EXPECT_EQ(ups.size(), 1u);
        if (c.text)
            EXPECT_EQ(typed, c.text);
        else
            EXPECT_FALSE(anyText) << "typed \"" << typed << "\"";
    }
}

TEST_F(X11InputTest, TypedTextArrivesAsUtf8) {
    // The keysyms for ä/Ä, é/É and € are added to the keyboard before typing, so xdotool can type
    // them.
    addKeysToKeyboard(m_observer->get(),
                      {{XK_adiaeresis, XK_Adiaeresis}, {XK_eacute, XK_Eacute}, {XK_EuroSign, XK_EuroSign}});
    std::string typed;
    // --delay 30 leaves 30 ms between keys.
    for (const Event& e : xdotool("type --delay 30 'aB1 äÄé€'"))
        if (e.type == Type::Text) typed += e.text;
    EXPECT_EQ(typed, "aB1 äÄé€");
}

TEST_F(X11InputTest, HeldKeyRepeatsWithoutReleases) {
    // Repeat soon and fast so that a short hold gives several repeats.
    XkbSetAutoRepeatRate(m_observer->get(), XkbUseCoreKbd, 100, 20);
    XSync(m_observer->get(), False);
    std::vector<Event> keys;
    for (const Event& e : xdotool("keydown a sleep 0.5 keyup a"))
        if ((e.type == Type::KeyDown || e.type == Type::KeyUp) && e.vk == display::vkLetter('A'))
            keys.push_back(e);
    ASSERT_GE(keys.size(), 4u) << "expected a press, repeats and a release";
    EXPECT_EQ(keys.front().type, Type::KeyDown);
    EXPECT_FALSE(keys.front().repeat);
    // Every event between the first press and the final release must be a KeyDown marked as a
    // repeat; no KeyUp may appear in between.
    for (size_t i = 1; i + 1 < keys.size(); ++i) {
        EXPECT_EQ(keys[i].type, Type::KeyDown) << i;
        EXPECT_TRUE(keys[i].repeat) << i;
    }
    EXPECT_EQ(keys.back().type, Type::KeyUp);
}

TEST_F(X11InputTest, FocusLeavingAndComingBackIsReported) {
    // Focusing PointerRoot takes the focus away from our window.
    XSetInputFocus(m_observer->get(), PointerRoot, RevertToPointerRoot, CurrentTime);
    XFlush(m_observer->get());
    auto events = eventsUntil([](const Event& e) { return e.type == Type::FocusOut; });
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, Type::FocusOut);
    XSetInputFocus(m_observer->get(), m_window, RevertToPointerRoot, CurrentTime);
    XFlush(m_observer->get());
    events = eventsUntil([](const Event& e) { return e.type == Type::FocusIn; });
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, Type::FocusIn);
}

// ---------------------------------------------------------------- clipboard

const std::string sample = "Bären €";

// Several pieces of the INCR protocol in either direction.
std::string largeSample() {
    std::string text;
    while (text.size() < 3 * 1024 * 1024) text += sample + " " + std::to_string(text.size()) + "\n";
    return text;
}

class X11ClipboardTest : public X11Test {
protected:
    void SetUp() override {
        CONNECT_OR_SKIP();
        if (!programExists("xclip")) GTEST_SKIP() << "xclip is not installed";
    }
    // What xclip reads from the selection while we serve it; nothing when
    // it was refused.
    std::optional<std::string> xclipReads(const std::string& selection, const std::string& target = "") {
        std::vector<std::string> argv{"timeout", "5", "xclip", "-selection", selection, "-o"};
        if (!target.empty()) argv.insert(argv.end(), {"-t", target});
        Child xclip(argv);
        // Our display has to answer xclip's request while it waits, hence serveWhile rather than a
        // plain wait.
        serveWhile(xclip);
        // A refused target makes xclip fail, and that becomes nullopt.
        if (!xclip.exitedCleanly()) return std::nullopt;
        return xclip.printed();
    }
    // Starts xclip owning the selection with this text.
    std::unique_ptr<Child> xclipOwns(const std::string& selection, const std::string& text) {
        const char* atom = selection == "clipboard" ? "CLIPBOARD" : "PRIMARY";
        // The owner before xclip starts is noted, so the wait below can tell when xclip has taken
        // the selection over.
        const Window previous = XGetSelectionOwner(m_observer->get(), m_observer->atom(atom));
        // -quiet keeps xclip running in the foreground, serving the selection until it is stopped.
        // The returned Child keeps it alive.
        auto xclip = std::make_unique<Child>(
            std::vector<std::string>{"xclip", "-selection", selection, "-i", "-quiet"},
            ChildOptions{.feedInput = true});
        xclip->write(text);
        // Closing the input marks the end of the text; only then does xclip claim the selection.
        xclip->closeInput();
        waitForOwnerOtherThan(atom, previous);
        return xclip;
    }
};

TEST_F(X11ClipboardTest, OtherProgramsReadOurTextInTheEncodingTheyAskFor) {
    m_display->writeClipboard(sample);
    EXPECT_EQ(xclipReads("clipboard"), sample);
    EXPECT_EQ(xclipReads("clipboard", "UTF8_STRING"), sample);
    // STRING is Latin-1, with '?' where a character has no Latin-1 code.
    EXPECT_EQ(xclipReads("clipboard", "STRING"), "B\xe4ren ?");
    EXPECT_EQ(xclipReads("clipboard", "TEXT"), sample);
    // xclip prints the TARGETS reply as atom names, so each target is looked for as a substring.
    const std::string targets = xclipReads("clipboard", "TARGETS").value_or("");
    for (const char* target : {"TARGETS", "UTF8_STRING", "STRING", "TEXT"})
        EXPECT_NE(targets.find(target), std::string::npos) << target << " missing from " << targets;
    EXPECT_EQ(xclipReads("clipboard", "image/png"), std::nullopt) << "refused";

    m_display->writePrimarySelection("primär");
    EXPECT_EQ(xclipReads("primary"), "primär");
    // Writing the primary selection must leave the clipboard unchanged.
    EXPECT_EQ(xclipReads("clipboard"), sample) << "the selections are apart";
    // Reading a selection we own ourselves must also give its text.
    EXPECT_EQ(m_display->readClipboard(), sample);
    EXPECT_EQ(m_display->readPrimarySelection(), "primär");
}

TEST_F(X11ClipboardTest, WeReadWhatOtherProgramsOwnAndLetGoOfOurs) {
    m_display->writeClipboard("ours");
    // xclip taking the clipboard replaces "ours"; from then on, reading must fetch xclip's text.
    auto xclip = xclipOwns("clipboard", sample);
    EXPECT_EQ(m_display->readClipboard(), sample);
    auto primary = xclipOwns("primary", "gewählt");
    EXPECT_EQ(m_display->readPrimarySelection(), "gewählt");
    const Window xclipWindow = XGetSelectionOwner(m_observer->get(), m_observer->atom("CLIPBOARD"));
    // When its owner's window is gone, the server leaves the selection without an owner.
    xclip->stop();
    waitForOwnerOtherThan("CLIPBOARD", xclipWindow);
    EXPECT_EQ(m_display->readClipboard(), std::nullopt) << "no owner, no text";
}

TEST_F(X11ClipboardTest, LargeTextsTravelInPiecesBothWays) {
    const std::string text = largeSample();
    m_display->writeClipboard(text);
    const std::string read = xclipReads("clipboard").value_or("");
    // The sizes are compared first, and the contents through EXPECT_TRUE, so a failure does not
    // print megabytes of text.
    EXPECT_EQ(read.size(), text.size());
    EXPECT_TRUE(read == text);

    // Differs from the text we wrote, so a leftover copy of our own data cannot pass.
    const std::string other = "x" + text;
    auto xclip = xclipOwns("clipboard", other);
    const auto received = m_display->readClipboard();
    ASSERT_TRUE(received);
    EXPECT_EQ(received->size(), other.size());
    EXPECT_TRUE(*received == other);
}

TEST_F(X11ClipboardTest, SilentOwnerCostsABoundedWaitAndNoEvents) {
    ASSERT_NE(showWindow(), None);
    // Another client owns the clipboard but never answers.
    const Window silent = XCreateSimpleWindow(m_observer->get(), m_observer->root(), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(m_observer->get(), m_observer->atom("CLIPBOARD"), silent, CurrentTime);
    // An event that comes in while we wait must still be delivered after.
    m_observer->askToClose(m_window);
    XSync(m_observer->get(), False);

    const int64_t start = nowMs();
    EXPECT_EQ(m_display->readClipboard(), std::nullopt);
    EXPECT_LT(nowMs() - start, 5000) << "the wait must be bounded";
    // The Close event must still be delivered, within 1 s, after the failed read.
    const auto events = eventsUntil([](const Event& e) { return e.type == Type::Close; }, 1000);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, Type::Close);
}

// ---------------------------------------------------------------- losing the server

TEST(X11DisplayConnection, LosingTheServerEndsTheDisplay) {
    std::string why;
    // A server of its own, not the cached ones, so stopping it leaves other tests unaffected.
    auto server = VirtualServer::start({}, why);
    if (!server) GTEST_SKIP() << "no virtual X server: " << why;
    setenv("DISPLAY", server->name().c_str(), 1);
    std::string error;
    auto seat = display::openX11Display(error);
    ASSERT_TRUE(seat) << error;
    seat->createWindow(display::WindowSetup{"Test", 0, 0, 100, 100});
    seat->setShowState(display::ShowState::Normal);
    EXPECT_FALSE(seat->ended());
    server->stop();
    ::testing::internal::CaptureStderr();
    // After the server is gone, waitEvent returns nothing within 2 s and the display reports
    // ended().
    EXPECT_EQ(seat->waitEvent(2000), std::nullopt);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(seat->ended());
    EXPECT_EQ(said, "gallery: lost the connection to the X display\n");
    // The program may still tidy up and draw before it quits.
    seat->present({display::Rect{0, 0, 100, 100}});
    EXPECT_EQ(seat->readClipboard(), std::nullopt);
}

// ---------------------------------------------------------------- translation tables

TEST(X11Keys, KeysymsGiveTheClassicCodes) {
    using namespace display;
    struct Case {
        KeySym plain, shifted, effective;
        unsigned vk;
    };
    // Each case gives the plain, shifted and effective keysyms and the expected virtual key.
    // Letters map by their upper-case letter; a digit on the shifted level gives that digit's key
    // even when the plain level holds another sign.
    const Case cases[] = {
        {XK_q, XK_Q, XK_q, vkLetter('Q')},
        // The French number row: digits on the shifted level.
        {XK_ampersand, XK_1, XK_ampersand, vkDigit(1)},
        {XK_eacute, XK_2, XK_eacute, vkDigit(2)},
        // Keypad keys follow Num Lock.
        {XK_KP_Home, XK_KP_7, XK_KP_7, VkNumpad0 + 7},
        {XK_KP_Home, XK_KP_7, XK_KP_Home, VkHome},
        {XK_KP_Enter, NoSymbol, XK_KP_Enter, VkReturn},
        {XK_Tab, XK_ISO_Left_Tab, XK_ISO_Left_Tab, VkTab},
        {XK_F11, XK_F11, XK_F11, vkFunction(11)},
        {XK_Alt_L, XK_Meta_L, XK_Alt_L, VkMenu},
        {XK_adiaeresis, XK_Adiaeresis, XK_adiaeresis, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(x11::virtualKeyFromKeysyms(c.plain, c.shifted, c.effective), c.vk)
            << XKeysymToString(c.plain);
}

TEST(X11Text, Latin1ConversionsMarkWhatDoesNotFit) {
    using namespace display::x11;
    EXPECT_EQ(latin1FromUtf8("Bären €"), "B\xe4ren ?");
    // The literal is split so that "b" is not read as part of the \xff escape. Each bad byte,
    // including the C3 that ends the string without a continuation byte, becomes one '?'.
    EXPECT_EQ(latin1FromUtf8("a\xff"
                             "b\xc3"),
              "a?b?")
        << "malformed bytes";
    // An overlong two-byte form gives '?' rather than the character it would decode to.
    EXPECT_EQ(latin1FromUtf8("\xc0\xaf"), "?") << "overlong form";
    // A four-byte character beyond Latin-1 becomes a single '?'.
    EXPECT_EQ(latin1FromUtf8("😀"), "?");
    // Each Latin-1 byte turns into its UTF-8 form: E4 gives ä, FF gives ÿ.
    EXPECT_EQ(utf8FromLatin1("B\xe4ren \xff"), "Bären ÿ");
    EXPECT_TRUE(fitsLatin1("Bären"));
    EXPECT_FALSE(fitsLatin1("€"));
}

}  // namespace
