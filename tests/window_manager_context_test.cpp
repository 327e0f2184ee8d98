// Window managers as objects: each keeps its own windows, classes, timers
// and creation hook, the current one is the one the calls act on, and
// contexts nest.
#include <vector>

#include "platform/controls/controls.h"
#include "platform/framework/afxwin.h"
#include "tests/support/headless_fixture.h"

namespace {

// Fixture whose frame and timer live in the fixture's own window manager, so each test can check
// that another manager sees none of that state.
class WindowManagerContextTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        m_frame = createFrame(200, 100);
        // Timer id 1 on the frame every 100 ms; the tests expect exactly this one timer in the
        // outer manager, and KillTimer to find it only there.
        SetTimer(m_frame, 1, 100, nullptr);
    }

    HWND m_frame = nullptr;
};

TEST_F(WindowManagerContextTest, AnInnerWindowManagerSeesNoneOfTheOuterOnesStateAndGivesItBack) {
    WNDCLASSA wc{};
    display::HeadlessDisplay otherDisplay;
    user::WindowManager other(otherDisplay);
    HWND inner = nullptr;
    {
        // While this context lives, the window calls act on other; at the closing brace the outer
        // manager is current again.
        user::Context current(other);
        EXPECT_FALSE(IsWindow(m_frame));
        EXPECT_FALSE(GetClassInfoA(nullptr, "BUTTON", &wc)) << "classes belong to their window manager";
        EXPECT_FALSE(KillTimer(m_frame, 1));
        // The new manager starts with no classes, so BUTTON must be registered in it before the
        // window can be created.
        controls::registerStandardClasses();
        inner = CreateWindowExA(0, "BUTTON", "Innen", WS_VISIBLE, 0, 0, 50, 20, nullptr, nullptr, nullptr,
                                nullptr);
        ASSERT_NE(inner, nullptr);
        EXPECT_NE(inner, m_frame) << "handles are not reused by a later window manager";
        EXPECT_EQ(other.mainWindow(), inner);
        EXPECT_EQ(otherDisplay.showState(), display::ShowState::Normal);
    }
    // The inner manager still holds its window after the context ends; IsWindow(inner) fails only
    // because the calls act on the outer manager again.
    EXPECT_EQ(other.windowCount(), 1u);
    EXPECT_EQ(other.timerCount(), 0u);
    EXPECT_FALSE(IsWindow(inner));
    EXPECT_TRUE(IsWindow(m_frame));
    EXPECT_EQ(m_windowManager.mainWindow(), m_frame);
    EXPECT_EQ(m_windowManager.topLevelWindows(), std::vector<HWND>{m_frame});
    EXPECT_EQ(m_windowManager.timerCount(), 1u);
    EXPECT_TRUE(GetClassInfoA(nullptr, "TestFrame", &wc));
    EXPECT_TRUE(KillTimer(m_frame, 1));
}

TEST_F(WindowManagerContextTest, TheFrameworkBindsItsObjectsInEveryWindowManager) {
    // A second round with a fresh manager checks that the binding does not happen only in the
    // first one made.
    for (int round = 0; round < 2; ++round) {
        display::HeadlessDisplay otherDisplay;
        user::WindowManager other(otherDisplay);
        user::Context current(other);
        controls::registerStandardClasses();
        CWnd button;
        ASSERT_TRUE(button.CreateEx(0, "BUTTON", "Knopf", WS_VISIBLE, 0, 0, 50, 20, nullptr, 0)) << round;
        // Finding the object by its handle shows that CreateEx bound it in the current manager.
        EXPECT_EQ(CWnd::FromHandlePermanent(button.m_hWnd), &button) << round;
    }
}

}  // namespace
