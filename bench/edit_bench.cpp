// The edit field with large texts: a keystroke at the end (and in the
// middle) of texts from 64 KB to 4 MB, handled and presented; the "Zeige
// Text" copy of 1 MB from field 301 into field 302; and the memory the
// field holds per byte of text. The same for 1 M characters of text that
// mixes Latin, Cyrillic, CJK and Arabic lines, which the field holds in
// wider characters than the German text.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "platform/controls/edit.h"
#include "tests/support/headless_seat.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kSourceStyle = kChild | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                               ES_AUTOHSCROLL | ES_WANTRETURN;
constexpr DWORD kTargetStyle =
    kChild | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_READONLY;

// Lines of ordinary length, as a person writes them, up to `size` bytes.
std::string textOf(size_t size) {
    std::string text;
    text.reserve(size + 64);
    for (int i = 0; text.size() < size; ++i)
        text += "Zeile " + std::to_string(i) + ": Auch Copy und Paste, mit etwas mehr Text\r\n";
    text.resize(size);
    return text;
}

// Lines that mix scripts, as a multilingual document has them: whole rounds
// of a Latin, a Cyrillic, a CJK and an Arabic line up to about `size`
// characters, without the last break, so that the text always ends in the
// Arabic line, whose right-to-left text is the dearest to draw.
std::u32string mixedTextOf(size_t size) {
    static const std::u32string kLines[] = {
        U"Zeile: Auch Copy und Paste, mit etwas mehr Text\r\n",
        U"Строка: копировать и вставить, ещё немного текста\r\n",
        U"行：コピーと貼り付け、もう少し長い文章です\r\n",
        U"سطر: النسخ واللصق، مع المزيد من النص\r\n",
    };
    std::u32string text;
    text.reserve(size + 256);
    while (text.size() < size)
        for (const std::u32string& line : kLines) text += line;
    text.resize(text.size() - 2);
    return text;
}

std::wstring wide(const std::u32string& text) {
    return {text.begin(), text.end()};
}

// The window system on a headless display with a frame and the gallery's
// fields 301 and 302 in their places.
class Gallery : public testing_support::HeadlessSeat {
public:
    Gallery() {
        start();
        m_frame = createFrame();
        m_source = field(kSourceStyle, RECT{160, 10, 260, 160}, 301);
        m_target = field(kTargetStyle, RECT{160, 170, 260, 230}, 302);
        pump();
    }

    HWND field(DWORD style, RECT r, int id) {
        HWND hwnd =
            CreateWindowExA(0, "EDIT", nullptr, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                            m_frame, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
        SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_VAR_FONT)), FALSE);
        return hwnd;
    }

    HWND m_frame = nullptr, m_source = nullptr, m_target = nullptr;
};

// A typed character at the end of the text, handled, painted and presented.
// The text limit is lifted first: a user cannot type past the classic
// 32767 characters otherwise.
void BM_TypeAtTheEnd(benchmark::State& state) {
    Gallery g;
    SetWindowTextA(g.m_source, textOf(static_cast<size_t>(state.range(0))).c_str());
    SendMessageA(g.m_source, EM_LIMITTEXT, 0, 0);
    SetFocus(g.m_source);
    g.key(VK_END, display::ModCtrl);
    for (auto _ : state) g.type("x");
    state.counters["presents"] = g.m_display.presentCount();
}
BENCHMARK(BM_TypeAtTheEnd)->Arg(64 << 10)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMicrosecond);

// A Cyrillic character typed at the end of mixed-script text.
void BM_TypeAtTheEndMixed(benchmark::State& state) {
    Gallery g;
    SetWindowTextW(g.m_source, wide(mixedTextOf(static_cast<size_t>(state.range(0)))).c_str());
    SendMessageA(g.m_source, EM_LIMITTEXT, 0, 0);
    SetFocus(g.m_source);
    g.key(VK_END, display::ModCtrl);
    for (auto _ : state) g.type("я");
}
BENCHMARK(BM_TypeAtTheEndMixed)->Arg(64 << 10)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMicrosecond);

// The same in the middle of the text: the gap of the buffer is there after
// the first key, so later keys cost what keys at the end cost.
void BM_TypeInTheMiddle(benchmark::State& state) {
    Gallery g;
    const size_t size = static_cast<size_t>(state.range(0));
    SetWindowTextA(g.m_source, textOf(size).c_str());
    SendMessageA(g.m_source, EM_LIMITTEXT, 0, 0);
    SetFocus(g.m_source);
    SendMessageA(g.m_source, EM_SETSEL, size / 2, static_cast<LPARAM>(size / 2));
    for (auto _ : state) g.type("x");
}
BENCHMARK(BM_TypeInTheMiddle)->Arg(64 << 10)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMicrosecond);

// "Zeige Text": the length and the whole text of field 301, written into
// field 302, which then paints and is presented.
void BM_ShowTextCopy(benchmark::State& state) {
    Gallery g;
    SetWindowTextA(g.m_source, textOf(1 << 20).c_str());
    g.pump();
    for (auto _ : state) {
        std::string text(static_cast<size_t>(GetWindowTextLengthA(g.m_source)) + 1, '\0');
        text.resize(
            static_cast<size_t>(GetWindowTextA(g.m_source, text.data(), static_cast<int>(text.size()))));
        SetWindowTextA(g.m_target, text.c_str());
        g.pump();
    }
}
BENCHMARK(BM_ShowTextCopy)->Unit(benchmark::kMillisecond);

// "Zeige Text" on mixed-script text, through the code-point interface
// since the program's code page cannot hold it.
void BM_ShowTextCopyMixed(benchmark::State& state) {
    Gallery g;
    SetWindowTextW(g.m_source, wide(mixedTextOf(1 << 20)).c_str());
    g.pump();
    for (auto _ : state) {
        std::wstring text(static_cast<size_t>(GetWindowTextLengthW(g.m_source)) + 1, L'\0');
        text.resize(
            static_cast<size_t>(GetWindowTextW(g.m_source, text.data(), static_cast<int>(text.size()))));
        SetWindowTextW(g.m_target, text.c_str());
        g.pump();
    }
}
BENCHMARK(BM_ShowTextCopyMixed)->Unit(benchmark::kMillisecond);

// Large blocks live in their own mappings, which the allocator counts apart.
size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Heap the field takes for a text of 1 MB, as the allocator counts it and as
// the buffer counts it, in bytes per byte of text.
void BM_MemoryPerByte(benchmark::State& state) {
    Gallery g;
    const std::string text = textOf(1 << 20);
    double heap = 0, held = 0;
    for (auto _ : state) {
        SetWindowTextA(g.m_source, "");
        const size_t before = heapInUse();
        SetWindowTextA(g.m_source, text.c_str());
        heap = static_cast<double>(heapInUse() - before) / static_cast<double>(text.size());
        held = static_cast<double>(
                   user::controlData<controls::edit::EditState>(g.m_source)->buffer.memoryUsed()) /
               static_cast<double>(text.size());
    }
    state.counters["heap_per_byte"] = heap;
    state.counters["buffer_per_byte"] = held;
}
BENCHMARK(BM_MemoryPerByte)->Iterations(3)->Unit(benchmark::kMillisecond);

// The same for mixed-script text, per character.
void BM_MemoryPerCharacterMixed(benchmark::State& state) {
    Gallery g;
    const std::wstring text = wide(mixedTextOf(1 << 20));
    double heap = 0, held = 0;
    for (auto _ : state) {
        SetWindowTextA(g.m_source, "");
        const size_t before = heapInUse();
        SetWindowTextW(g.m_source, text.c_str());
        heap = static_cast<double>(heapInUse() - before) / static_cast<double>(text.size());
        held = static_cast<double>(
                   user::controlData<controls::edit::EditState>(g.m_source)->buffer.memoryUsed()) /
               static_cast<double>(text.size());
    }
    state.counters["heap_per_char"] = heap;
    state.counters["buffer_per_char"] = held;
}
BENCHMARK(BM_MemoryPerCharacterMixed)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
