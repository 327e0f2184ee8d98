// The context menu, the combo box's dropped list and the date picker's
// calendar are given up the same way, whichever way it happens: the pop-up
// is gone, the capture given back, the screen what a full repaint draws, the
// owner unchanged, and its parent hears what the classic controls tell.
#include <functional>
#include <string>
#include <vector>

#include "tests/support/headless_fixture.h"
#include "tools/script/script.h"

namespace {

// Notification codes the frame heard from its children, WM_COMMAND and
// WM_NOTIFY alike.
std::vector<UINT> g_heard;

LRESULT recordingParent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && lParam) g_heard.push_back(HIWORD(wParam));
    if (message == WM_NOTIFY) g_heard.push_back(reinterpret_cast<const NMHDR*>(lParam)->code);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Far from every control and from where any pop-up opens.
constexpr POINT kOutside{380, 380};

class PopupTest : public testing_support::HeadlessTest {
public:
    void SetUp() override {
        HeadlessTest::SetUp();
        freshFrame();
    }

    // Each case starts over in a frame of its own, with nothing heard yet.
    void freshFrame() {
        m_frame = replaceFrame(m_frame, 400, 400, recordingParent);
        g_heard.clear();
    }

    HWND create(const char* cls, DWORD style, RECT r) {
        return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, m_frame, nullptr, nullptr, nullptr);
    }

    // Pop-ups that still show over the frame.
    int shownPopups() const {
        int shown = 0;
        for (HWND top : m_windowManager.topLevelWindows()) shown += top != m_frame && IsWindowVisible(top);
        return shown;
    }

    HWND m_frame = nullptr;
};

// An open pop-up: its owner, what the owner shows that a cancel must leave
// alone, and what the parent hears of each way the pop-up goes.
struct Open {
    HWND owner;
    std::function<std::string()> shown;
};

struct Kind {
    const char* name;
    std::function<Open(PopupTest&)> open;
    // The notifications when the owner keeps the focus, and when it loses it.
    std::vector<UINT> cancelled;
    std::vector<UINT> cancelledUnfocused;
};

struct Way {
    const char* name;
    std::function<void(PopupTest&, HWND owner)> go;
    bool ownerLosesFocus = false;
    bool ownerGone = false;
};

TEST_F(PopupTest, EveryWayAPopupIsGivenUpLeavesNothingBehind) {
    const Kind kinds[] = {
        {"context menu",
         [](PopupTest& t) {
             HWND edit = t.create("EDIT", WS_BORDER, {10, 10, 150, 34});
             SetWindowTextA(edit, "Hallo Welt");
             SetFocus(edit);
             t.key(VK_F10, display::ModShift);
             t.key(VK_DOWN);  // the first entry is highlighted, not chosen
             return Open{edit, [edit] {
                             char text[32] = {};
                             GetWindowTextA(edit, text, sizeof text);
                             DWORD from = 0, to = 0;
                             SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                                          reinterpret_cast<LPARAM>(&to));
                             return std::string(text) + " " + std::to_string(from) + "-" + std::to_string(to);
                         }};
         },
         {},
         {EN_KILLFOCUS}},
        {"dropped list",
         [](PopupTest& t) {
             HWND combo = t.create("COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, {10, 60, 150, 200});
             for (const char* name : {"Anna", "Bernd", "Clara", "Dieter", "Emil"})
                 SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
             SendMessageA(combo, CB_SETCURSEL, 1, 0);
             t.click(60, 70);
             t.key(VK_DOWN);  // Clara is highlighted, not chosen
             return Open{combo, [combo] { return std::to_string(SendMessageA(combo, CB_GETCURSEL, 0, 0)); }};
         },
         {CBN_CLOSEUP},
         {CBN_CLOSEUP, CBN_KILLFOCUS}},
        {"calendar",
         [](PopupTest& t) {
             HWND picker = t.create("SysDateTimePick32", 0, {200, 10, 320, 34});
             t.click(310, 22);
             t.key(VK_RIGHT);  // the next day is selected in the calendar, not taken
             return Open{picker, [picker] {
                             char text[32] = {};
                             GetWindowTextA(picker, text, sizeof text);
                             return std::string(text);
                         }};
         },
         {DTN_CLOSEUP},
         {DTN_CLOSEUP}},
    };
    const Way ways[] = {
        {"click outside", [](PopupTest& t, HWND) { t.click(kOutside.x, kOutside.y); }},
        {"Escape", [](PopupTest& t, HWND) { t.key(VK_ESCAPE); }},
        {"focus moved", [](PopupTest& t, HWND) { SetFocus(t.m_frame); }, true},
        {"owner disabled", [](PopupTest&, HWND owner) { EnableWindow(owner, FALSE); }, true},
        {"owner destroyed", [](PopupTest&, HWND owner) { DestroyWindow(owner); }, false, true},
    };
    for (const Kind& kind : kinds) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(kind.name) + ", " + way.name);
            freshFrame();
            const Open open = kind.open(*this);
            ASSERT_EQ(shownPopups(), 1);
            ASSERT_NE(GetCapture(), nullptr);
            const std::string before = open.shown();
            g_heard.clear();
            way.go(*this, open.owner);
            pump();
            EXPECT_EQ(shownPopups(), 0);
            EXPECT_EQ(GetCapture(), nullptr);
            EXPECT_EQ(script::checkPaint(m_display), "paint ok");
            if (way.ownerGone) {
                EXPECT_EQ(g_heard, std::vector<UINT>{}) << "a window that is gone tells nothing";
                continue;
            }
            EXPECT_EQ(open.shown(), before) << "given up without a choice";
            EXPECT_EQ(g_heard, way.ownerLosesFocus ? kind.cancelledUnfocused : kind.cancelled);
            EXPECT_EQ(GetFocus(),
                      way.ownerLosesFocus ? (IsWindowEnabled(open.owner) ? m_frame : nullptr) : open.owner);
        }
    }
}

// A program may drop a combo box's list while another window has the focus;
// disabling the combo box must still take the list away.
TEST_F(PopupTest, DisablingAnOwnerWithoutTheFocusClosesItsPopup) {
    HWND combo = create("COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, {10, 60, 150, 200});
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Anna"));
    SetFocus(m_frame);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    pump();
    ASSERT_EQ(shownPopups(), 1);
    ASSERT_EQ(GetFocus(), m_frame);
    g_heard.clear();
    EnableWindow(combo, FALSE);
    pump();
    EXPECT_EQ(shownPopups(), 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(g_heard, std::vector<UINT>{CBN_CLOSEUP});
}

}  // namespace
