// Where input goes: keyboard focus and mouse capture changing hands (who is
// told, and what happens when a window goes while the focus is on its way to
// it), and clicks on a disabled window that lies over another.
#include <string>
#include <vector>

#include "tests/support/headless_fixture.h"

namespace {

// Each logging case in loggingProc appends one line here. Tests compare the whole sequence, so
// SetUp empties it and tests empty it again after setup steps whose messages they don't check.
std::vector<std::string> g_log;
// While non-null, every WM_KILLFOCUS that loggingProc sees destroys this window from inside the
// focus change. SetUp resets it to null.
HWND g_destroyOnKillFocus = nullptr;

// Gives "none" for a null handle, so a capture handed to no window logs as "… loses capture to
// none".
std::string nameOf(HWND hwnd) {
    char name[32] = "none";
    if (hwnd) GetWindowTextA(hwnd, name, sizeof name);
    return name;
}

LRESULT loggingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CAPTURECHANGED:
            // lParam of WM_CAPTURECHANGED is the window taking the capture, or null when it is
            // released.
            g_log.push_back(nameOf(hwnd) + " loses capture to " + nameOf(reinterpret_cast<HWND>(lParam)));
            break;
        case WM_KILLFOCUS:
            g_log.push_back(nameOf(hwnd) + " loses focus");
            // This runs before the focus reaches its new owner, which is how the second test makes
            // its target vanish partway through.
            if (g_destroyOnKillFocus) DestroyWindow(g_destroyOnKillFocus);
            break;
        case WM_SETFOCUS:
            g_log.push_back(nameOf(hwnd) + " gets focus");
            break;
        case WM_LBUTTONDOWN:
            g_log.push_back(nameOf(hwnd) + " pressed");
            break;
        default:
            break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class InputRoutingTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        g_log.clear();
        g_destroyOnKillFocus = nullptr;
        WNDCLASSA wc{};
        wc.lpfnWndProc = loggingProc;
        wc.lpszClassName = "FocusLogger";
        RegisterClassA(&wc);
        // The frame also logs, through the same procedure. Its title shows up as "Test", as the
        // click test expects.
        m_frame = createFrame(200, 100, loggingProc);
    }

    // Children are 20 by 20 at (x, 0). Children at x 0 and 30 don't touch, while one at x 10
    // overlaps one at 0 from x 10 to 19.
    HWND child(const char* name, int x, DWORD style = 0) {
        return CreateWindowExA(0, "FocusLogger", name, WS_CHILD | WS_VISIBLE | style, x, 0, 20, 20, m_frame,
                               nullptr, nullptr, nullptr);
    }

    HWND m_frame = nullptr;
};

TEST_F(InputRoutingTest, EveryWindowThatLosesTheCaptureIsToldWhoTookIt) {
    HWND a = child("a", 0);
    HWND b = child("b", 30);
    SetCapture(a);
    // SetCapture returns the window that held the capture before.
    EXPECT_EQ(SetCapture(b), a);
    ReleaseCapture();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a loses capture to b", "b loses capture to none"}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputRoutingTest, TheFocusGoesNowhereWhenItsTargetIsDestroyedOnTheWay) {
    HWND a = child("a", 0);
    HWND b = child("b", 30);
    SetFocus(a);
    g_log.clear();
    g_destroyOnKillFocus = b;
    // The call still returns the old focus even though b is gone before it can get it, so no "b
    // gets focus" line is logged.
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a loses focus"}));
}

TEST_F(InputRoutingTest, ADisabledOrHiddenWindowGivesUpTheFocusAndTheCapture) {
    HWND a = child("a", 0);
    HWND b = child("b", 30);
    SetFocus(a);
    SetCapture(a);
    g_log.clear();
    EnableWindow(a, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    SetFocus(b);
    SetCapture(b);
    ShowWindow(b, SW_HIDE);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a loses focus", "a loses capture to none", "b gets focus",
                                               "b loses focus", "b loses capture to none"}));
}

// The first child created lies on top. A disabled one keeps the click from
// what lies below it and hands it to its parent instead.
TEST_F(InputRoutingTest, AClickOnADisabledWindowGoesToItsParentNotToTheWindowBelow) {
    child("disabled", 0, WS_DISABLED);
    child("below", 10);
    // x 15 lies in both children, and the disabled one is on top. x 25 lies in "below" alone.
    click(15, 5);
    EXPECT_EQ(g_log, (std::vector<std::string>{"Test pressed"}));
    click(25, 5);
    EXPECT_EQ(g_log, (std::vector<std::string>{"Test pressed", "below pressed"}));
}

}  // namespace
