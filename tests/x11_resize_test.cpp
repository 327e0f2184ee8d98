// The real program resized by others in quick succession, as a tiling window
// manager, a script or a resize animation does: afterwards its window must
// have the last size asked for, and the program must be idle, asking for no
// size of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/x11_xlib.h"
#include "tests/support/xvfb.h"

namespace {

using testing_support::Child;
using testing_support::ChildOptions;
using testing_support::cpuTicksOf;
using testing_support::nowMs;
using testing_support::Observer;
using testing_support::VirtualServer;
using testing_support::WindowManager;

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
            m_windowManager = WindowManager::start(windowManager, m_server->name(), why);
            if (!m_windowManager) GTEST_SKIP() << why;
        }
        m_observer = std::make_unique<Observer>(m_server->name());
        ASSERT_NE(m_observer->get(), nullptr);
        m_gallery = std::make_unique<Child>(std::vector<std::string>{GALLERY_BINARY},
                                            ChildOptions{.environment = {{"DISPLAY", m_server->name()}}});
        const int64_t deadline = nowMs() + kTimeoutMs;
        while ((m_window = m_observer->findByName("Test")) == None || !viewable()) {
            m_gallery->drainOutput();
            ASSERT_TRUE(m_gallery->running() && nowMs() < deadline)
                << "no window \"Test\" was shown; the program said: " << m_gallery->errors();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        XSelectInput(m_observer->get(), m_window, StructureNotifyMask);
        waitUntilQuiet();
    }

    bool viewable() {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(m_observer->get(), m_window, &attributes) &&
               attributes.map_state == IsViewable;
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

}  // namespace
