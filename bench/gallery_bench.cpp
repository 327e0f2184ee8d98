// The whole gallery on the headless display: building the window and its
// first frame, a full repaint, and a click whose reaction rewrites a label,
// each measured to the last pixel presented. The display itself costs
// nothing here, so the figures are the program's and the window system's own.
#include <benchmark/benchmark.h>

#include "app/test_app.h"
#include "platform/controls/controls.h"
#include "platform/display/headless_display.h"
#include "platform/user/window_manager.h"

namespace {

void pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!theApp.PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

class Gallery {
public:
    explicit Gallery(double scale = 1.0) : m_display(scale) {
        m_display.setToday(2026, 12, 15);
        controls::registerStandardClasses();
        theApp.m_nCmdShow = SW_SHOWNORMAL;
        theApp.InitInstance();
        pump();
    }
    ~Gallery() {
        if (theApp.m_pMainWnd) DestroyWindow(theApp.m_pMainWnd->m_hWnd);
        pump();
    }

    void click(int x, int y) {
        for (auto type : {display::Event::Type::ButtonDown, display::Event::Type::ButtonUp}) {
            display::Event e;
            e.type = type;
            e.x = x;
            e.y = y;
            m_display.inject(e);
            pump();
        }
        // Far enough apart that two clicks never make a double click.
        m_display.advanceBy(1000);
        m_display.waitEvent(1000);
    }

    display::HeadlessDisplay m_display;
    user::WindowManager m_windowManager{m_display};
    user::Context m_current{m_windowManager};
};

void BM_CreateWindowAndFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        Gallery gallery;
        benchmark::DoNotOptimize(gallery.m_display.presentCount());
    }
}
BENCHMARK(BM_CreateWindowAndFirstFrame)->Unit(benchmark::kMillisecond);

// The same on a screen at a scale, in quarters (8 is 2): a framebuffer with
// the square of the scale as many pixels, painted at the screen's resolution.
void BM_CreateWindowAndFirstFrameAtScale(benchmark::State& state) {
    for (auto _ : state) {
        Gallery gallery(static_cast<double>(state.range(0)) / 4.0);
        benchmark::DoNotOptimize(gallery.m_display.presentCount());
    }
}
BENCHMARK(BM_CreateWindowAndFirstFrameAtScale)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_FullRepaint(benchmark::State& state) {
    Gallery gallery;
    HWND frame = theApp.m_pMainWnd->m_hWnd;
    for (auto _ : state) {
        InvalidateRect(frame, nullptr, TRUE);
        UpdateWindow(frame);
    }
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

// The same on a screen at a scale, given in quarters (6 is 1.5, 8 is 2):
// the screen pixels grow with the square of the scale.
void BM_FullRepaintAtScale(benchmark::State& state) {
    Gallery gallery(static_cast<double>(state.range(0)) / 4.0);
    HWND frame = theApp.m_pMainWnd->m_hWnd;
    for (auto _ : state) {
        InvalidateRect(frame, nullptr, TRUE);
        UpdateWindow(frame);
    }
}
BENCHMARK(BM_FullRepaintAtScale)->Arg(4)->Arg(6)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_ClickThatRewritesTheChoiceLabel(benchmark::State& state) {
    Gallery gallery;
    for (auto _ : state) gallery.click(90, 380);
}
BENCHMARK(BM_ClickThatRewritesTheChoiceLabel)->Unit(benchmark::kMicrosecond);

}  // namespace
