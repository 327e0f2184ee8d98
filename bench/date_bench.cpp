// What the date controls cost from a key press to the last pixel presented:
// opening the picker's drop-down calendar, and moving the month calendar by a
// month. Both should be well inside one frame (16.7 ms at 60 Hz). Measured on
// the headless display, so the figure is the window system's own work
// without an X server.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "tests/support/headless_seat.h"

namespace {

class Seat : public testing_support::HeadlessSeat {
public:
    Seat() {
        setenv("LC_ALL", "de_DE.UTF-8", 1);
        m_display.setToday(2001, 6, 11);
        start();
        HWND parent = createFrame();
        m_picker =
            CreateWindowExA(0, "SysDateTimePick32", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 280, 210,
                            100, 20, parent, reinterpret_cast<HMENU>(uintptr_t{312}), nullptr, nullptr);
        m_calendar =
            CreateWindowExA(0, "SysMonthCal32", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 280, 240, 220,
                            120, parent, reinterpret_cast<HMENU>(uintptr_t{313}), nullptr, nullptr);
        pump();
    }

    HWND picker() const { return m_picker; }
    HWND calendar() const { return m_calendar; }

    // A key pressed and released, handled to the last presented pixel.
    // Returns the pixels presented for it.
    long press(unsigned vk) {
        long presented = 0;
        for (auto type : {display::Event::Type::KeyDown, display::Event::Type::KeyUp}) {
            display::Event e;
            e.type = type;
            e.vk = vk;
            presented += injectAndMeasure(e);
        }
        return presented;
    }

private:
    HWND m_picker = nullptr;
    HWND m_calendar = nullptr;
};

// F4 creates the calendar, places it below the picker and paints it over
// the frame; Escape, which closes it again, is left out of the time.
void BM_OpenPickerDropDown(benchmark::State& state) {
    Seat seat;
    SetFocus(seat.picker());
    long presented = 0;
    for (auto _ : state) {
        presented += seat.press(VK_F4);
        state.PauseTiming();
        seat.press(VK_ESCAPE);
        state.ResumeTiming();
    }
    if (SendMessageA(seat.picker(), DTM_GETMONTHCAL, 0, 0) != 0)
        state.SkipWithError("the drop-down stayed open");
    state.counters["pixels"] =
        benchmark::Counter(static_cast<double>(presented), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenPickerDropDown)->Unit(benchmark::kMicrosecond);

// PageDown and PageUp in turn, so the calendar stays in the same months.
void BM_CalendarMonthStep(benchmark::State& state) {
    Seat seat;
    SetFocus(seat.calendar());
    long presented = 0;
    bool forward = true;
    for (auto _ : state) {
        presented += seat.press(forward ? VK_NEXT : VK_PRIOR);
        forward = !forward;
    }
    state.counters["pixels"] =
        benchmark::Counter(static_cast<double>(presented), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CalendarMonthStep)->Unit(benchmark::kMicrosecond);

}  // namespace
