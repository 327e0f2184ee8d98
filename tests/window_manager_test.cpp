// The window manager through bare window procedures: message order,
// painting, focus, capture and the dialog keyboard.
#include <string>
#include <vector>

#include "platform/gdi/codepage.h"
#include "tests/support/headless_fixture.h"

namespace {

// Filled by loggingProc and checked by the tests; SetUp empties it, and tests empty it again after
// steps whose messages they do not check.
std::vector<std::string> g_log;

// The text the default procedure keeps; asking the window itself would come
// back into the procedure that asks.
std::string textOf(HWND hwnd) {
    // 64 bytes hold any name these tests give; a longer text would come back cut short.
    char text[64] = {};
    DefWindowProcA(hwnd, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

LRESULT loggingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const std::string name = textOf(hwnd);
    switch (msg) {
        case WM_NCCREATE:
            // The name comes from the creation data here, not from textOf, which is read before
            // the default procedure has seen this message.
            g_log.push_back(std::string("nccreate ") + reinterpret_cast<CREATESTRUCTA*>(lParam)->lpszName);
            break;
        case WM_CREATE:
            g_log.push_back("create " + name);
            break;
        case WM_DESTROY:
            g_log.push_back("destroy " + name);
            break;
        case WM_NCDESTROY:
            g_log.push_back("ncdestroy " + name);
            break;
        case WM_SETFOCUS:
            g_log.push_back("setfocus " + name);
            break;
        case WM_KILLFOCUS:
            g_log.push_back("killfocus " + name);
            break;
        case WM_PAINT:
            g_log.push_back("paint " + name);
            break;
        case WM_USER:
            g_log.push_back("user " + name + " " + std::to_string(wParam));
            // Returns 7 without the default procedure, so a test can tell that SendMessage's
            // result came from this procedure.
            return 7;
        case WM_LBUTTONDOWN:
            g_log.push_back("down " + name + " " + std::to_string(GET_X_LPARAM(lParam)) + "," +
                            std::to_string(GET_Y_LPARAM(lParam)));
            break;
        case WM_LBUTTONUP:
            g_log.push_back("up " + name + " " + std::to_string(GET_X_LPARAM(lParam)) + "," +
                            std::to_string(GET_Y_LPARAM(lParam)));
            break;
        case WM_CHAR:
            g_log.push_back("char " + name + " " + std::to_string(wParam));
            break;
        case WM_TIMER:
            g_log.push_back("timer " + name);
            break;
        default:
            break;
    }
    // Every other message, and every logged one but WM_USER, still reaches the default procedure,
    // which keeps the text, painting and focus working.
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class WindowManagerTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        g_log.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = loggingProc;
        wc.lpszClassName = "Logger";
        // The white class brush lets tests tell an erased child (0xFFFFFF) from the frame's grey
        // background (0xC0C0C0).
        wc.hbrBackground = GetStockObject(WHITE_BRUSH);
        RegisterClassA(&wc);
        m_frame = createFrame(200, 100);
    }

    // Each child is 20x20 at (x, y) in the frame; the default WS_TABSTOP puts it in the tab order
    // unless a style of 0 is passed, and the id travels in the HMENU argument.
    HWND child(const char* name, int x, int y, DWORD style = WS_TABSTOP, int id = 0) {
        HWND hwnd = CreateWindowExA(0, "Logger", name, WS_CHILD | WS_VISIBLE | style, x, y, 20, 20, m_frame,
                                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
        // Pumping here lets the creation and first paint messages be handled before a test clears
        // the log.
        pump();
        return hwnd;
    }

    // Framebuffer coordinates match the children's positions: a child at (10,10) covers pixels 10
    // through 29.
    uint32_t pixel(int x, int y) { return m_display.framebuffer().at(x, y); }

    HWND m_frame = nullptr;
};

TEST_F(WindowManagerTest, CreationAndDestructionComeInClassicOrder) {
    HWND parent =
        CreateWindowExA(0, "Logger", "p", WS_CHILD, 0, 0, 20, 20, m_frame, nullptr, nullptr, nullptr);
    CreateWindowExA(0, "Logger", "c", WS_CHILD, 0, 0, 5, 5, parent, nullptr, nullptr, nullptr);
    DestroyWindow(parent);
    // WM_DESTROY reaches the parent before the child, WM_NCDESTROY the child before the parent;
    // destroying the parent destroys its child too.
    EXPECT_EQ(g_log, (std::vector<std::string>{"nccreate p", "create p", "nccreate c", "create c",
                                               "destroy p", "destroy c", "ncdestroy c", "ncdestroy p"}));
    EXPECT_FALSE(IsWindow(parent));
    // The 0 shows loggingProc, which would return 7, was not reached.
    EXPECT_EQ(SendMessageA(parent, WM_USER, 0, 0), 0) << "a destroyed handle answers nothing";
}

TEST_F(WindowManagerTest, SentMessagesRunAtOncePostedOnesWaitForTheLoop) {
    HWND a = child("a", 0, 0);
    g_log.clear();
    // Posted with 1 before sending 2, yet the log shows 2 first and 1 only once the loop runs.
    PostMessageA(a, WM_USER, 1, 0);
    EXPECT_EQ(SendMessageA(a, WM_USER, 2, 0), 7);
    EXPECT_EQ(g_log, (std::vector<std::string>{"user a 2"}));
    pump();
    EXPECT_EQ(g_log, (std::vector<std::string>{"user a 2", "user a 1"}));
}

// The desktop's close request becomes a posted message while the loop reads
// input; the loop must hand it out then, not first wait for more input.
TEST_F(WindowManagerTest, CloseFromTheDesktopIsHandedOutWithoutWaitingForMoreInput) {
    bool waited = false;
    // The feeder runs only when the loop has run out of input and would wait; it ends the display
    // so that a wrong wait cannot hang the test.
    m_display.setFeeder([&waited](display::HeadlessDisplay& display) {
        waited = true;
        display.finish();
    });
    display::Event close;
    close.type = display::Event::Type::Close;
    m_display.inject(close);
    MSG msg{};
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_SYSCOMMAND));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(SC_CLOSE));
    EXPECT_FALSE(waited);
    // Cleared so that later pumping does not call a feeder that captures this test's local.
    m_display.setFeeder(nullptr);
}

TEST_F(WindowManagerTest, OnlyInvalidWindowsPaintAndOnlyTheirAreaIsPresented) {
    HWND a = child("a", 10, 10);
    child("b", 50, 10);
    pump();
    g_log.clear();
    // Only a is made invalid; b must get no WM_PAINT.
    InvalidateRect(a, nullptr, TRUE);
    pump();
    EXPECT_EQ(g_log, (std::vector<std::string>{"paint a"}));
    ASSERT_EQ(m_display.lastPresented().size(), 1u);
    const auto& r = m_display.lastPresented()[0];
    // Exactly a's area from (10,10) to (30,30), right and bottom exclusive.
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{10, 10, 30, 30}));
    EXPECT_EQ(pixel(15, 15), 0xFFFFFFu) << "the class brush erased the window";
    // (5,5) lies outside a, on the frame's grey background.
    EXPECT_EQ(pixel(5, 5), 0xC0C0C0u);
}

TEST_F(WindowManagerTest, RepaintingAParentRepaintsTheChildrenAboveIt) {
    child("a", 10, 10);
    pump();
    g_log.clear();
    InvalidateRect(m_frame, nullptr, TRUE);
    pump();
    // The frame is not a Logger window, so its own painting leaves no log entry.
    EXPECT_EQ(g_log, (std::vector<std::string>{"paint a"})) << "the frame's own proc is the default one";
    EXPECT_EQ(pixel(15, 15), 0xFFFFFFu);
}

TEST_F(WindowManagerTest, MouseGoesToTheWindowUnderThePointerOrTheCapture) {
    HWND a = child("a", 10, 10);
    child("b", 50, 10);
    g_log.clear();
    // Logged positions are relative to the window: the click at (15,12) reaches a, at (10,10), as
    // 5,2.
    click(15, 12);
    SetCapture(a);
    // Under capture the click over b goes to a, as 45,2, outside a's 20-pixel width.
    click(55, 12);
    ReleaseCapture();
    EXPECT_EQ(g_log, (std::vector<std::string>{"down a 5,2", "up a 5,2", "down a 45,2", "up a 45,2"}));
}

TEST_F(WindowManagerTest, DisabledWindowsGetNoMouseInput) {
    HWND a = child("a", 10, 10);
    EnableWindow(a, FALSE);
    pump();
    g_log.clear();
    click(15, 15);
    // Neither the press nor the release reaches the disabled child.
    EXPECT_TRUE(g_log.empty());
}

TEST_F(WindowManagerTest, FocusChangeTellsBothWindows) {
    HWND a = child("a", 0, 0);
    HWND b = child("b", 30, 0);
    SetFocus(a);
    g_log.clear();
    // SetFocus returns the window that held the focus before.
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(g_log, (std::vector<std::string>{"killfocus a", "setfocus b"}));
    EXPECT_EQ(GetFocus(), b);
}

TEST_F(WindowManagerTest, TabWalksTabStopsInCreationOrderSkippingDisabledAndHidden) {
    HWND a = child("a", 0, 0);
    HWND disabled = child("d", 25, 0);
    EnableWindow(disabled, FALSE);
    // A style of 0 replaces the default, so n has no WS_TABSTOP.
    child("n", 50, 0, 0);  // no tab stop
    HWND hidden = child("h", 75, 0);
    ShowWindow(hidden, SW_HIDE);
    HWND b = child("b", 100, 0);
    // From a the walk passes d (disabled), n (no tab stop) and h (hidden) and lands on b.
    EXPECT_EQ(GetNextDlgTabItem(m_frame, a, FALSE), b);
    EXPECT_EQ(GetNextDlgTabItem(m_frame, b, FALSE), a) << "wraps around";
    EXPECT_EQ(GetNextDlgTabItem(m_frame, a, TRUE), b) << "Shift+Tab walks back";
}

TEST_F(WindowManagerTest, DialogKeyboardMovesFocusWithTabAndDeliversOtherKeys) {
    HWND a = child("a", 0, 0);
    HWND b = child("b", 30, 0);
    SetFocus(a);
    MSG tab{a, WM_KEYDOWN, VK_TAB, 1, 0, {}};
    // TRUE here means the Tab was handled by moving the focus forward, from a to b.
    EXPECT_TRUE(IsDialogMessageA(m_frame, &tab));
    EXPECT_EQ(GetFocus(), b);
    g_log.clear();
    MSG ch{b, WM_CHAR, 'x', 1, 0, {}};
    EXPECT_TRUE(IsDialogMessageA(m_frame, &ch));
    // Keys other than Tab are delivered to the focused window; 120 is 'x'.
    EXPECT_EQ(g_log, (std::vector<std::string>{"char b 120"}));
}

TEST_F(WindowManagerTest, TextIsKeptAsWindows1252AndTypedTextOutsideItBecomesAQuestionMark) {
    HWND a = child("a", 0, 0);
    HWND b = child("b", 30, 0);
    // \xE4 is one byte for ä, so the stored text is five bytes, one per letter.
    SetWindowTextA(a, "B\xE4ren");
    char text[16] = {};
    EXPECT_EQ(GetWindowTextA(a, text, sizeof text), 5);
    EXPECT_EQ(codepage::toUtf8(text), "Bären");
    SetFocus(b);
    g_log.clear();
    type("ä€☃");
    // Windows-1252 has ä at 228 and € at 128; the snowman has no code there and arrives as 63, the
    // question mark.
    EXPECT_EQ(g_log, (std::vector<std::string>{"char b 228", "char b 128", "char b 63"}));
}

TEST_F(WindowManagerTest, ClipboardRoundTripsNonAsciiText) {
    m_display.writeClipboard("Bären €");
    EXPECT_EQ(m_display.readClipboard().value_or(""), "Bären €");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(WindowManagerTest, RectangleWithNullPenFillsOnePixelShortOfRightAndBottom) {
    HDC dc = GetDC(m_frame);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SelectObject(dc, GetStockObject(NULL_PEN));
    // With NULL_PEN the rectangle 0..11 fills pixels 0 through 9, so pixel 10 keeps the grey
    // background on both edges.
    Rectangle(dc, 0, 0, 11, 11);
    ReleaseDC(m_frame, dc);
    EXPECT_EQ(pixel(0, 0), 0x000000u);
    EXPECT_EQ(pixel(9, 9), 0x000000u);
    EXPECT_EQ(pixel(10, 5), 0xC0C0C0u) << "the fill stops one pixel short of the right edge";
    EXPECT_EQ(pixel(5, 10), 0xC0C0C0u) << "and of the bottom edge";
}

TEST_F(WindowManagerTest, TimersFireAsVirtualTimePassesAndStopWhenKilled) {
    HWND a = child("a", 0, 0);
    SetTimer(a, 1, 100, nullptr);
    g_log.clear();
    // A 100 ms timer over 350 ms of virtual time fires at 100, 200 and 300: three entries.
    wait(350);
    EXPECT_EQ(g_log, (std::vector<std::string>{"timer a", "timer a", "timer a"}));
    KillTimer(a, 1);
    // After KillTimer another 300 ms adds no entry.
    wait(300);
    EXPECT_EQ(g_log.size(), 3u);
}

}  // namespace
