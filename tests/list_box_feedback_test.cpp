// What a list box tells and takes: its parent hears a double click as such,
// an empty list shows where its caret would be only while it has the focus,
// and a press on its border is the list's, not a missing scroll bar's.
#include <vector>

#include "tests/support/headless_fixture.h"

namespace {

std::vector<WORD> g_codes;

LRESULT recordingParent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && HIWORD(wParam) != LBN_SETFOCUS && HIWORD(wParam) != LBN_KILLFOCUS)
        g_codes.push_back(HIWORD(wParam));
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

constexpr RECT kList{20, 20, 120, 100};

class ListBoxFeedbackTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        g_codes.clear();
        m_frame = createFrame(300, 200, recordingParent);
    }

    HWND makeList(DWORD style) {
        return CreateWindowExA(0, "LISTBOX", nullptr,
                               WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOINTEGRALHEIGHT | style, kList.left,
                               kList.top, kList.right - kList.left, kList.bottom - kList.top, m_frame,
                               reinterpret_cast<HMENU>(310), nullptr, nullptr);
    }

    // The pixels of the list that are not white: its border, and the caret
    // frame when it shows.
    int inked() {
        int n = 0;
        for (int y = kList.top; y < kList.bottom; ++y)
            for (int x = kList.left; x < kList.right; ++x) n += m_display.framebuffer().at(x, y) != 0xFFFFFFu;
        return n;
    }

    HWND m_frame = nullptr;
};

TEST_F(ListBoxFeedbackTest, ADoubleClickSelectsThenTellsOfTheDoubleClick) {
    HWND list = makeList(LBS_NOTIFY);
    for (const char* name : {"Berta", "Egon"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    pump();
    const int y = kList.top + 1 + static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0)) * 3 / 2;
    move(40, y);
    for (auto type : {display::Event::Type::ButtonDown, display::Event::Type::ButtonUp,
                      display::Event::Type::ButtonDown, display::Event::Type::ButtonUp})
        mouse(type, 40, y);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(g_codes, (std::vector<WORD>{LBN_SELCHANGE, LBN_DBLCLK}));
}

TEST_F(ListBoxFeedbackTest, AnEmptyListShowsItsCaretFrameOnlyWithTheFocus) {
    HWND list = makeList(0);
    pump();
    const int unfocused = inked();
    SetFocus(list);
    pump();
    EXPECT_GT(inked(), unfocused) << "the dotted frame of the first row";
    SetFocus(m_frame);
    pump();
    EXPECT_EQ(inked(), unfocused);
}

// The list has a vertical bar only; the row of its border where a
// horizontal bar would begin belongs to the list like the rest of its frame.
TEST_F(ListBoxFeedbackTest, APressOnTheBottomBorderFocusesTheListAndSelectsNothing) {
    HWND list = makeList(WS_VSCROLL);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Berta"));
    pump();
    click(40, kList.bottom - 1);
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

}  // namespace
