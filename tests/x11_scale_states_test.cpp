// The real program under a window manager (openbox) while the desktop's
// scale changes through the settings manager, as when a laptop is docked:
// whatever state the window is in when the scale changes (maximised,
// fullscreen, iconified), leaving it brings back the window's logical size
// at the new scale, round after round. Window managers restore the size
// they saved in the old scale's pixels, which must not become the logical
// size.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/x11_xlib.h"
#include "tests/support/gallery_on_server.h"
#include "tests/support/settings_manager.h"
#include "tests/support/xsettings.h"
#include "tests/support/xvfb.h"

namespace {

using testing_support::nowMs;
using testing_support::SettingsManager;
using testing_support::WindowManager;
using testing_support::XSettingsWriter;

// The frame's client area in logical pixels.
constexpr int kLogicalWidth = 538, kLogicalHeight = 429;

struct Size {
    int width, height;
    bool operator==(const Size&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Size& size) {
    return out << size.width << "x" << size.height;
}

Size atScale(double scale) {
    return {static_cast<int>(std::floor(kLogicalWidth * scale + 0.5)),
            static_cast<int>(std::floor(kLogicalHeight * scale + 0.5))};
}

enum class State { Maximised, Fullscreen, Iconified };

class ScaleInWindowStates : public testing_support::GalleryOnServer {
protected:
    void SetUp() override {
        if (!testing_support::programExists("openbox")) GTEST_SKIP() << "openbox is not installed";
        GalleryOnServer::SetUp();
        if (setUpStopped()) return;
        std::string why;
        m_windowManager = WindowManager::start("openbox", m_server->name(), why);
        ASSERT_TRUE(m_windowManager) << why;
        m_settings = std::make_unique<SettingsManager>(m_server->name());
        publishDpi(96);
        ASSERT_NO_FATAL_FAILURE(startGallery());
        XSelectInput(m_observer->get(), m_window, StructureNotifyMask | PropertyChangeMask);
        settle();
        ASSERT_EQ(size(), atScale(1));
    }

    void publishDpi(int dpi) {
        m_settings->publish(XSettingsWriter().integer("Xft/DPI", dpi * 1024).bytes());
    }

    Size size() {
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_observer->get(), m_window, &attributes);
        return {attributes.width, attributes.height};
    }

    // Waits until neither the window manager nor the program changes the
    // window for a while.
    void settle() {
        const int64_t deadline = nowMs() + kTimeoutMs;
        while (nowMs() < deadline && m_observer->waitFor([](const XEvent&) { return true; }, 400)) {
        }
        waitUntilIdle();
    }

    // Asks the window manager as a pager or a taskbar does.
    void message(const char* type, long l0, const char* first = nullptr, const char* second = nullptr) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = m_window;
        event.xclient.message_type = m_observer->atom(type);
        event.xclient.format = 32;
        event.xclient.data.l[0] = l0;
        if (first) event.xclient.data.l[1] = static_cast<long>(m_observer->atom(first));
        if (second) event.xclient.data.l[2] = static_cast<long>(m_observer->atom(second));
        event.xclient.data.l[3] = 2;  // a state change asked for by a pager
        XSendEvent(m_observer->get(), m_observer->root(), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(m_observer->get());
    }

    // Settled or not: a scale change may also arrive while the window
    // manager is still changing the state.
    void enter(State state, bool andSettle) {
        switch (state) {
            case State::Maximised:
                message("_NET_WM_STATE", 1, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
                break;
            case State::Fullscreen:
                message("_NET_WM_STATE", 1, "_NET_WM_STATE_FULLSCREEN");
                break;
            case State::Iconified:
                XIconifyWindow(m_observer->get(), m_window, 0);
                XFlush(m_observer->get());
                break;
        }
        if (andSettle) settle();
    }

    void leave(State state) {
        switch (state) {
            case State::Maximised:
                message("_NET_WM_STATE", 0, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
                break;
            case State::Fullscreen:
                message("_NET_WM_STATE", 0, "_NET_WM_STATE_FULLSCREEN");
                break;
            case State::Iconified:
                message("_NET_ACTIVE_WINDOW", 2);  // activated by a pager
                break;
        }
        settle();
    }

    std::unique_ptr<WindowManager> m_windowManager;
    std::unique_ptr<SettingsManager> m_settings;
};

TEST_F(ScaleInWindowStates, LeavingTheStateBringsBackTheLogicalSizeAtTheNewScale) {
    const struct {
        State state;
        const char* name;
    } states[] = {
        {State::Maximised, "maximised"}, {State::Fullscreen, "fullscreen"}, {State::Iconified, "iconified"}};
    for (const auto& s : states) {
        for (const auto& [dpi, inFlight] :
             {std::pair{192, false}, std::pair{96, false}, std::pair{144, true}, std::pair{96, true}}) {
            SCOPED_TRACE(::testing::Message()
                         << s.name << ", then " << dpi << " dpi" << (inFlight ? " at once" : ""));
            enter(s.state, !inFlight);
            publishDpi(dpi);
            settle();
            leave(s.state);
            EXPECT_EQ(size(), atScale(dpi / 96.0));
            ASSERT_TRUE(m_gallery->running()) << m_gallery->errors();
        }
    }
}

}  // namespace
