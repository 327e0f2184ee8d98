// The class framework: message tables, the frame's close handling, the
// application's start-up order and the text-string class.
#include <string>
#include <vector>

#include "platform/framework/afxwin.h"
#include "tests/support/headless_fixture.h"

namespace {

// Log shared by RecordingFrame's handlers and destructor and by StartupApp. The fixture clears it
// in SetUp, so each test compares only its own entries.
std::vector<std::string> g_calls;

// Builds its window in the constructor, so m_hWnd is valid as soon as `new` returns. Its message
// table is declared below.
class RecordingFrame : public CFrameWnd {
public:
    RecordingFrame() {
        Create(nullptr, "Rec", WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 200});
        // The child scroll bar gets id 9. No table entry names 9, so WM_COMMAND from id 9 logs
        // nothing.
        m_bar.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 10}, this, 9);
    }
    // The "deleted" entry lets the tests see that closing the main window deletes the C++ object
    // itself.
    ~RecordingFrame() override { g_calls.push_back("deleted"); }

    CScrollBar m_bar;

protected:
    // The BeginPaint/EndPaint pair validates the update region. Without it, the system would keep
    // sending WM_PAINT.
    void OnPaint() {
        g_calls.push_back("paint");
        PAINTSTRUCT ps;
        BeginPaint(m_hWnd, &ps);
        EndPaint(m_hWnd, &ps);
    }
    // The control is logged as "bar" when the framework maps lParam to m_bar, as "other" for any
    // other CWnd, and as "none" for lParam 0.
    void OnHScroll(UINT code, UINT position, CWnd* control) {
        g_calls.push_back("hscroll " + std::to_string(code) + " " + std::to_string(position) +
                          (control == &m_bar ? " bar"
                           : control         ? " other"
                                             : " none"));
    }
    void OnSeven() { g_calls.push_back("seven"); }
    void OnRange() { g_calls.push_back("range"); }

    DECLARE_MESSAGE_MAP()
};

// ON_BN_CLICKED(7) matches only the BN_CLICKED code from id 7. ON_CONTROL matches only the pair
// BN_DOUBLECLICKED with id 8.
BEGIN_MESSAGE_MAP(RecordingFrame, CFrameWnd)
ON_WM_PAINT()
ON_WM_HSCROLL()
ON_BN_CLICKED(7, OnSeven)
ON_CONTROL(BN_DOUBLECLICKED, 8, OnRange)
END_MESSAGE_MAP()

class FrameworkTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        g_calls.clear();
    }
};

TEST_F(FrameworkTest, MessageTableDispatchesByMessageCodeAndId) {
    CWinApp app;
    auto* frame = new RecordingFrame;
    app.m_pMainWnd = frame;
    HWND hwnd = frame->m_hWnd;
    // Expected trace: 7/clicked gives "seven", 7/double-clicked nothing, 6 and 9 nothing,
    // 8/double-clicked "range". SB_THUMBPOSITION is 4, so the first scroll logs "hscroll 4 30
    // bar", and SB_LINELEFT (0) with lParam 0 logs "hscroll 0 0 none".
    SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), 0);
    SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(7, BN_DOUBLECLICKED), 0);
    SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(6, BN_CLICKED), 0);
    SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(9, BN_CLICKED), 0);
    SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(8, BN_DOUBLECLICKED), 0);
    SendMessageA(hwnd, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 30),
                 reinterpret_cast<LPARAM>(frame->m_bar.m_hWnd));
    SendMessageA(hwnd, WM_HSCROLL, MAKEWPARAM(SB_LINELEFT, 0), 0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"seven", "range", "hscroll 4 30 bar", "hscroll 0 0 none"}));
    // This test never closes the frame, so its window is destroyed here.
    DestroyWindow(hwnd);
}

TEST_F(FrameworkTest, ClosingTheMainWindowHidesItDestroysItQuitsWithZeroAndDeletesTheObject) {
    CWinApp app;
    auto* frame = new RecordingFrame;
    app.m_pMainWnd = frame;
    HWND hwnd = frame->m_hWnd;
    HWND bar = frame->m_bar.m_hWnd;
    frame->ShowWindow(SW_SHOWNORMAL);
    EXPECT_EQ(m_display.showState(), display::ShowState::Normal);
    // A single WM_CLOSE must hide the window, destroy it together with the scroll bar, delete the
    // object, clear m_pMainWnd and post a quit.
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(IsWindow(bar)) << "children go with the frame";
    EXPECT_EQ(m_display.showState(), display::ShowState::Hidden);
    EXPECT_EQ(g_calls.back(), "deleted");
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    MSG msg;
    // GetMessageA returns false once it fetches WM_QUIT, and wParam carries the exit code.
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 0u);
}

// Records whether the display was still hidden right after the frame was created, then shows it
// with the command AfxWinMain passed and logs the present count after UpdateWindow.
class StartupApp : public CWinApp {
public:
    StartupApp(display::HeadlessDisplay& display) : m_display(display) {}
    BOOL InitInstance() override {
        m_pMainWnd = new RecordingFrame;
        g_calls.push_back(m_display.showState() == display::ShowState::Hidden ? "created hidden"
                                                                              : "created shown");
        m_pMainWnd->ShowWindow(m_nCmdShow);
        m_pMainWnd->UpdateWindow();
        g_calls.push_back("presented " + std::to_string(m_display.presentCount()));
        return TRUE;
    }
    display::HeadlessDisplay& m_display;
};

TEST_F(FrameworkTest, StartUpCreatesHiddenThenShowsAndPaintsOnceBeforeTheLoop) {
    StartupApp app(m_display);
    // The feeder runs when the loop asks for input. Logging "loop" after "presented 1" shows the
    // first paint happened before the loop; the injected Close then ends the run.
    m_display.setFeeder([](display::HeadlessDisplay& d) {
        g_calls.push_back("loop");
        display::Event close;
        close.type = display::Event::Type::Close;
        d.inject(close);
    });
    // No application name is set, so it comes from this path: "startup.bin" gives "startup".
    const int code = AfxWinMain(SW_SHOWMAXIMIZED, "/usr/bin/startup.bin");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(app.m_appName, "startup") << "no name given: the executable's name without extension";
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"created hidden", "paint", "presented 1", "loop", "deleted"}));
    EXPECT_EQ(m_display.showState(), display::ShowState::Hidden) << "closed again";
}

TEST_F(FrameworkTest, StartUpShowCommandReachesTheDisplay) {
    for (auto [command, state] : {std::pair{SW_SHOWMINIMIZED, display::ShowState::Minimized},
                                  std::pair{SW_SHOWMAXIMIZED, display::ShowState::Maximized},
                                  std::pair{SW_SHOWDEFAULT, display::ShowState::Normal}}) {
        // Each case gets its own display, window manager and context, so no show state carries
        // over from the case before.
        display::HeadlessDisplay fresh;
        user::WindowManager windowManager(fresh);
        user::Context current(windowManager);
        StartupApp app(fresh);
        display::ShowState seen = display::ShowState::Hidden;
        // Records the show state when the loop first asks for input, then finishes the display so
        // AfxWinMain returns without a close.
        fresh.setFeeder([&](display::HeadlessDisplay& d) {
            seen = d.showState();
            d.finish();
        });
        AfxWinMain(command, "x");
        EXPECT_EQ(seen, state) << command;
        // Nothing closed the frame, so it is destroyed by hand before the objects above go out of
        // scope.
        DestroyWindow(app.m_pMainWnd->m_hWnd);
    }
}

TEST(CStringTest, FormatsConcatenatesAndReadsBack) {
    CString s;
    s.Format("Slider %c auf %d.", 'X', -14);
    EXPECT_STREQ(s, "Slider X auf -14.");
    CString t = "a";
    t += s + "!";
    // "a" (1) + "Slider X auf -14." (17) + "!" (1) = 19.
    EXPECT_EQ(t.GetLength(), 19);
    std::string big(5000, 'x');
    s.Format("%s", big.c_str());
    EXPECT_EQ(s.GetLength(), 5000) << "no fixed buffer";
}

}  // namespace
