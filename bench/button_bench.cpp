// What a click on a button costs from the press to the last pixel presented:
// the input becomes messages, the button repaints pushed and raised again,
// the parent hears of the click, and only the changed areas are presented.
// Measured on the headless display, so the figure is the window system's own
// work without an X server.
#include <benchmark/benchmark.h>

#include "tests/support/headless_seat.h"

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

class Seat : public testing_support::HeadlessSeat {
public:
    explicit Seat(bool withLabel) {
        start();
        HWND parent = createFrame(538, 429, parentProc);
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
            presented += injectAndMeasure(e);
        }
        m_display.advanceBy(600);
        m_display.waitEvent(600);
        return presented;
    }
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
