// The up-down control with its number field, set up the way the gallery
// sets up field 304 and control 305, then clicked and held as a person would.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/gallery_run.h"
#include "tests/support/headless_fixture.h"

namespace {

using Type = display::Event::Type;

constexpr POINT kUp{252, 274}, kDown{252, 286};

std::vector<std::pair<WORD, int>> g_scrolls;

LRESULT parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_VSCROLL) g_scrolls.emplace_back(LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)));
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class UpDownTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        m_frame = createFrame(538, 429, parentProc);
        m_buddy = CreateWindowExA(0, "EDIT", nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, 160, 270, 100, 20,
                                  m_frame, reinterpret_cast<HMENU>(304), nullptr, nullptr);
        SendMessageA(m_buddy, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_VAR_FONT)), FALSE);
        m_spin = upDown(UDS_SETBUDDYINT | UDS_ALIGNRIGHT, m_buddy, 1, 42, 13);
        g_scrolls.clear();
    }

    // The gallery's order: buddy, then range, then position.
    HWND upDown(DWORD style, HWND buddy, int minimum, int maximum, int pos) {
        HWND hwnd = CreateWindowExA(0, "msctls_updown32", nullptr, WS_CHILD | WS_VISIBLE | style, 1, 2, 2, 2,
                                    m_frame, reinterpret_cast<HMENU>(305), nullptr, nullptr);
        SendMessageA(hwnd, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
        SendMessageA(hwnd, UDM_SETRANGE, 0,
                     MAKELPARAM(static_cast<WORD>(maximum), static_cast<WORD>(minimum)));
        SendMessageA(hwnd, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(pos), 0));
        pump();
        return hwnd;
    }

    int pos() const { return static_cast<int16_t>(LOWORD(SendMessageA(m_spin, UDM_GETPOS, 0, 0))); }
    std::string buddyText() const {
        char text[64] = {};
        GetWindowTextA(m_buddy, text, sizeof text);
        return text;
    }
    void hold(POINT p, int64_t ms) {
        press(p);
        wait(ms);
    }
    void release(POINT p) { mouse(Type::ButtonUp, p); }

    HWND m_frame = nullptr, m_buddy = nullptr, m_spin = nullptr;
};

TEST_F(UpDownTest, ItSitsInsideTheBuddysRightEdgeAndShowsThePositionThere) {
    RECT spin, buddy;
    GetWindowRect(m_spin, &spin);
    GetWindowRect(m_buddy, &buddy);
    EXPECT_EQ(spin.right, 260);
    EXPECT_EQ(spin.top, 270);
    EXPECT_EQ(spin.bottom, 290);
    EXPECT_EQ(buddy.right, spin.left) << "the buddy gave up the width";
    EXPECT_EQ(buddy.left, 160);
    EXPECT_EQ(buddyText(), "13");
    EXPECT_EQ(SendMessageA(m_spin, UDM_GETRANGE, 0, 0), MAKELONG(42, 1));
    EXPECT_EQ(SendMessageA(m_spin, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(m_buddy));
}

TEST_F(UpDownTest, SetPosClampsAndGetPosReadsTheBuddy) {
    EXPECT_EQ(SendMessageA(m_spin, UDM_SETPOS, 0, MAKELPARAM(99, 0)), 13) << "returns the previous position";
    EXPECT_EQ(buddyText(), "42");
    SetWindowTextA(m_buddy, "7");
    EXPECT_EQ(SendMessageA(m_spin, UDM_GETPOS, 0, 0), MAKELONG(7, 0));
    SetWindowTextA(m_buddy, "sieben");
    EXPECT_EQ(SendMessageA(m_spin, UDM_GETPOS, 0, 0), MAKELONG(7, 1))
        << "no number: an error and the last position";
    SetWindowTextA(m_buddy, "50");
    EXPECT_NE(HIWORD(SendMessageA(m_spin, UDM_GETPOS, 0, 0)), 0) << "out of range is an error too";
}

TEST_F(UpDownTest, ClicksStepAndTellTheParent) {
    mouse(Type::MouseMove, kUp);
    mouse(Type::ButtonDown, kUp);
    release(kUp);
    EXPECT_EQ(pos(), 14);
    EXPECT_EQ(buddyText(), "14");
    EXPECT_EQ(g_scrolls, (std::vector<std::pair<WORD, int>>{{SB_THUMBPOSITION, 14}, {SB_ENDSCROLL, 14}}));
    g_scrolls.clear();
    wait(600);
    mouse(Type::MouseMove, kDown);
    mouse(Type::ButtonDown, kDown);
    release(kDown);
    EXPECT_EQ(pos(), 13);
    EXPECT_EQ(g_scrolls, (std::vector<std::pair<WORD, int>>{{SB_THUMBPOSITION, 13}, {SB_ENDSCROLL, 13}}));
}

TEST_F(UpDownTest, HoldingAnArrowRepeatsFasterAfterAWhileAndStopsAtTheEnds) {
    SendMessageA(m_spin, UDM_SETRANGE, 0, MAKELPARAM(30000, 0));
    SendMessageA(m_spin, UDM_SETPOS, 0, 0);
    hold(kUp, 1000);
    const int atOne = pos();
    wait(500);
    const int early = pos() - atOne;
    wait(1000);
    const int atTwoAndAHalf = pos();
    wait(500);
    const int late = pos() - atTwoAndAHalf;
    release(kUp);
    EXPECT_GT(early, 1) << "a held arrow repeats";
    EXPECT_GE(late, 4 * early) << "and takes larger steps after two seconds";

    SendMessageA(m_spin, UDM_SETRANGE, 0, MAKELPARAM(42, 1));
    SendMessageA(m_spin, UDM_SETPOS, 0, MAKELPARAM(13, 0));
    wait(600);
    g_scrolls.clear();
    hold(kUp, 8000);
    release(kUp);
    EXPECT_EQ(pos(), 42);
    EXPECT_EQ(buddyText(), "42");
    ASSERT_FALSE(g_scrolls.empty());
    EXPECT_EQ(g_scrolls.back(), std::make_pair(WORD{SB_ENDSCROLL}, 42));
    EXPECT_EQ(std::count(g_scrolls.begin(), g_scrolls.end(), std::make_pair(WORD{SB_THUMBPOSITION}, 42)), 1)
        << "held at the end, it stops telling the parent of steps";
    wait(600);
    hold(kDown, 8000);
    release(kDown);
    EXPECT_EQ(pos(), 1);
}

TEST_F(UpDownTest, PointerOffTheArrowPausesTheRepeat) {
    hold(kUp, 100);
    mouse(Type::MouseMove, {100, 100});
    wait(2000);
    EXPECT_EQ(pos(), 14);
    mouse(Type::MouseMove, kUp);
    wait(1000);
    release(kUp);
    EXPECT_GT(pos(), 15);
}

// What the user typed into the number field counts before a step; what is
// no number leaves the last position, and numbers outside the range count
// as its nearer end.
TEST_F(UpDownTest, ATypedNumberIsTakenBeforeStepping) {
    struct Case {
        const char* typed;
        POINT arrow;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"40", kUp, "41"},
        {"4x", kUp, "14"},
        {"", kUp, "14"},
        {"99", kUp, "42"},
        {"-5", kDown, "1"},
        {" 20 ", kDown, "19"},
        {"99999999999999999999", kDown, "41"},
    };
    for (const auto& c : cases) {
        SendMessageA(m_spin, UDM_SETPOS, 0, MAKELPARAM(13, 0));
        SetWindowTextA(m_buddy, c.typed);
        mouse(Type::MouseMove, c.arrow);
        mouse(Type::ButtonDown, c.arrow);
        release(c.arrow);
        wait(600);
        EXPECT_EQ(buddyText(), c.shown) << "typed \"" << c.typed << "\"";
    }
}

TEST_F(UpDownTest, ArrowKeysInTheBuddyLeaveThePositionAlone) {
    SetFocus(m_buddy);
    key(VK_UP);
    key(VK_DOWN);
    key(VK_DOWN);
    EXPECT_EQ(pos(), 13);
    EXPECT_EQ(buddyText(), "13");
}

TEST_F(UpDownTest, WrapGoesRoundInsteadOfStopping) {
    DestroyWindow(m_spin);
    m_spin = upDown(UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_WRAP, m_buddy, 1, 42, 42);
    RECT r;
    GetWindowRect(m_spin, &r);
    const POINT up{(r.left + r.right) / 2, r.top + 4};
    mouse(Type::MouseMove, up);
    mouse(Type::ButtonDown, up);
    release(up);
    EXPECT_EQ(buddyText(), "1");
}

// With the maximum below the minimum, the up arrow still goes toward the
// maximum: down in numbers.
TEST_F(UpDownTest, AnInvertedRangeStepsUpTowardItsMaximum) {
    DestroyWindow(m_spin);
    m_spin = upDown(UDS_SETBUDDYINT | UDS_ALIGNRIGHT, m_buddy, 42, 1, 13);
    RECT r;
    GetWindowRect(m_spin, &r);
    for (const auto& [arrow, expected] : {std::pair{POINT{(r.left + r.right) / 2, r.top + 4}, "12"},
                                          std::pair{POINT{(r.left + r.right) / 2, r.bottom - 4}, "13"}}) {
        mouse(Type::MouseMove, arrow);
        mouse(Type::ButtonDown, arrow);
        release(arrow);
        wait(600);
        EXPECT_EQ(buddyText(), expected);
    }
}

// --- The gallery ---

using testing_support::dumpLine;
using testing_support::field;
using testing_support::runGallery;
using testing_support::text;

TEST(GalleryUpDown, ReachesFortyTwoAndStopsAndStepsFromATypedNumber) {
    auto run = runGallery("press 252 274\nwait 8000\nrelease 252 274\ndump\n");
    EXPECT_EQ(field(dumpLine(run.out, 16), "rect="), "244,270,260,290")
        << "inside the right edge of field 304";
    EXPECT_EQ(field(dumpLine(run.out, 15), "rect="), "160,270,244,290");
    EXPECT_EQ(field(dumpLine(run.out, 16), "pos="), "42");
    EXPECT_EQ(text(dumpLine(run.out, 15)), "42");

    run = runGallery("click 200 280\nkey Ctrl+A\ntype 40\nclick 252 274\ndump\n");
    EXPECT_EQ(text(dumpLine(run.out, 15)), "41");
    EXPECT_EQ(field(dumpLine(run.out, 16), "pos="), "41");
    EXPECT_NE(run.out.find("running"), std::string::npos) << "the frame ignores the up-down's WM_VSCROLL";
}

}  // namespace
