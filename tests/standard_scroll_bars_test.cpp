// The scroll bars a window draws in its own frame: the room they take from
// the client area, and setting their position from outside, which repaints
// them when asked to, and only then.
#include <vector>

#include "tests/support/headless_fixture.h"

namespace {

class StandardScrollBarsTest : public testing_support::HeadlessTest {
protected:
    // A list box with more entries than rows, so that its bar has a thumb.
    HWND createList() {
        HWND frame = createFrame(200, 200);
        HWND list =
            CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 10,
                            10, 100, 100, frame, nullptr, nullptr, nullptr);
        for (int i = 0; i < 40; ++i) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("row"));
        pump();
        return list;
    }

    // The pixels of the bar: the column of the frame right of the client area.
    std::vector<uint32_t> barPixels(HWND list) {
        RECT window{};
        GetWindowRect(list, &window);
        RECT client{};
        GetClientRect(list, &client);
        POINT corner{client.right, 0};
        ClientToScreen(list, &corner);
        std::vector<uint32_t> pixels;
        for (int y = window.top; y < window.bottom; ++y)
            for (int x = corner.x; x < window.right; ++x) pixels.push_back(m_display.framebuffer().at(x, y));
        return pixels;
    }
};

TEST_F(StandardScrollBarsTest, SettingThePositionRepaintsTheBarOnlyWhenAskedTo) {
    HWND list = createList();
    const auto atTop = barPixels(list);
    SetScrollPos(list, SB_VERT, 20, FALSE);
    pump();
    EXPECT_EQ(barPixels(list), atTop) << "no repaint asked for";
    SetScrollPos(list, SB_VERT, 25, TRUE);
    pump();
    EXPECT_NE(barPixels(list), atTop) << "the thumb moved down";
}

TEST_F(StandardScrollBarsTest, EachBarTakesItsThicknessFromTheClientArea) {
    HWND frame = createFrame(200, 200);
    const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    struct Case {
        DWORD style;
        int width, height;
    };
    for (const Case& c : {Case{0, 100, 80}, Case{WS_VSCROLL, 100 - cx, 80}, Case{WS_HSCROLL, 100, 80 - cy},
                          Case{WS_VSCROLL | WS_HSCROLL, 100 - cx, 80 - cy},
                          Case{WS_BORDER | WS_VSCROLL | WS_HSCROLL, 98 - cx, 78 - cy}}) {
        HWND w = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | c.style, 10, 10, 100, 80, frame,
                                 nullptr, nullptr, nullptr);
        RECT client{};
        GetClientRect(w, &client);
        EXPECT_EQ(client.right, c.width) << "style " << std::hex << c.style;
        EXPECT_EQ(client.bottom, c.height) << "style " << std::hex << c.style;
        DestroyWindow(w);
    }
}

}  // namespace
