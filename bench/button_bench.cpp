// What a click on a button costs from the press to the last pixel presented:
// the input becomes messages, the button repaints pushed and raised again,
// the parent hears of the click, and only the changed areas are presented.
// Measured on the headless display, so the figure is the window system's own
// work without an X server.
#include <benchmark/benchmark.h>

#include "platform/controls/controls.h"
#include "platform/display/headless_display.h"
#include "platform/user/window_manager.h"

namespace {

HWND g_label = nullptr;
int g_clicks = 0;

// Like the program's "Zeige Auswahl": each click rewrites a label.
LRESULT parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        ++g_clicks;
        if (g_label)
            SetWindowTextA(g_label, g_clicks % 2 ? "Auswahl: Salz Zucker Ameisen" : "Auswahl:   Baeren");
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class Seat {
public:
    explicit Seat(bool withLabel) {
        user::wm().attach(m_display);
        controls::registerStandardClasses();
        WNDCLASSA wc{};
        wc.lpfnWndProc = parentProc;
        wc.hbrBackground = GetStockObject(LTGRAY_BRUSH);
        wc.lpszClassName = "BenchParent";
        RegisterClassA(&wc);
        HWND parent = CreateWindowExA(0, "BenchParent", "Test", WS_VISIBLE, 0, 0, 538, 429, nullptr, nullptr,
                                      nullptr, nullptr);
        CreateWindowExA(0, "BUTTON", "Zeige Auswahl", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 40,
                        370, 100, 20, parent, reinterpret_cast<HMENU>(uintptr_t{300}), nullptr, nullptr);
        g_label = withLabel ? CreateWindowExA(0, "STATIC", "---", WS_CHILD | WS_VISIBLE | SS_SUNKEN, 40, 320,
                                              100, 40, parent, nullptr, nullptr, nullptr)
                            : nullptr;
        g_clicks = 0;
        pump();
    }

    // One click as a person makes it, each a moment after the last so that
    // no two make a double click. Returns the pixels presented for it.
    long click() {
        long presented = 0;
        for (auto type : {display::Event::Type::ButtonDown, display::Event::Type::ButtonUp}) {
            display::Event e;
            e.type = type;
            e.x = 90;
            e.y = 380;
            m_display.inject(e);
            const int before = m_display.presentCount();
            pump();
            if (m_display.presentCount() != before)
                for (const display::Rect& r : m_display.lastPresented())
                    presented += long{r.width()} * r.height();
        }
        m_display.advanceBy(600);
        m_display.waitEvent(600);
        return presented;
    }

private:
    void pump() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    display::HeadlessDisplay m_display;
};

void clickToPresent(benchmark::State& state, bool withLabel) {
    Seat seat(withLabel);
    long presented = 0;
    for (auto _ : state) presented += seat.click();
    state.counters["presented_px_per_click"] =
        benchmark::Counter(static_cast<double>(presented), benchmark::Counter::kAvgIterations);
    if (g_clicks != static_cast<int>(state.iterations())) state.SkipWithError("a click went missing");
}

void BM_ClickPushButton(benchmark::State& state) {
    clickToPresent(state, false);
}
void BM_ClickButtonThatRewritesALabel(benchmark::State& state) {
    clickToPresent(state, true);
}

BENCHMARK(BM_ClickPushButton);
BENCHMARK(BM_ClickButtonThatRewritesALabel);

}  // namespace
