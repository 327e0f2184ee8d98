// Invalidating a window also invalidates, on screen, whatever is painted over
// it: the windows created before it that overlap it, and only those.
#include <string>
#include <vector>

#include "tests/support/headless_fixture.h"

namespace {

std::vector<std::string> g_painted;

LRESULT paintLoggingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        char name[32] = {};
        GetWindowTextA(hwnd, name, sizeof name);
        g_painted.push_back(name);
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class InvalidationTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = paintLoggingProc;
        wc.lpszClassName = "PaintLogger";
        RegisterClassA(&wc);
        m_frame = createFrame(300, 200);
    }

    HWND child(const char* name, int x, int y) {
        return CreateWindowExA(0, "PaintLogger", name, WS_CHILD | WS_VISIBLE, x, y, 30, 30, m_frame, nullptr,
                               nullptr, nullptr);
    }

    HWND m_frame = nullptr;
};

TEST_F(InvalidationTest, TheWindowsOverAnInvalidatedOneRepaintWhereTheyOverlapIt) {
    // The first created lies on top. "over" covers the lower half of
    // "under"; "aside", also on top, lies below both.
    child("over", 100, 55);
    child("aside", 100, 100);
    HWND under = child("under", 100, 40);
    pump();
    g_painted.clear();
    InvalidateRect(under, nullptr, TRUE);
    pump();
    EXPECT_EQ(g_painted, (std::vector<std::string>{"under", "over"}));
}

}  // namespace
