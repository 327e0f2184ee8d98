// The trackbars as a person uses them in the gallery (keys, clicks, holds and
// drags through gallery-script, read back from the dump), and the trackbar as
// a control whose behaviour is in its messages and its pixels.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/position_report.h"
#include "tests/support/gallery_run.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/recording_parent.h"

namespace {

using position_report::kLabel;
using position_report::kSliderA;
using position_report::kSliderB;
using position_report::label;
using position_report::position;
using position_report::report;
using position_report::run;

// Trackbar A lies at (160, 330)-(260, 360), B at (160, 367)-(260, 397). At 13
// their thumbs cover x 189-200; A's at y 333-352, B's (ticks above) at
// 375-394. The thumb's left edge travels 73 pixels over the 41 steps.

struct Case {
    const char* name;
    const char* script;  // a final dump is added
    char tag;
    int expected;
};

class TrackbarInGallery : public testing::TestWithParam<Case> {};

TEST_P(TrackbarInGallery, MovesItselfAndReportsWhereItStands) {
    const auto all = run(std::string(GetParam().script) + "\ndump\n");
    const int bar = GetParam().tag == 'A' ? kSliderA : kSliderB;
    EXPECT_EQ(position(all.back(), bar), GetParam().expected);
    EXPECT_EQ(label(all.back()), report(GetParam().tag, GetParam().expected));
}

// "click 194 345" and "click 194 384" grab and drop the thumbs of A and B
// where they are, which gives them the focus.
INSTANTIATE_TEST_SUITE_P(Cases, TrackbarInGallery,
                         testing::Values(Case{"BLineRight", "click 194 384\nkey Right", 'B', 15},
                                         Case{"BLineLeftWithUp", "click 194 384\nkey Up", 'B', 11},
                                         Case{"BPageDown", "click 194 384\nkey PageDown", 'B', 20},
                                         Case{"APageDown", "click 194 345\nkey PageDown", 'A', 18},
                                         Case{"APageUp", "click 194 345\nkey PageUp", 'A', 8},
                                         Case{"ALineDown", "click 194 345\nkey Down", 'A', 14},
                                         Case{"AHome", "click 194 345\nkey Home", 'A', 1},
                                         Case{"AEnd", "click 194 345\nkey End", 'A', 42},
                                         Case{"AStopsAt42", "click 194 345\nkey End Right PageDown Down", 'A',
                                              42},
                                         Case{"BStopsAt1", "click 194 384\nkey Home Left PageUp Up", 'B', 1},
                                         Case{"AChannelRightOfThumb", "click 230 345", 'A', 18},
                                         Case{"AChannelLeftOfThumb", "click 170 345", 'A', 8},
                                         Case{"BChannelRightOfThumb", "click 230 384", 'B', 20}),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(TrackbarGallery, DraggingAReportsAllTheWayAndOnceMoreAtTheEnd) {
    const auto all = run("press 194 345\nmove 200 345\ndump\nmove 230 345\ndump\nrelease 230 345\ndump\n");
    ASSERT_EQ(all.size(), 3u);
    // Grabbed 5 pixels into the thumb: its left edge goes to 35 and 65, that
    // is 27 and 57 pixels along its travel.
    EXPECT_EQ(position(all[0], kSliderA), 16);
    EXPECT_EQ(label(all[0]), report('A', 16)) << "the report follows the drag";
    EXPECT_EQ(position(all[1], kSliderA), 33);
    EXPECT_EQ(label(all[1]), report('A', 33));
    EXPECT_EQ(position(all[2], kSliderA), 33);
    EXPECT_EQ(label(all[2]), report('A', 33));
}

TEST(TrackbarGallery, AHeldChannelPagesUntilTheThumbReachesThePointer) {
    struct Hold {
        const char* at;
        int expected;
    };
    // x 215 is passed by the page to 18 and reached by the one to 23; x 250
    // lies past the last position, where paging ends.
    for (const Hold& hold : {Hold{"215 345", 23}, Hold{"250 345", 42}}) {
        const auto all = run(std::string("press ") + hold.at + "\nwait 300\ndump\nwait 3000\nrelease " +
                             hold.at + "\ndump\n");
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(position(all[0], kSliderA), 18) << "one page at once, the next after the delay";
        EXPECT_EQ(position(all[1], kSliderA), hold.expected) << "held at " << hold.at;
        EXPECT_EQ(label(all[1]), report('A', hold.expected));
    }
}

TEST(TrackbarGallery, TheUpDownControlReportsNothing) {
    const auto start = run("dump\n");
    const std::string rect = testing_support::field(testing_support::dumpLine(start.back(), 16), "rect=");
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(std::sscanf(rect.c_str(), "%d,%d,%d,%d", &left, &top, &right, &bottom), 4) << rect;
    if (right - left < 5 || bottom - top < 10)
        GTEST_SKIP() << "the up-down control has not taken its place yet";
    const int x = (left + right) / 2;
    const std::string up = std::to_string(x) + " " + std::to_string(top + 3);
    const std::string down = std::to_string(x) + " " + std::to_string(bottom - 3);
    const auto all = run("click " + up + "\nclick " + up + "\nclick " + down + "\ndump\n");
    EXPECT_EQ(label(all.back()), "---");
}

// Bad input to the trackbars is played beside the scroll bar's in
// scroll_bar_test.cpp: the same rule holds for every bar of the gallery.

// The control on its own, under a parent that records what it is told and
// what the trackbar holds at that moment.
struct Notice {
    UINT code;
    int carried;  // the position in the notification
    int held;     // TBM_GETPOS when it came
};
std::vector<Notice> g_notices;
bool g_destroyOnNotice = false;

LRESULT recordingParent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HSCROLL) {
        const auto sender = reinterpret_cast<HWND>(lParam);
        g_notices.push_back({LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)),
                             static_cast<int>(SendMessageA(sender, TBM_GETPOS, 0, 0))});
        if (g_destroyOnNotice) DestroyWindow(sender);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class TrackbarControl : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        g_notices.clear();
        g_destroyOnNotice = false;
        m_frame = createFrame(300, 100, recordingParent);
    }

    // A trackbar like the gallery's at (10, 10), 100 by 30, over 1 to 42 at 13:
    // its thumb covers x 39-50 of the frame.
    HWND createTrackbar(DWORD style = 0) {
        HWND bar = CreateWindowExA(0, "msctls_trackbar32", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 10,
                                   10, 100, 30, m_frame, nullptr, nullptr, nullptr);
        SendMessageA(bar, TBM_SETRANGEMIN, FALSE, 1);
        SendMessageA(bar, TBM_SETRANGEMAX, FALSE, 42);
        SendMessageA(bar, TBM_SETPOS, TRUE, 13);
        pump();
        return bar;
    }

    void keyDown(unsigned vk, bool repeat) {
        display::Event e;
        e.type = display::Event::Type::KeyDown;
        e.vk = vk;
        e.repeat = repeat;
        inject(e);
    }

    std::vector<UINT> codes() const {
        std::vector<UINT> all;
        for (const Notice& n : g_notices) all.push_back(n.code);
        return all;
    }

    // Tick marks on one row of the trackbar: black pixels standing alone on
    // the face, which the thumb's black edge (grey beside it) never does.
    int ticksOnRow(int row) {
        const auto& fb = m_display.framebuffer();
        const int y = 10 + row;
        int count = 0;
        for (int x = 10; x < 110; ++x)
            if (fb.at(x, y) == 0 && fb.at(x - 1, y) == 0xC0C0C0u && fb.at(x + 1, y) == 0xC0C0C0u) ++count;
        return count;
    }

    HWND m_frame = nullptr;
};

TEST_F(TrackbarControl, DragTracksEachChangeThenDropsAndEndsTheTrack) {
    createTrackbar();
    press(44, 25);
    move(50, 25);
    move(50, 26);  // the same position: nothing to tell
    move(80, 25);
    release(80, 25);
    EXPECT_EQ(codes(), (std::vector<UINT>{TB_THUMBTRACK, TB_THUMBTRACK, TB_THUMBPOSITION, TB_ENDTRACK}));
    const std::vector<int> carried{g_notices[0].carried, g_notices[1].carried, g_notices[2].carried};
    EXPECT_EQ(carried, (std::vector<int>{16, 33, 33}));
    for (const Notice& n : g_notices)
        EXPECT_EQ(n.held, n.code == TB_ENDTRACK ? 33 : n.carried) << "moved first";
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(TrackbarControl, KeyAutoRepeatStepsToTheEndAndEndsTheTrackOnceAtKeyUp) {
    HWND bar = createTrackbar();
    SendMessageA(bar, TBM_SETLINESIZE, 0, 2);
    SetFocus(bar);
    for (int i = 0; i < 30; ++i) keyDown(VK_RIGHT, i > 0);
    ASSERT_EQ(g_notices.size(), 30u);
    for (size_t i = 0; i < g_notices.size(); ++i) {
        EXPECT_EQ(g_notices[i].code, TB_LINEDOWN);
        EXPECT_EQ(g_notices[i].held, std::min(13 + 2 * static_cast<int>(i + 1), 42)) << "step " << i;
    }
    display::Event up;
    up.type = display::Event::Type::KeyUp;
    up.vk = VK_RIGHT;
    inject(up);
    EXPECT_EQ(g_notices.size(), 31u);
    EXPECT_EQ(g_notices.back().code, TB_ENDTRACK);
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 42);
}

TEST_F(TrackbarControl, LosingTheCaptureMidDragEndsTheTrackWhereTheThumbIs) {
    HWND bar = createTrackbar();
    press(44, 25);
    move(80, 25);
    SetCapture(m_frame);
    EXPECT_EQ(codes(), (std::vector<UINT>{TB_THUMBTRACK, TB_ENDTRACK}));
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 33);
    ReleaseCapture();
    release(80, 25);
    move(20, 25);
    EXPECT_EQ(g_notices.size(), 2u) << "the drag is over";
}

TEST_F(TrackbarControl, ATrackbarItsParentDestroysMidPressLeavesNothingHeld) {
    createTrackbar();
    g_destroyOnNotice = true;
    press(90, 25);  // the channel right of the thumb
    wait(1000);
    release(90, 25);
    EXPECT_EQ(codes(), (std::vector<UINT>{TB_PAGEDOWN}));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(m_windowManager.timerCount(), 0u);
}

TEST_F(TrackbarControl, RangeMessagesKeepThePositionInsideTheRange) {
    HWND bar = CreateWindowExA(0, "msctls_trackbar32", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 30, m_frame,
                               nullptr, nullptr, nullptr);
    EXPECT_EQ(SendMessageA(bar, TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessageA(bar, TBM_GETRANGEMAX, 0, 0), 100);
    EXPECT_EQ(SendMessageA(bar, TBM_GETPAGESIZE, 0, 0), 20) << "a page is a fifth of the range";
    SendMessageA(bar, TBM_SETPOS, TRUE, 500);
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 100);
    SendMessageA(bar, TBM_SETRANGEMAX, TRUE, 50);
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 50)
        << "a range that shrinks past the position takes it along";
    SendMessageA(bar, TBM_SETRANGE, TRUE, MAKELPARAM(5, 10));
    EXPECT_EQ(SendMessageA(bar, TBM_GETRANGEMIN, 0, 0), 5);
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 10);
    SendMessageA(bar, TBM_SETPOS, TRUE, -7);
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 5);
    EXPECT_EQ(SendMessageA(bar, TBM_SETLINESIZE, 0, 3), 1);
    EXPECT_EQ(SendMessageA(bar, TBM_GETLINESIZE, 0, 0), 3);
    EXPECT_EQ(SendMessageA(bar, TBM_SETPAGESIZE, 0, 4), 1);
    EXPECT_EQ(SendMessageA(bar, TBM_GETPAGESIZE, 0, 0), 4);
    EXPECT_EQ(SendMessageA(bar, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST_F(TrackbarControl, TicksFollowTheStyleAndTheFrequency) {
    struct Ticks {
        DWORD style;
        int above, below;
    };
    // Over 1 to 42 every 7: 1, 8, 15, 22, 29, 36 and 42.
    for (const Ticks& t : {Ticks{0, 0, 2}, Ticks{TBS_AUTOTICKS, 0, 7}, Ticks{TBS_AUTOTICKS | TBS_TOP, 7, 0},
                           Ticks{TBS_AUTOTICKS | TBS_BOTH, 7, 7}, Ticks{TBS_AUTOTICKS | TBS_NOTICKS, 0, 0}}) {
        HWND bar = createTrackbar(t.style);
        SendMessageA(bar, TBM_SETTICFREQ, 7, 0);
        pump();
        SCOPED_TRACE(testing::Message() << "style " << t.style);
        EXPECT_EQ(ticksOnRow(4), t.above);
        EXPECT_EQ(ticksOnRow(25), t.below);
        DestroyWindow(bar);
        pump();
    }
}

TEST_F(TrackbarControl, AHugeRangeWithTheFinestFrequencyDrawsNoMoreTicksThanColumns) {
    HWND bar = createTrackbar(TBS_AUTOTICKS);
    SendMessageA(bar, TBM_SETRANGEMIN, FALSE, -2000000000);
    SendMessageA(bar, TBM_SETRANGEMAX, TRUE, 2000000000);
    SendMessageA(bar, TBM_SETTICFREQ, 1, 0);
    pump();
    const auto& fb = m_display.framebuffer();
    int columns = 0;
    for (int x = 10; x < 110; ++x) columns += fb.at(x, 10 + 25) == 0 ? 1 : 0;
    EXPECT_GT(columns, 2);
    EXPECT_LE(columns, 74);
}

TEST_F(TrackbarControl, TheFocusShowsAsADottedRectangleRoundTheControl) {
    HWND bar = createTrackbar();
    const uint32_t plain = m_display.framebuffer().at(10, 10);
    SetFocus(bar);
    pump();
    EXPECT_EQ(m_display.framebuffer().at(10, 10), plain ^ 0xFFFFFFu);
    EXPECT_EQ(m_display.framebuffer().at(11, 10), plain) << "dotted, not solid";
    SetFocus(m_frame);
    pump();
    EXPECT_EQ(m_display.framebuffer().at(10, 10), plain);
}

// A trackbar pages toward a click on its channel and tells its parent which
// way it went; a range given upside down keeps the position at its minimum.
class TrackbarPagingRangeTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        m_parent.emplace(*this, 300, 100);
        // At (10, 10), 100 by 30, over 1 to 42 at 13: the thumb covers x 39-50.
        m_bar = m_parent->child("msctls_trackbar32", WS_TABSTOP, {10, 10, 110, 40});
        SendMessageA(m_bar, TBM_SETRANGEMIN, FALSE, 1);
        SendMessageA(m_bar, TBM_SETRANGEMAX, FALSE, 42);
        SendMessageA(m_bar, TBM_SETPOS, TRUE, 13);
        pump();
    }

    std::optional<testing_support::RecordingParent> m_parent;
    HWND m_bar = nullptr;
};

TEST_F(TrackbarPagingRangeTest, AClickOnTheChannelPagesTowardItAndSaysWhichWay) {
    const struct {
        int x;
        UINT code;
    } clicks[] = {{20, TB_PAGEUP}, {95, TB_PAGEDOWN}};
    for (const auto& c : clicks) {
        m_parent->clear();
        SendMessageA(m_bar, TBM_SETPOS, TRUE, 13);
        click(c.x, 25);
        EXPECT_EQ(m_parent->codes(WM_HSCROLL), (std::vector<UINT>{c.code, TB_ENDTRACK}))
            << "click at x " << c.x;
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
