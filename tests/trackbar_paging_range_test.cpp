// A trackbar pages toward a click on its channel and tells its parent which
// way it went; a range given upside down keeps the position at its minimum.
#include <vector>

#include "tests/support/headless_fixture.h"

namespace {

std::vector<UINT> g_codes;

LRESULT recordingParent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_HSCROLL) g_codes.push_back(LOWORD(wParam));
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class TrackbarPagingRangeTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        g_codes.clear();
        m_frame = createFrame(300, 100, recordingParent);
        // At (10, 10), 100 by 30, over 1 to 42 at 13: the thumb covers x 39-50.
        m_bar = CreateWindowExA(0, "msctls_trackbar32", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 100,
                                30, m_frame, nullptr, nullptr, nullptr);
        SendMessageA(m_bar, TBM_SETRANGEMIN, FALSE, 1);
        SendMessageA(m_bar, TBM_SETRANGEMAX, FALSE, 42);
        SendMessageA(m_bar, TBM_SETPOS, TRUE, 13);
        pump();
    }

    HWND m_frame = nullptr;
    HWND m_bar = nullptr;
};

TEST_F(TrackbarPagingRangeTest, AClickOnTheChannelPagesTowardItAndSaysWhichWay) {
    const struct {
        int x;
        UINT code;
    } clicks[] = {{20, TB_PAGEUP}, {95, TB_PAGEDOWN}};
    for (const auto& c : clicks) {
        g_codes.clear();
        SendMessageA(m_bar, TBM_SETPOS, TRUE, 13);
        click(c.x, 25);
        EXPECT_EQ(g_codes, (std::vector<UINT>{c.code, TB_ENDTRACK})) << "click at x " << c.x;
    }
}

TEST_F(TrackbarPagingRangeTest, ARangeUpsideDownHoldsThePositionAtItsMinimum) {
    SendMessageA(m_bar, TBM_SETRANGE, TRUE, MAKELPARAM(10, 5));
    for (int position : {7, 20, -3}) {
        SendMessageA(m_bar, TBM_SETPOS, TRUE, position);
        EXPECT_EQ(SendMessageA(m_bar, TBM_GETPOS, 0, 0), 10) << "set to " << position;
    }
}

}  // namespace
