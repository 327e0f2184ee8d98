// The X11 seat on a private server whose desktop says it is scaled: through
// the Xft.dpi resource as xrdb loads it, and through a settings manager,
// played here by a small client of the test's own. The seat must read the
// scale before its window exists, follow it while it runs, and keep its
// window's logical size at every scale.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/x11_display.h"
#include "platform/display/x11_xlib.h"
#include "tests/support/settings_manager.h"
#include "tests/support/xsettings.h"
#include "tests/support/xvfb.h"

namespace {

using display::Event;
using testing_support::Child;
using testing_support::ChildOptions;
using testing_support::nowMs;
using testing_support::Observer;
using testing_support::SettingsManager;
using testing_support::VirtualServer;
using testing_support::XSettingsWriter;

constexpr int64_t kTimeoutMs = 3000;

std::vector<uint8_t> xftDpi(int dpi) {
    return XSettingsWriter().integer("Xft/DPI", dpi * 1024).bytes();
}

class DesktopScale : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        m_server = VirtualServer::start({}, why);
        if (!m_server) GTEST_SKIP() << "no virtual X server: " << why;
        if (!testing_support::programExists("xrdb")) GTEST_SKIP() << "xrdb is not installed";
        m_observer = std::make_unique<Observer>(m_server->name());
        ASSERT_NE(m_observer->get(), nullptr);
        setenv("DISPLAY", m_server->name().c_str(), 1);
    }

    // As a person does with ~/.Xresources.
    void mergeResources(const std::string& resources) {
        Child xrdb({"xrdb", "-nocpp", "-merge"},
                   ChildOptions{.feedInput = true, .environment = {{"DISPLAY", m_server->name()}}});
        xrdb.write(resources);
        xrdb.closeInput();
        ASSERT_TRUE(xrdb.waitForExit(kTimeoutMs));
        ASSERT_TRUE(xrdb.exitedCleanly()) << xrdb.errors();
    }

    void open() {
        std::string error;
        m_display = display::openX11Display(error);
        ASSERT_TRUE(m_display) << error;
    }

    // The frame's client area at the seat's scale, shown.
    void showWindow(int logicalWidth = 538, int logicalHeight = 429) {
        const double scale = m_display->scale();
        display::WindowSetup setup;
        setup.titleUtf8 = "Scaled";
        setup.clientWidth = static_cast<int>(logicalWidth * scale + 0.5);
        setup.clientHeight = static_cast<int>(logicalHeight * scale + 0.5);
        m_display->createWindow(setup);
        m_display->setShowState(display::ShowState::Normal);
        m_window = m_observer->waitUntilShown("Scaled");
        ASSERT_NE(m_window, None);
    }

    // The events of one kind the seat delivers within the time, with the
    // kinds that came before it.
    std::optional<Event> waitFor(Event::Type type, std::vector<Event::Type>* before = nullptr) {
        const int64_t deadline = nowMs() + kTimeoutMs;
        while (nowMs() < deadline) {
            auto event = m_display->waitEvent(deadline - nowMs());
            if (!event) continue;
            if (event->type == type) return event;
            if (before) before->push_back(event->type);
        }
        return std::nullopt;
    }

    // The window's size as the server has it.
    std::pair<int, int> windowSize() {
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_observer->get(), m_window, &attributes);
        return {attributes.width, attributes.height};
    }

    // Nothing about the scale arrives within a short while.
    bool staysQuiet() {
        const int64_t end = nowMs() + 300;
        while (nowMs() < end)
            if (auto event = m_display->waitEvent(end - nowMs());
                event && event->type == Event::Type::ScaleChanged)
                return false;
        return true;
    }

    std::unique_ptr<VirtualServer> m_server;
    std::unique_ptr<Observer> m_observer;
    std::unique_ptr<display::Display> m_display;
    Window m_window = None;
};

TEST_F(DesktopScale, ReadsTheResourceBeforeTheWindowExists) {
    const struct {
        const char* resources;
        double scale;
    } cases[] = {
        {"Xft.dpi: 192\n", 2.0},
        {"Xft.dpi: 144\n", 1.5},
        {"Xft.dpi: 0\n", 1.0},
        {"Xft.dpi: lots\n", 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resources);
        mergeResources(c.resources);
        ASSERT_NO_FATAL_FAILURE(open());
        EXPECT_EQ(m_display->scale(), c.scale);
        m_display.reset();
    }
}

TEST_F(DesktopScale, WithoutAnySettingTheScaleIsOne) {
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(m_display->scale(), 1.0);
    ASSERT_NO_FATAL_FAILURE(showWindow());
    EXPECT_EQ(windowSize(), std::make_pair(538, 429));
}

TEST_F(DesktopScale, FollowsTheResourceAndKeepsTheLogicalSize) {
    mergeResources("Xft.dpi: 192\n");
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(showWindow());
    // Larger than the 1024x768 screen, and still a window like any other.
    EXPECT_EQ(windowSize(), std::make_pair(1076, 858));

    const struct {
        const char* resources;
        double scale;
        int width, height;
    } steps[] = {
        {"Xft.dpi: 144\n", 1.5, 807, 644},
        {"Xft.dpi: 168\n", 1.75, 942, 751},
        {"Xft.dpi: 96\n", 1.0, 538, 429},
        {"Xft.dpi: 240\n", 2.5, 1345, 1073},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.resources);
        mergeResources(step.resources);
        std::vector<Event::Type> before;
        ASSERT_TRUE(waitFor(Event::Type::ScaleChanged, &before));
        EXPECT_EQ(m_display->scale(), step.scale);
        const auto resize = waitFor(Event::Type::Resize, &before);
        ASSERT_TRUE(resize) << "the window kept its size in screen pixels";
        EXPECT_EQ(std::make_pair(resize->width, resize->height), std::make_pair(step.width, step.height));
        EXPECT_EQ(windowSize(), std::make_pair(step.width, step.height));
    }
    // Another resource changing is no change of scale.
    mergeResources("Xcursor.size: 48\n");
    EXPECT_TRUE(staysQuiet());
}

TEST_F(DesktopScale, ASettingsManagerWinsOverTheResourceAndIsFollowed) {
    mergeResources("Xft.dpi: 192\n");
    auto manager = std::make_unique<SettingsManager>(m_server->name());
    manager->publish(xftDpi(144));
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(m_display->scale(), 1.5);
    ASSERT_NO_FATAL_FAILURE(showWindow());

    manager->publish(
        XSettingsWriter().integer("Xft/DPI", 96 * 1024).integer("Gdk/WindowScalingFactor", 2).bytes());
    ASSERT_TRUE(waitFor(Event::Type::ScaleChanged));
    EXPECT_EQ(m_display->scale(), 2.0);
    ASSERT_TRUE(waitFor(Event::Type::Resize));
    EXPECT_EQ(windowSize(), std::make_pair(1076, 858));

    // The manager quits: the resource speaks again.
    mergeResources("Xft.dpi: 120\n");
    manager.reset();
    ASSERT_TRUE(waitFor(Event::Type::ScaleChanged));
    EXPECT_EQ(m_display->scale(), 1.25);

    // A new one announces itself.
    manager = std::make_unique<SettingsManager>(m_server->name());
    manager->publish(xftDpi(168));
    ASSERT_TRUE(waitFor(Event::Type::ScaleChanged));
    EXPECT_EQ(m_display->scale(), 1.75);
}

TEST_F(DesktopScale, GarbageFromASettingsManagerMeansScaleOneAndHarmsNothing) {
    SettingsManager manager(m_server->name());
    auto garbage = xftDpi(192);
    garbage[14] = 0xff;  // a name far longer than the list
    manager.publish(garbage);
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(m_display->scale(), 1.0);
    ASSERT_NO_FATAL_FAILURE(showWindow());

    manager.publish(xftDpi(192));
    ASSERT_TRUE(waitFor(Event::Type::ScaleChanged));
    EXPECT_EQ(m_display->scale(), 2.0);
    manager.publish({0xde, 0xad, 0xbe, 0xef, 0xff});
    ASSERT_TRUE(waitFor(Event::Type::ScaleChanged));
    EXPECT_EQ(m_display->scale(), 1.0);

    // The seat still answers as before.
    m_observer->askToClose(m_window);
    EXPECT_TRUE(waitFor(Event::Type::Close));
    EXPECT_FALSE(m_display->ended());
}

}  // namespace
