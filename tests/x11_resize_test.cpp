// The real program resized by others in quick succession, as a tiling window
// manager, a script or a resize animation does: afterwards its window must
// have the last size asked for, and the program must be idle, asking for no
// size of its own. And under a tiling window manager that refuses every size
// the program asks for, also when the desktop's scale changes.
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/x11_xlib.h"
#include "tests/support/settings_manager.h"
#include "tests/support/xsettings.h"
#include "tests/support/xvfb.h"

namespace {

using testing_support::Child;
using testing_support::ChildOptions;
using testing_support::cpuTicksOf;
using testing_support::nowMs;
using testing_support::Observer;
using testing_support::SettingsManager;
using testing_support::VirtualServer;
using testing_support::WindowManager;
using testing_support::XSettingsWriter;

constexpr int64_t kTimeoutMs = 10000;
// A window that has heard nothing for this long has come to rest.
constexpr int64_t kQuietMs = 500;

struct Size {
    int width, height;
};

// The program on a private server, under a window manager or none.
class GalleryResized : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        std::string why;
        m_server = VirtualServer::start({}, why);
        if (!m_server) GTEST_SKIP() << "no virtual X server: " << why;
        const std::string windowManager = GetParam();
        if (!windowManager.empty()) {
            if (!testing_support::programExists(windowManager))
                GTEST_SKIP() << windowManager << " is not installed";
            m_windowManager = WindowManager::start(windowManager, m_server->name(), why);
            ASSERT_TRUE(m_windowManager) << why;
        }
        m_observer = std::make_unique<Observer>(m_server->name());
        ASSERT_NE(m_observer->get(), nullptr);
        m_gallery = std::make_unique<Child>(std::vector<std::string>{GALLERY_BINARY},
                                            ChildOptions{.environment = {{"DISPLAY", m_server->name()}}});
        m_window = m_observer->waitUntilShown("Test", kTimeoutMs);
        m_gallery->drainOutput();
        ASSERT_NE(m_window, None) << "no window \"Test\" was shown; the program said: "
                                  << m_gallery->errors();
        XSelectInput(m_observer->get(), m_window, StructureNotifyMask);
        waitUntilQuiet();
    }

    Size size() {
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_observer->get(), m_window, &attributes);
        return {attributes.width, attributes.height};
    }

    // Resizes the window as another program does, `pauseMs` apart.
    void resizeInTurn(const std::vector<Size>& sizes, int pauseMs) {
        for (const Size& s : sizes) {
            XResizeWindow(m_observer->get(), m_window, static_cast<unsigned>(s.width),
                          static_cast<unsigned>(s.height));
            XFlush(m_observer->get());
            if (pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
    }

    // Counts the window's size changes until none came for kQuietMs; false
    // when it never came to rest.
    bool waitUntilQuiet() {
        const int64_t deadline = nowMs() + kTimeoutMs;
        while (nowMs() < deadline) {
            if (!m_observer->waitFor(
                    [&](const XEvent& e) {
                        return e.type == ConfigureNotify && e.xconfigure.window == m_window;
                    },
                    kQuietMs))
                return true;
        }
        return false;
    }

    // The window's size changes within kQuietMs, and the CPU time (in clock
    // ticks) the program used meanwhile.
    struct Rest {
        int configures = 0;
        long ticks = 0;
    };
    Rest watchAtRest() {
        Rest rest;
        const long before = cpuTicksOf(m_gallery->pid());
        const int64_t end = nowMs() + kQuietMs;
        while (nowMs() < end) {
            if (m_observer->waitFor(
                    [&](const XEvent& e) {
                        return e.type == ConfigureNotify && e.xconfigure.window == m_window;
                    },
                    end - nowMs()))
                ++rest.configures;
        }
        rest.ticks = cpuTicksOf(m_gallery->pid()) - before;
        return rest;
    }

    std::unique_ptr<VirtualServer> m_server;
    std::unique_ptr<WindowManager> m_windowManager;
    std::unique_ptr<Observer> m_observer;
    std::unique_ptr<Child> m_gallery;
    Window m_window = None;
};

TEST_P(GalleryResized, EndsEveryStormAtTheLastSizeAskedForAndRests) {
    // A burst with no pause, as a tiling window manager rearranging its
    // windows sends, then an animation, a step every few milliseconds.
    std::vector<Size> animation;
    for (int step = 0; step < 30; ++step) animation.push_back({700 - 5 * step, 500 - 3 * step});
    const struct {
        const char* name;
        std::vector<Size> sizes;
        int pauseMs;
    } storms[] = {
        {"burst", {{600, 420}, {480, 360}, {720, 520}, {560, 400}, {640, 470}}, 0},
        {"animation", animation, 4},
        {"back and forth", {{500, 400}, {700, 500}, {500, 400}, {700, 500}, {610, 455}}, 1},
    };
    for (const auto& storm : storms) {
        SCOPED_TRACE(storm.name);
        resizeInTurn(storm.sizes, storm.pauseMs);
        ASSERT_TRUE(waitUntilQuiet()) << "the window never came to rest";
        const Size last = storm.sizes.back();
        const Size now = size();
        EXPECT_EQ(now.width, last.width);
        EXPECT_EQ(now.height, last.height);
        const Rest rest = watchAtRest();
        EXPECT_EQ(rest.configures, 0) << "the window still changes size";
        // A tick is 10 ms; a program that keeps resizing uses most of them.
        EXPECT_LE(rest.ticks, 2) << "the program is busy after the storm";
        ASSERT_TRUE(m_gallery->running()) << m_gallery->errors();
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagerOrNone, GalleryResized, ::testing::Values("", "openbox"),
                         [](const auto& info) { return std::string(*info.param ? info.param : "none"); });

// A tiling window manager as far as sizes go, on a thread and a connection
// of its own: it gives every window the tile it chooses and refuses every
// size a program asks for, answering with a configure event of its own that
// tells the tile, as the conventions ask of a window manager that refuses.
class TilingWindowManager {
public:
    TilingWindowManager(const std::string& server, Size tile) : m_tile(tile) {
        m_display = XOpenDisplay(server.c_str());
        if (m_display == nullptr) return;
        XSelectInput(m_display, DefaultRootWindow(m_display),
                     SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(m_display, False);
        m_thread = std::thread([this] { serve(); });
    }
    TilingWindowManager(const TilingWindowManager&) = delete;
    TilingWindowManager& operator=(const TilingWindowManager&) = delete;
    ~TilingWindowManager() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_display != nullptr) XCloseDisplay(m_display);
    }
    bool running() const { return m_display != nullptr; }

private:
    void serve() {
        while (!m_stop) {
            if (XPending(m_display) == 0) {
                pollfd readable{ConnectionNumber(m_display), POLLIN, 0};
                poll(&readable, 1, 20);
                continue;
            }
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == MapRequest) {
                const Window window = event.xmaprequest.window;
                XMoveResizeWindow(m_display, window, 0, 0, static_cast<unsigned>(m_tile.width),
                                  static_cast<unsigned>(m_tile.height));
                XMapWindow(m_display, window);
            } else if (event.type == ConfigureRequest) {
                refuse(event.xconfigurerequest.window);
            }
            XFlush(m_display);
        }
    }

    void refuse(Window window) {
        XEvent answer{};
        answer.xconfigure.type = ConfigureNotify;
        answer.xconfigure.event = window;
        answer.xconfigure.window = window;
        answer.xconfigure.width = m_tile.width;
        answer.xconfigure.height = m_tile.height;
        XSendEvent(m_display, window, False, StructureNotifyMask, &answer);
    }

    Size m_tile;
    ::Display* m_display = nullptr;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST(GalleryTiled, TakesTheTileItIsGivenAtEveryScaleAndRests) {
    std::string why;
    auto server = VirtualServer::start({}, why);
    if (!server) GTEST_SKIP() << "no virtual X server: " << why;
    const Size tile{500, 700};
    TilingWindowManager tiling(server->name(), tile);
    ASSERT_TRUE(tiling.running());
    SettingsManager settings(server->name());
    settings.publish(XSettingsWriter().integer("Xft/DPI", 96 * 1024).bytes());
    Observer observer(server->name());
    Child gallery({GALLERY_BINARY}, ChildOptions{.environment = {{"DISPLAY", server->name()}}});
    const Window window = observer.waitUntilShown("Test", kTimeoutMs);
    ASSERT_NE(window, None) << gallery.errors();
    XSelectInput(observer.get(), window, StructureNotifyMask);
    for (const int dpi : {96, 192, 144, 96}) {
        SCOPED_TRACE(::testing::Message() << dpi << " dpi");
        settings.publish(XSettingsWriter().integer("Xft/DPI", dpi * 1024).bytes());
        // Every size it asks for is refused; it must not keep asking.
        int64_t quietSince = nowMs();
        long ticks = cpuTicksOf(gallery.pid());
        const int64_t deadline = nowMs() + kTimeoutMs;
        while (nowMs() - quietSince < kQuietMs && nowMs() < deadline) {
            const long now = cpuTicksOf(gallery.pid());
            if (observer.waitFor([&](const XEvent& e) { return e.xany.window == window; }, 50) ||
                now != ticks)
                quietSince = nowMs();
            ticks = now;
        }
        ASSERT_LT(nowMs(), deadline) << "the program never came to rest";
        XWindowAttributes attributes{};
        XGetWindowAttributes(observer.get(), window, &attributes);
        EXPECT_EQ(attributes.width, tile.width);
        EXPECT_EQ(attributes.height, tile.height);
        ASSERT_TRUE(gallery.running()) << gallery.errors();
    }
}

}  // namespace
