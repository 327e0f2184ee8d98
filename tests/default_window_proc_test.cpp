// What the default window procedure does for a window that leaves a message
// to it: erasing with a class colour named by its index, when asked to, and
// passing wheel turns up to the parent, which may scroll.
#include <vector>

#include "platform/gdi/gdi.h"
#include "tests/support/headless_fixture.h"

namespace {

std::vector<UINT> g_parentMessages;

// Records only WM_MOUSEWHEEL but still hands every message, that one included, to DefWindowProcA,
// so the frame otherwise acts as a plain window.
LRESULT recordingParent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MOUSEWHEEL) g_parentMessages.push_back(msg);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class DefaultWindowProcTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        g_parentMessages.clear();
    }

    // Reads the frame's framebuffer and converts the stored pixel to a COLORREF, so it compares
    // directly with GetSysColor.
    COLORREF pixel(int x, int y) { return gdi::fromPixel(m_display.framebuffer().at(x, y)); }
};

TEST_F(DefaultWindowProcTest, AClassColourGivenAsIndexPlusOneErasesInThatSystemColour) {
    HWND frame = createFrame(200, 100);
    // Each index gets a class name of its own, so no registration meets a class already registered
    // by an earlier pass.
    for (int color : {COLOR_WINDOW, COLOR_BTNFACE, COLOR_HIGHLIGHT}) {
        const std::string name = "Coloured" + std::to_string(color);
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = name.c_str();
        // The brush field holds a colour index plus one, not a brush handle; without the one,
        // index 0 would read as a null brush, which means no background at all.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(color + 1));
        RegisterClassA(&wc);
        HWND child = CreateWindowExA(0, name.c_str(), "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, frame,
                                     nullptr, nullptr, nullptr);
        pump();
        // Frame point (30, 30) is (20, 20) inside the 50 by 50 child placed at (10, 10).
        EXPECT_EQ(pixel(30, 30), GetSysColor(color)) << "colour index " << color;
        // Destroyed so that the next pass's child, at the same place, is created and erased
        // afresh.
        DestroyWindow(child);
    }
}

// An invalidation that asks for erasing is not cancelled by a later one
// that does not.
TEST_F(DefaultWindowProcTest, AWindowAskedOnceToEraseIsErased) {
    HWND frame = createFrame(200, 100);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "White";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    RegisterClassA(&wc);
    HWND child = CreateWindowExA(0, "White", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, frame, nullptr,
                                 nullptr, nullptr);
    pump();
    // The two flags are the erase arguments of the two InvalidateRect calls; only FALSE then FALSE
    // leaves the black showing.
    const struct {
        BOOL first, second;
        bool erased;
    } cases[] = {{FALSE, FALSE, false}, {TRUE, FALSE, true}, {FALSE, TRUE, true}};
    for (const auto& c : cases) {
        HDC dc = GetDC(child);
        const RECT all{0, 0, 50, 50};
        // Painting black first makes an erase visible: a pixel still black means no erase took
        // place.
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(child, dc);
        InvalidateRect(child, nullptr, c.first);
        // Both invalidations come before the single pump, so they are merged into one pending
        // paint.
        InvalidateRect(child, nullptr, c.second);
        pump();
        EXPECT_EQ(pixel(30, 30), c.erased ? GetSysColor(COLOR_WINDOW) : RGB(0, 0, 0))
            << "erase asked first " << c.first << ", then " << c.second;
    }
}

TEST_F(DefaultWindowProcTest, AWheelTurnAChildLeavesAloneReachesItsParent) {
    HWND frame = createFrame(200, 100, recordingParent);
    CreateWindowExA(0, "STATIC", "label", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, frame, nullptr, nullptr,
                    nullptr);
    pump();
    display::Event wheel;
    wheel.type = display::Event::Type::Wheel;
    wheel.x = 20;
    wheel.y = 15;
    wheel.delta = -1;
    inject(wheel);
    // Exactly one wheel message: the parent hears the turn once, not repeated.
    EXPECT_EQ(g_parentMessages, (std::vector<UINT>{WM_MOUSEWHEEL}));
}

}  // namespace
