// Whatever stops covering part of the window must leave it drawn again,
// however the covering window went and whatever else gathered before the
// next paint: the screen must then be what a full repaint draws.
#include <functional>
#include <string>

#include "tests/support/headless_fixture.h"
#include "tools/script/script.h"

namespace {

// Swatches are children that erase black; covers are pop-ups that erase
// white. The frame erases light grey.
class UncoverTest : public testing_support::HeadlessTest {
public:
    void SetUp() override {
        HeadlessTest::SetUp();
        registerClass("Swatch", BLACK_BRUSH);
        registerClass("Cover", WHITE_BRUSH);
        registerClass("Frame", LTGRAY_BRUSH);
        // A caption and an offset on the screen keep screen and frame
        // coordinates apart.
        m_frame = CreateWindowExA(0, "Frame", "Test", WS_CAPTION | WS_VISIBLE, 40, 30, 300, 230, nullptr,
                                  nullptr, nullptr, nullptr);
        POINT origin{0, 0};
        ClientToScreen(m_frame, &origin);
        m_origin = origin;
        for (int i = 0; i < 3; ++i) m_swatch[i] = child(RECT{20, 10 + 60 * i, 120, 40 + 60 * i});
        m_upper = cover(m_frame, RECT{10, 5, 130, 45});
        m_lower = cover(m_frame, RECT{10, 125, 130, 165});
        pump();
    }

    static void registerClass(const char* name, int brush) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hbrBackground = GetStockObject(brush);
        wc.lpszClassName = name;
        RegisterClassA(&wc);
    }

    HWND child(const RECT& r) {
        return CreateWindowExA(0, "Swatch", "", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, m_frame, nullptr, nullptr, nullptr);
    }

    // A pop-up over the given frame client area, owned by `owner`.
    HWND cover(HWND owner, const RECT& r) {
        return CreateWindowExA(0, "Cover", "", WS_POPUP | WS_VISIBLE, m_origin.x + r.left, m_origin.y + r.top,
                               r.right - r.left, r.bottom - r.top, owner, nullptr, nullptr, nullptr);
    }

    // How many pixels of a swatch show black, as they should once nothing
    // covers it.
    int blackPixels(HWND swatch) {
        RECT r;
        GetWindowRect(swatch, &r);
        const auto& screen = m_display.framebuffer();
        int n = 0;
        for (int y = r.top - m_origin.y; y < r.bottom - m_origin.y; ++y)
            for (int x = r.left - m_origin.x; x < r.right - m_origin.x; ++x)
                n += (screen.at(x, y) & 0xFFFFFF) == 0;
        return n;
    }

    HWND m_frame = nullptr;
    POINT m_origin{0, 0};
    HWND m_swatch[3] = {};
    HWND m_upper = nullptr;
    HWND m_lower = nullptr;
};

// The upper cover goes in some way, and in the same batch the lower one
// hides: the frame's area to draw again then spans the middle swatch, which
// nothing covered but the frame erases.
TEST_F(UncoverTest, EveryWayACoverGoesLeavesTheWindowAsAFullRepaintDrawsIt) {
    struct Case {
        const char* way;
        std::function<void(UncoverTest&)> go;
    };
    const Case cases[] = {
        {"destroyed", [](UncoverTest& t) { DestroyWindow(t.m_upper); }},
        {"hidden", [](UncoverTest& t) { ShowWindow(t.m_upper, SW_HIDE); }},
        {"hidden by SetWindowPos",
         [](UncoverTest& t) {
             SetWindowPos(t.m_upper, nullptr, 0, 0, 0, 0,
                          SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
         }},
        {"moved away",
         [](UncoverTest& t) { MoveWindow(t.m_upper, t.m_origin.x + 150, t.m_origin.y + 5, 120, 40, TRUE); }},
        {"shrunk",
         [](UncoverTest& t) { SetWindowPos(t.m_upper, nullptr, 0, 0, 120, 4, SWP_NOMOVE | SWP_NOZORDER); }},
        {"destroyed with its owner",
         [](UncoverTest& t) {
             HWND owner = t.child(RECT{200, 200, 210, 210});
             HWND owned = t.cover(owner, RECT{10, 5, 130, 45});
             DestroyWindow(t.m_upper);
             t.pump();
             t.m_upper = owned;
             DestroyWindow(owner);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        // Each case starts with none of the windows before it; the covers go
        // with the frame that owns them or their owner.
        DestroyWindow(m_frame);
        pump();
        SetUp();
        c.go(*this);
        ShowWindow(m_lower, SW_HIDE);
        pump();
        for (HWND swatch : m_swatch) EXPECT_EQ(blackPixels(swatch), 100 * 30);
        EXPECT_EQ(script::checkPaint(m_display), "paint ok");
    }
}

}  // namespace
