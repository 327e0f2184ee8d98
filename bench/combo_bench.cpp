// What opening and closing the combo box's drop-down list costs from the
// input to the last pixel presented, with the program's names and the list
// box that the open list covers. Each opening and each closing should be
// one present of the changed area and take well under a frame (16.7 ms).
// Measured on the headless display, so the figure is the window system's own
// work without an X server.
#include <benchmark/benchmark.h>

#include <vector>

#include "tests/support/headless_seat.h"

namespace {

class Seat : public testing_support::HeadlessSeat {
public:
    Seat() {
        start();
        HWND parent = createFrame();
        HFONT font = GetStockObject(ANSI_VAR_FONT);
        m_combo = CreateWindowExA(
            0, "COMBOBOX", nullptr,
            WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | CBS_SORT | CBS_DROPDOWNLIST, 280,
            10, 100, 70, parent, reinterpret_cast<HMENU>(uintptr_t{309}), nullptr, nullptr);
        SendMessageA(m_combo, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        for (const char* name : {"Caesar", "Alice", "Bert", "\xC4nne"})
            SendMessageA(m_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        SendMessageA(m_combo, CB_SETCURSEL, 0, 0);
        HWND list =
            CreateWindowExA(0, "LISTBOX", nullptr,
                            WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_MULTIPLESEL | LBS_SORT, 280,
                            60, 100, 60, parent, reinterpret_cast<HMENU>(uintptr_t{310}), nullptr, nullptr);
        SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        for (const char* name : {"Heinz", "Berta", "Egon", "Herta", "Paul"})
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        SetFocus(m_combo);
        pump();
    }

    // Feeds the events one at a time, each handled to the end, and counts
    // what was presented for them.
    void play(const std::vector<display::Event>& events) {
        for (const display::Event& e : events) {
            const int before = m_display.presentCount();
            m_pixels += injectAndMeasure(e);
            m_presents += m_display.presentCount() - before;
        }
        // A moment passes, so that two clicks never make a double click.
        m_display.advanceBy(600);
        m_display.waitEvent(600);
    }

    bool dropped() const { return SendMessageA(m_combo, CB_GETDROPPEDSTATE, 0, 0) != FALSE; }
    long presents() const { return m_presents; }
    long pixels() const { return m_pixels; }

private:
    HWND m_combo = nullptr;
    long m_presents = 0;
    long m_pixels = 0;
};

display::Event keyEvent(display::Event::Type type, unsigned vk) {
    display::Event e;
    e.type = type;
    e.vk = vk;
    return e;
}

std::vector<display::Event> keyPress(unsigned vk) {
    return {keyEvent(display::Event::Type::KeyDown, vk), keyEvent(display::Event::Type::KeyUp, vk)};
}

std::vector<display::Event> clickOnTheField() {
    std::vector<display::Event> events;
    for (auto type : {display::Event::Type::ButtonDown, display::Event::Type::ButtonUp}) {
        display::Event e;
        e.type = type;
        e.x = 320;
        e.y = 18;
        events.push_back(e);
    }
    return events;
}

void report(benchmark::State& state, const Seat& seat) {
    using benchmark::Counter;
    state.counters["presents_per_cycle"] =
        Counter(static_cast<double>(seat.presents()), Counter::kAvgIterations);
    state.counters["presented_px_per_cycle"] =
        Counter(static_cast<double>(seat.pixels()), Counter::kAvgIterations);
}

// F4 opens, Escape closes.
void BM_OpenAndCloseWithTheKeys(benchmark::State& state) {
    Seat seat;
    const auto open = keyPress(VK_F4), close = keyPress(VK_ESCAPE);
    for (auto _ : state) {
        seat.play(open);
        if (!seat.dropped()) state.SkipWithError("the list did not open");
        seat.play(close);
    }
    report(state, seat);
}

// A click on the field opens, a second one closes.
void BM_OpenAndCloseWithTheMouse(benchmark::State& state) {
    Seat seat;
    const auto click = clickOnTheField();
    for (auto _ : state) {
        seat.play(click);
        if (!seat.dropped()) state.SkipWithError("the list did not open");
        seat.play(click);
    }
    report(state, seat);
}

BENCHMARK(BM_OpenAndCloseWithTheKeys);
BENCHMARK(BM_OpenAndCloseWithTheMouse);

}  // namespace
