// What one pointer move of a trackbar thumb drag costs, from the move to the
// last pixel presented: the input becomes a mouse message, the thumb moves,
// the parent hears TB_THUMBTRACK and rewrites the position label, both
// repaint, and the changed areas are presented. A person dragging across the
// channel should see every step in the next frame, so the figure to watch is
// far below 16 ms.
//
// BM_DragThumbWithReport runs the window system in this process with a parent
// that reacts as the program does; BM_DragThumbInTheProgram times the real
// program under gallery-script and subtracts a run without the moves.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "tests/support/gallery_run.h"
#include "tests/support/headless_seat.h"

namespace {

HWND g_label = nullptr;
int g_reports = 0;

// Like the program's position report: every notification of the trackbar
// asks for its position and writes it into the label.
LRESULT parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_HSCROLL && lParam) {
        ++g_reports;
        const auto position = SendMessageA(reinterpret_cast<HWND>(lParam), TBM_GETPOS, 0, 0);
        char report[32];
        std::snprintf(report, sizeof report, "Slider %c auf %d.", 'A', static_cast<int>(position));
        SetWindowTextA(g_label, report);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The gallery's trackbar A and its label; the thumb starts at 13, which
// puts its middle at x 194.
class Seat : public testing_support::HeadlessSeat {
public:
    Seat() {
        start();
        HWND parent = createFrame(538, 429, parentProc);
        g_label = CreateWindowExA(0, "STATIC", "---", WS_CHILD | WS_VISIBLE | SS_SUNKEN, 160, 300, 100, 20,
                                  parent, nullptr, nullptr, nullptr);
        HWND bar =
            CreateWindowExA(0, "msctls_trackbar32", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 160, 330, 100, 30,
                            parent, reinterpret_cast<HMENU>(uintptr_t{306}), nullptr, nullptr);
        SendMessageA(bar, TBM_SETRANGEMIN, FALSE, 1);
        SendMessageA(bar, TBM_SETRANGEMAX, FALSE, 42);
        SendMessageA(bar, TBM_SETPOS, TRUE, 13);
        pump();
        mouse(display::Event::Type::ButtonDown, 194, 345);
        g_reports = 0;
    }

    // Returns the pixels presented for the move.
    long moveTo(int x, int y) {
        display::Event e;
        e.type = display::Event::Type::MouseMove;
        e.x = x;
        e.y = y;
        return injectAndMeasure(e);
    }
};

// The pointer sweeps to and fro over the thumb's whole travel, 3 pixels a
// move, so that nearly every move lands on a new position.
class Sweep {
public:
    int next() {
        m_x += m_step;
        if (m_x >= 244 || m_x <= 166) m_step = -m_step;
        return m_x;
    }

private:
    int m_x = 194;
    int m_step = 3;
};

void BM_DragThumbWithReport(benchmark::State& state) {
    Seat seat;
    Sweep sweep;
    long presented = 0;
    for (auto _ : state) presented += seat.moveTo(sweep.next(), 345);
    const auto moves = static_cast<double>(state.iterations());
    state.counters["reports_per_move"] = static_cast<double>(g_reports) / moves;
    state.counters["presented_px_per_move"] = static_cast<double>(presented) / moves;
    if (g_reports == 0) state.SkipWithError("the drag reported nothing");
}
BENCHMARK(BM_DragThumbWithReport);

double secondsFor(const std::string& script) {
    const auto start = std::chrono::steady_clock::now();
    const auto run = testing_support::runGallery(script);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return run.status == 0 ? took.count() : -1;
}

void BM_DragThumbInTheProgram(benchmark::State& state) {
    const int moves = static_cast<int>(state.range(0));
    Sweep sweep;
    std::string dragged = "press 194 345\n";
    for (int i = 0; i < moves; ++i) dragged += "move " + std::to_string(sweep.next()) + " 345\n";
    const std::string still = "press 194 345\nrelease 194 345\ndump\n";
    dragged += "release 194 345\ndump\n";
    for (auto _ : state) {
        const double with = secondsFor(dragged);
        const double without = secondsFor(still);
        if (with < 0 || without < 0) {
            state.SkipWithError("gallery-script failed");
            break;
        }
        state.SetIterationTime(std::max(0.0, with - without) / moves);
    }
}
// A few runs suffice: each is two whole processes and thousands of moves.
BENCHMARK(BM_DragThumbInTheProgram)->Arg(2000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
