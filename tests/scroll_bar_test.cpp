// The scroll bar as a person uses it in the gallery (clicks, holds, drags and
// keys through gallery-script, read back from the dump), and as a control
// whose behaviour is in its messages and its pixels.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "tests/position_report.h"
#include "tests/support/gallery_run.h"
#include "tests/support/headless_fixture.h"

namespace {

using position_report::expectConsistent;
using position_report::kScrollBar;
using position_report::label;
using position_report::position;
using position_report::report;
using position_report::run;

// The gallery's bar lies at (160, 404)-(260, 420): arrows at x 160-176 and
// 244-260, and at position 13 its 16-pixel thumb covers x 191-207.

struct Case {
    // Becomes the test's name suffix through the instantiation's name generator, so it must be a
    // valid gtest name.
    const char* name;
    const char* script;  // a final dump is added
    // The bar's position in the last dump, and also the number the label must report for it.
    int expected;
};

// Has no state of its own: each parameter is one gallery run.
class ScrollBarInGallery : public testing::TestWithParam<Case> {};

TEST_P(ScrollBarInGallery, MovesWithinItsRangeAndReportsWhereItStands) {
    // The appended dump guarantees at least one entry, so back() is always the state after the
    // whole script. The scripts carry no final newline, so the leading newline ends their last
    // command.
    const auto all = run(std::string(GetParam().script) + "\ndump\n");
    const std::string& last = all.back();
    EXPECT_EQ(position(last, kScrollBar), GetParam().expected);
    // Checking the label as well as the bar shows that the parent acted on the bar's notice, not
    // only that the thumb moved.
    EXPECT_EQ(label(last), report('X', GetParam().expected));
}

// "click 199 412" grabs and drops the thumb where it is, which gives the bar
// the focus; "click 194 345" does the same to trackbar A, so that a report of
// the bar that follows is a new one even when the number stays the same.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollBarInGallery,
    testing::Values(Case{"RightArrow", "click 252 412", 14}, Case{"LeftArrow", "click 168 412", 12},
                    Case{"TroughRightOfThumb", "click 230 412", 23},
                    Case{"TroughLeftOfThumb", "click 180 412", 3},
                    Case{"TroughLeftFrom5StopsAt1",
                         "click 180 412\nclick 252 412\nclick 252 412\nclick 178 412", 1},
                    Case{"TroughRightFrom40StopsAt42", "click 199 412\nkey End Left Left\nclick 242 412", 42},
                    Case{"RightArrowAt42", "click 199 412\nkey End\nclick 194 345\nclick 252 412", 42},
                    Case{"LeftArrowAt1", "click 199 412\nkey Home\nclick 194 345\nclick 168 412", 1},
                    Case{"HomeWithFocus", "click 199 412\nkey Home", 1},
                    Case{"EndWithFocus", "click 199 412\nkey End", 42},
                    Case{"ArrowKeys", "click 199 412\nkey Right Right Left Down Up Up", 13},
                    Case{"PageKeys", "click 199 412\nkey PageDown PageDown PageUp", 23},
                    Case{"PageUpStopsAt1", "click 199 412\nkey PageUp PageUp", 1}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// The trough from 176 to 244 leaves the 16-pixel thumb 52 pixels of travel over the 41 steps of
// 1..42. The 22-pixel drag from 199 to 221 is therefore about 17 steps, taking 13 to 30.
TEST(ScrollBarGallery, DroppingTheThumbReportsOnlyOnRelease) {
    const auto all = run("press 199 412\nmove 210 412\nmove 221 412\ndump\nrelease 221 412\ndump\n");
    // Asserted rather than expected, because both dumps are indexed below.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(position(all[0], kScrollBar), 13) << "the bar waits for its parent";
    EXPECT_EQ(label(all[0]), "---") << "tracking changes nothing";
    EXPECT_EQ(position(all[1], kScrollBar), 30);
    EXPECT_EQ(label(all[1]), report('X', 30));
}

// How far off the bar the drop lands decides the result. Measured vertically, 20 pixels below the
// bar still drops at 30, while 600 and 100 put the thumb back at 13. Horizontal overshoot along
// the bar's row instead clamps to the ends of the range, 1 and 42.
TEST(ScrollBarGallery, ADragAbandonedFarFromTheBarPutsTheThumbBack) {
    struct Drop {
        const char* at;
        int expected;
    };
    for (const Drop& drop : {Drop{"221 440", 30}, Drop{"221 600", 13}, Drop{"221 100", 13},
                             Drop{"-400 412", 1}, Drop{"900 412", 42}}) {
        // Each case presses on the thumb, drags it 22 pixels to 221, then moves to the drop point
        // and releases there.
        const auto all = run(std::string("press 199 412\nmove 221 412\nmove ") + drop.at + "\nrelease " +
                             drop.at + "\ndump\n");
        EXPECT_EQ(position(all.back(), kScrollBar), drop.expected) << "dropped at " << drop.at;
        EXPECT_EQ(label(all.back()), report('X', drop.expected)) << "dropped at " << drop.at;
    }
}

TEST(ScrollBarGallery, AHeldArrowRepeatsAfterTheClassicDelayOnlyWhileThePointerIsOnIt) {
    // Four dumps are taken: 300 ms into the hold, a second into the hold, a second after the
    // pointer leaves the arrow upwards (y 380 is above the bar's top at 404), and a second after
    // the release.
    const auto all =
        run("press 252 412\nwait 300\ndump\nwait 700\ndump\n"
            "move 252 380\nwait 1000\ndump\nrelease 252 380\nwait 1000\ndump\n");
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(position(all[0], kScrollBar), 14) << "one step at the press, none before the delay";
    // The count is read back rather than fixed because repeat timing allows a range. The two later
    // dumps are compared against this value.
    const int held = position(all[1], kScrollBar);
    EXPECT_GE(held, 14 + 1 + 6) << "a second held after the delay repeats at least every 100 ms";
    EXPECT_LE(held, 14 + 1 + 12) << "and at most every 50 ms";
    EXPECT_EQ(label(all[1]), report('X', held));
    EXPECT_EQ(position(all[2], kScrollBar), held) << "off the arrow it pauses";
    EXPECT_EQ(position(all[3], kScrollBar), held) << "released it stops";
}

TEST(ScrollBarGallery, AHeldTroughPagesUntilTheThumbReachesThePointer) {
    struct Hold {
        const char* at;
        int expected;
    };
    // From 13, x 220 is passed by the page to 23 and reached by the one to 33;
    // x 178 is reached after 3 when the next page stops at the minimum.
    for (const Hold& hold : {Hold{"220 412", 33}, Hold{"178 412", 1}}) {
        // The two-second hold lets paging stop by itself, so the release adds nothing and the dump
        // shows where paging ended.
        const auto all =
            run(std::string("press ") + hold.at + "\nwait 2000\nrelease " + hold.at + "\ndump\n");
        EXPECT_EQ(position(all.back(), kScrollBar), hold.expected) << "held at " << hold.at;
        EXPECT_EQ(label(all.back()), report('X', hold.expected));
    }
}

// Bad input to the gallery's scroll bar and trackbars: far, huge and negative
// coordinates, a right click or a key in the middle of a drag, double clicks.
// Whatever comes, every bar stays in its range and the label tells its
// position.
struct BadInput {
    // "ScrollBar" or "Trackbar": only used as the prefix of the test's name.
    const char* bar;
    // Carries its own dumps, and each of them is checked, not only the last.
    const char* script;
};
const BadInput kBadInputs[] = {
    {"ScrollBar", "press 199 412\nmove 600 500\ndump\nrelease 600 500\ndump\n"},
    {"ScrollBar",
     "press 199 412\nmove 1000000 412\ndump\nmove -1000000 -1000000\nrelease 1000000 1000000\ndump\n"},
    {"ScrollBar", "press 252 412\nmove -50 -50\nwait 500\nrelease -50 -50\ndump\nclick -10 412\ndump\n"},
    {"ScrollBar", "press 230 412\nmove 252 412\nwait 3000\nrelease 168 412\ndump\n"},
    {"ScrollBar", "press 199 412\nmove 221 412\nrclick 221 412\nmove 230 412\nrelease 230 412\ndump\n"},
    {"ScrollBar", "press 199 412\nmove 221 412\nrclick 221 412\nrelease 221 412\nclick 168 412\ndump\n"},
    {"ScrollBar",
     "click 199 412\nkey End Right Right PageDown End\ndump\nkey Home Left PageUp Left Home\ndump\n"},
    {"ScrollBar", "dblclick 252 412\ndump\ndblclick 168 412\ndblclick 168 412\ndump\n"},
    {"Trackbar", "press 194 345\nmove 900 345\ndump\nmove -900 345\ndump\nrelease 194 700\ndump\n"},
    {"Trackbar", "press 194 345\nmove 1000000 -1000000\ndump\nrelease -1000000 1000000\ndump\n"},
    {"Trackbar", "press 250 345\nmove -50 900\nwait 2000\nrelease -50 900\ndump\n"},
    {"Trackbar", "press 194 345\nmove 230 345\nrclick 230 345\nmove 240 345\nrelease 240 345\ndump\n"},
    {"Trackbar", "press 194 384\nmove 230 384\nkey Home\ndump\nmove 231 384\nrelease 231 384\ndump\n"},
    {"Trackbar",
     "click 194 384\nkey End Right Right PageDown End\ndump\nkey Home Left Up PageUp Home\ndump\n"},
    {"Trackbar", "dblclick 230 345\ndump\ndblclick 170 384\ndblclick 170 384\ndump\n"},
    {"Trackbar", "press 170 345\nmove 170 -40\nwait 2000\nmove 600 384\nwait 2000\nrelease 600 384\ndump\n"},
};

class BadInputToABar : public testing::TestWithParam<BadInput> {};

TEST_P(BadInputToABar, KeepsPositionsInRangeAndReportsTrue) {
    SCOPED_TRACE(GetParam().script);
    // Every dump in the script is checked, including those taken mid-drag, so a bar briefly out of
    // range or a stale label is caught as well.
    for (const std::string& dump : run(GetParam().script)) expectConsistent(dump);
}

INSTANTIATE_TEST_SUITE_P(Gallery, BadInputToABar, testing::ValuesIn(kBadInputs),
                         [](const testing::TestParamInfo<BadInput>& info) {
                             // The index counts across the whole array, so the trackbar cases are
                             // named Trackbar8 to Trackbar15. Inserting an entry renames every
                             // test after it.
                             return info.param.bar + std::to_string(info.index);
                         });

// The control on its own, under a parent that records what it is told.
struct Notice {
    // WM_HSCROLL or WM_VSCROLL, which tells a horizontal bar from a vertical one.
    UINT message;
    // The scroll code from the low word of wParam, such as SB_LINERIGHT or SB_ENDSCROLL.
    UINT code;
    // The high word of wParam read as a signed 16-bit number, so a negative position comes back
    // negative. These tests keep positions within 0..100, well inside that width.
    int position;
};
// Global because the parent's window procedure is a plain function with no access to the fixture.
// SetUp clears it, since it outlives each test.
std::vector<Notice> g_notices;
// When set, the parent destroys the bar during the first notice it receives, which is how a test
// brings about a bar destroyed in the middle of its own action.
bool g_destroyOnNotice = false;

LRESULT recordingParent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HSCROLL || message == WM_VSCROLL) {
        g_notices.push_back({message, LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam))});
        // For a scroll bar control, lParam is the control's own window.
        if (g_destroyOnNotice) DestroyWindow(reinterpret_cast<HWND>(lParam));
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Each test starts with no recorded notices and a fresh 300 by 100 frame whose window procedure is
// recordingParent.
class ScrollBarControl : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        g_notices.clear();
        g_destroyOnNotice = false;
        m_frame = createFrame(300, 100, recordingParent);
    }

    // A bar at (10, 10), 200 by 16 (16 by 80 when vertical), over 0 to 100.
    HWND createBar(DWORD style = SBS_HORZ) {
        // SBS_HORZ is zero, so only the SBS_VERT bit decides the shape.
        const bool vertical = style & SBS_VERT;
        HWND bar =
            CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 10, 10,
                            vertical ? 16 : 200, vertical ? 80 : 16, m_frame, nullptr, nullptr, nullptr);
        // Handles the messages from creation before the test reads pixels or sends input.
        pump();
        return bar;
    }

    // Only the codes, in the order sent, so that whole sequences can be compared at once.
    std::vector<UINT> codes() const {
        std::vector<UINT> all;
        for (const Notice& n : g_notices) all.push_back(n.code);
        return all;
    }

    // The columns of the bar's trough, on its middle row, that show no
    // checkerboard: where the thumb is drawn.
    std::vector<int> thumbColumns(HWND bar) {
        RECT r;
        GetWindowRect(bar, &r);
        const int y = (r.top + r.bottom) / 2;
        auto checker = [&](int x, int row) {
            // The trough alternates white and light grey by the parity of x + row, counted from
            // the bar's top-left corner.
            return m_display.framebuffer().at(x, row) ==
                   ((x + row - r.left - r.top) % 2 == 0 ? 0xFFFFFFu : 0xC0C0C0u);
        };
        std::vector<int> columns;
        // The scan starts 16 pixels in from each end to skip the arrows. Two rows are checked
        // because their expected colours alternate, so a thumb pixel that matches the checkerboard
        // on one row will not match on both.
        for (int x = r.left + 16; x < r.right - 16; ++x)
            if (!checker(x, y) || !checker(x, y + 1)) columns.push_back(x - r.left);
        // The columns are relative to the bar's left edge, so the first trough column is 16.
        return columns;
    }

    HWND m_frame = nullptr;
};

// The frame places the bar at x 10..210 and y 10..26, so 205 is on the right arrow and 15 on the
// left one. At position 50 the thumb sits in the middle, which leaves trough on both sides of it.
// The parent only records notices, so the bar's position staying at 50 shows the control never
// moves itself.
TEST_F(ScrollBarControl, NeverMovesItselfAndEndsEveryAction) {
    HWND bar = createBar();
    SetScrollPos(bar, SB_CTL, 50, TRUE);
    click(205, 18);  // right arrow
    click(15, 18);   // left arrow
    click(190, 18);  // trough right of the thumb
    click(30, 18);   // trough left of it
    EXPECT_EQ(codes(), (std::vector<UINT>{SB_LINERIGHT, SB_ENDSCROLL, SB_LINELEFT, SB_ENDSCROLL, SB_PAGERIGHT,
                                          SB_ENDSCROLL, SB_PAGELEFT, SB_ENDSCROLL}));
    EXPECT_EQ(g_notices.front().message, WM_HSCROLL);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);
    // The first click gave the bar the focus as well.
    EXPECT_EQ(GetFocus(), bar);
}

TEST_F(ScrollBarControl, ThumbDragTracksThenDropsWithItsPositionAndSnapsBackWhenFar) {
    HWND bar = createBar();
    SetScrollPos(bar, SB_CTL, 50, TRUE);
    // At 50 the thumb covers x 92-108 of the bar (102-118 in the frame); its
    // travel of 152 pixels spans 100 positions, so 15 pixels are about 10.
    press(110, 18);
    move(125, 18);
    // The fields are cbSize, fMask, nMin, nMax, nPage, nPos and nTrackPos, in that order. Only the
    // tracking position and the position are asked for.
    SCROLLINFO info{sizeof info, SIF_TRACKPOS | SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(bar, SB_CTL, &info);
    EXPECT_EQ(info.nTrackPos, 60);
    // While tracking, only the tracking position moves; the position waits for the parent.
    EXPECT_EQ(info.nPos, 50);
    // This move sends a third SB_THUMBTRACK, carrying the position the thumb returns to.
    move(125, 200);  // far below: back where it was
    move(140, 18);
    release(140, 18);
    EXPECT_EQ(codes(), (std::vector<UINT>{SB_THUMBTRACK, SB_THUMBTRACK, SB_THUMBTRACK, SB_THUMBPOSITION,
                                          SB_ENDSCROLL}));
    EXPECT_EQ(g_notices[0].position, 60);
    EXPECT_EQ(g_notices[1].position, 50);
    // The 30 pixels from 110 to 140 are about 20 of the 100 positions on 152 pixels of travel, so
    // the thumb drops at 70.
    EXPECT_EQ(g_notices[3].position, 70);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollBarControl, LosingTheFocusMidDragEndsItWithoutADrop) {
    HWND bar = createBar();
    // A new bar stands at 0, with its thumb at x 26..42 in the frame, so the press at 30 grabs it.
    press(30, 18);  // the thumb at 0
    move(60, 18);
    display::Event lost;
    lost.type = display::Event::Type::FocusOut;
    // Stands for the desktop taking the focus away from the window.
    inject(lost);
    // After the cancellation, this release must add no notice.
    release(60, 18);
    const auto sent = codes();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), SB_ENDSCROLL);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), SB_THUMBPOSITION), 0) << "a cancelled drag drops nothing";
    EXPECT_EQ(std::count(sent.begin(), sent.end(), SB_ENDSCROLL), 1);
    EXPECT_EQ(GetCapture(), nullptr);
    // Column 16 is the first trough column, which is where the thumb stands at position 0.
    EXPECT_EQ(thumbColumns(bar).front(), 16) << "the thumb is back at the start";
}

TEST_F(ScrollBarControl, ABarItsParentDestroysMidPressLeavesNothingHeld) {
    createBar();
    g_destroyOnNotice = true;
    // The parent destroys the bar on this first notice. The hold that follows would otherwise
    // repeat the step on a timer.
    press(205, 18);  // right arrow
    wait(1000);
    release(205, 18);
    EXPECT_EQ(codes(), (std::vector<UINT>{SB_LINERIGHT}));
    EXPECT_EQ(GetCapture(), nullptr);
    // No timer is left running once the bar is gone.
    EXPECT_EQ(m_windowManager.timerCount(), 0u);
}

TEST_F(ScrollBarControl, KeysSendTheirCodesEachFollowedByTheEndIncludingAutoRepeat) {
    HWND bar = createBar();
    SetFocus(bar);
    // DLGC_WANTARROWS means that dialog navigation leaves the arrow keys to the bar.
    EXPECT_EQ(SendMessageA(bar, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
    // Home, End, PageUp and PageDown map to SB_LEFT, SB_RIGHT, SB_PAGELEFT and SB_PAGERIGHT
    // respectively.
    for (unsigned vk : {VK_HOME, VK_END, VK_PRIOR, VK_NEXT}) key(vk);
    display::Event down;
    down.type = display::Event::Type::KeyDown;
    down.vk = VK_RIGHT;
    inject(down);
    down.repeat = true;
    // No key-up is ever injected, yet each repeated key-down ends with its own SB_ENDSCROLL, so
    // the end does not wait for the key to be released.
    inject(down);
    inject(down);
    EXPECT_EQ(codes(),
              (std::vector<UINT>{SB_LEFT, SB_ENDSCROLL, SB_RIGHT, SB_ENDSCROLL, SB_PAGELEFT, SB_ENDSCROLL,
                                 SB_PAGERIGHT, SB_ENDSCROLL, SB_LINERIGHT, SB_ENDSCROLL, SB_LINERIGHT,
                                 SB_ENDSCROLL, SB_LINERIGHT, SB_ENDSCROLL}));
}

TEST_F(ScrollBarControl, AVerticalBarSpeaksWithWmVscroll) {
    HWND bar = createBar(SBS_VERT);
    // The vertical bar covers y 10..90, so y 85 is on its bottom arrow.
    click(18, 85);  // bottom arrow
    SetFocus(bar);
    key(VK_UP);
    EXPECT_EQ(codes(), (std::vector<UINT>{SB_LINEDOWN, SB_ENDSCROLL, SB_LINEUP, SB_ENDSCROLL}));
    for (const Notice& n : g_notices) EXPECT_EQ(n.message, WM_VSCROLL);
}

// The scroll bar control and a window's own bars keep their positions by one
// rule: inside the range, no further than where the last page starts, and
// without overflowing at the ends of the range of int.
TEST_F(ScrollBarControl, PositionStaysInsideRangeAndPageOnEveryBar) {
    // The steps run in order on each bar, and each step starts from the position, range and page
    // that the step before it left.
    enum Op { SetPos, SetRange, SetInfo };
    const struct {
        const char* what;
        Op op;
        // In aggregate order: cbSize, fMask, nMin, nMax, nPage, nPos, nTrackPos.
        SCROLLINFO in;  // the position for SetPos, the range for SetRange
        int returned;   // by SetScrollPos the previous position, by SetScrollInfo the new one
        int pos, min, max;
        UINT page;
    } steps[] = {
        {"a new bar stands at 0", SetPos, {0, 0, 0, 0, 0, 40, 0}, 0, 40, 0, 100, 0},
        {"returns the previous position", SetPos, {0, 0, 0, 0, 0, 500, 0}, 40, 100, 0, 100, 0},
        {"a range that shrinks past the position takes it along",
         SetRange,
         {0, 0, -5, 20, 0, 0, 0},
         0,
         20,
         -5,
         20,
         0},
        {"below the range", SetPos, {0, 0, 0, 0, 0, -1000, 0}, 20, -5, -5, 20, 0},
        {"the last page starts at 90",
         SetInfo,
         {sizeof(SCROLLINFO), SIF_ALL, 0, 99, 10, 95, 0},
         90,
         90,
         0,
         99,
         10},
        {"a page is at most the range",
         SetInfo,
         {sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 500, 0, 0},
         0,
         0,
         0,
         99,
         100},
        {"a page longer than the range of int",
         SetInfo,
         {sizeof(SCROLLINFO), SIF_ALL, INT_MIN, INT_MIN + 5, 0x7FFFFFFF, INT_MIN + 3, 0},
         INT_MIN,
         INT_MIN,
         INT_MIN,
         INT_MIN + 5,
         6},
        {"the end of the range of int",
         SetInfo,
         {sizeof(SCROLLINFO), SIF_ALL, 0, INT_MAX, 0, INT_MAX, 0},
         INT_MAX,
         INT_MAX,
         0,
         INT_MAX,
         0},
    };
    const struct {
        const char* name;
        HWND hwnd;
        int bar;
    } bars[] = {
        {"control", createBar(), SB_CTL}, {"vertical", m_frame, SB_VERT}, {"horizontal", m_frame, SB_HORZ}};
    for (const auto& b : bars) {
        for (const auto& s : steps) {
            // SetRange leaves this value at 0, and it is not compared for that step.
            int returned = 0;
            switch (s.op) {
                case SetPos:
                    returned = SetScrollPos(b.hwnd, b.bar, s.in.nPos, FALSE);
                    break;
                case SetRange:
                    SetScrollRange(b.hwnd, b.bar, s.in.nMin, s.in.nMax, TRUE);
                    break;
                case SetInfo:
                    returned = SetScrollInfo(b.hwnd, b.bar, &s.in, TRUE);
                    break;
            }
            if (s.op != SetRange) {
                EXPECT_EQ(returned, s.returned) << b.name << ": " << s.what;
            }
            // The fields are preset to 1 so that a field GetScrollInfo fails to fill cannot pass
            // as zero. The range below is preset the same way.
            SCROLLINFO read{sizeof read, SIF_ALL, 1, 1, 1, 1, 1};
            ASSERT_TRUE(GetScrollInfo(b.hwnd, b.bar, &read));
            EXPECT_EQ(GetScrollPos(b.hwnd, b.bar), s.pos) << b.name << ": " << s.what;
            EXPECT_EQ(read.nPos, s.pos) << b.name << ": " << s.what;
            EXPECT_EQ(read.nPage, s.page) << b.name << ": " << s.what;
            int minimum = 1, maximum = 1;
            GetScrollRange(b.hwnd, b.bar, &minimum, &maximum);
            EXPECT_EQ(minimum, s.min) << b.name << ": " << s.what;
            EXPECT_EQ(maximum, s.max) << b.name << ": " << s.what;
        }
    }
}

TEST_F(ScrollBarControl, TheThumbIsSquareWithoutAPageAndProportionalWithOne) {
    struct Shape {
        int maximum;
        UINT page;
        int position;
        int start, length;
    };
    HWND bar = createBar();
    // The trough runs from 16 to 184: 168 pixels.
    for (const Shape& s : {Shape{100, 0, 0, 16, 16}, Shape{100, 0, 100, 168, 16}, Shape{99, 50, 50, 100, 84},
                           Shape{999, 1, 500, 96, 8}, Shape{0, 0, 0, 0, 0}}) {
        SCROLLINFO info{sizeof info, SIF_ALL, 0, s.maximum, s.page, s.position, 0};
        SetScrollInfo(bar, SB_CTL, &info, TRUE);
        // Lets the repaint happen before the pixels are read.
        pump();
        const auto columns = thumbColumns(bar);
        SCOPED_TRACE(testing::Message() << "range 0.." << s.maximum << " page " << s.page);
        ASSERT_EQ(static_cast<int>(columns.size()), s.length);
        // Guards front(), since the empty range yields no columns.
        if (s.length) {
            EXPECT_EQ(columns.front(), s.start);
        }
    }
}

TEST_F(ScrollBarControl, TheFocusShowsSteadilyInTheThumb) {
    HWND bar = createBar();
    // A new bar stands at 0, so its thumb starts just past the left arrow at frame x 26. The
    // sampled pixel lies 3 pixels inside the thumb's corner.
    auto thumbInside = [&] { return m_display.framebuffer().at(10 + 16 + 3, 10 + 3); };
    // Read before the bar has the focus, for comparison.
    const uint32_t plain = thumbInside();
    SetFocus(bar);
    pump();
    EXPECT_EQ(thumbInside(), plain ^ 0xFFFFFFu) << "the dotted rectangle inverts the face";
    wait(2000);
    EXPECT_EQ(thumbInside(), plain ^ 0xFFFFFFu) << "and does not blink";
    SetFocus(m_frame);
    pump();
    // Moving the focus to the frame restores the thumb's plain face.
    EXPECT_EQ(thumbInside(), plain);
}

}  // namespace
