// What text costs the first frame: drawing the gallery's labels into a
// client-sized bitmap, and opening the font and rendering its first glyphs;
// and what lines that need shaping cost.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"

namespace {

// The captions and initial texts of the gallery window, each in its box.
struct Label {
    const char* text;
    RECT rect;
    UINT format;
};

const std::vector<Label>& galleryLabels() {
    static const std::vector<Label> labels = {
        {"CStatic mit extrem viel Text, damit er umbricht", {40, 10, 140, 50}, DT_WORDBREAK | DT_CENTER},
        {"CStatic ohne Umbruch mit arg viel Text", {40, 60, 140, 100}, DT_EXPANDTABS},
        {"Knopf", {40, 110, 140, 130}, DT_SINGLELINE | DT_CENTER | DT_VCENTER},
        {"Salz", {58, 140, 140, 160}, DT_SINGLELINE | DT_VCENTER},
        {"Zucker", {58, 170, 140, 190}, DT_SINGLELINE | DT_VCENTER},
        {"Ameisen", {66, 225, 130, 245}, DT_SINGLELINE | DT_VCENTER},
        {"B\xE4ren", {66, 250, 130, 270}, DT_SINGLELINE | DT_VCENTER},
        {"Zebras", {66, 275, 130, 295}, DT_SINGLELINE | DT_VCENTER},
        {"Optionen", {48, 200, 140, 213}, DT_SINGLELINE},
        {"---", {41, 321, 139, 359}, DT_WORDBREAK},
        {"Zeige Auswahl", {40, 370, 140, 390}, DT_SINGLELINE | DT_CENTER | DT_VCENTER},
        {"Auch Copy und Paste!", {163, 13, 241, 141}, DT_NOPREFIX},
        {"Auch HIER Copy!", {163, 173, 257, 227}, DT_NOPREFIX},
        {"Zeige Text", {160, 240, 260, 260}, DT_SINGLELINE | DT_CENTER | DT_VCENTER},
        {"13", {163, 273, 241, 287}, DT_SINGLELINE | DT_NOPREFIX},
        {"---", {161, 301, 259, 319}, DT_WORDBREAK},
        {"Anne", {283, 13, 361, 27}, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX},
        {"Anne", {283, 63, 361, 76}, DT_SINGLELINE | DT_NOPREFIX},
        {"Berta", {283, 76, 361, 89}, DT_SINGLELINE | DT_NOPREFIX},
        {"Charly", {283, 89, 361, 102}, DT_SINGLELINE | DT_NOPREFIX},
        {"Dora", {283, 102, 361, 115}, DT_SINGLELINE | DT_NOPREFIX},
        {"---", {281, 131, 379, 169}, DT_WORDBREAK},
        {"Zeige Auswahl", {280, 180, 380, 200}, DT_SINGLELINE | DT_CENTER | DT_VCENTER},
        {"11.06.2001", {283, 213, 361, 227}, DT_SINGLELINE | DT_VCENTER},
        {"Juni 2001", {280, 242, 500, 258}, DT_SINGLELINE | DT_CENTER},
        {"So Mo Di Mi Do Fr Sa", {290, 260, 490, 273}, DT_SINGLELINE | DT_CENTER},
        {"1  2  3  4  5  6  7  8  9  10  11  12  13", {290, 275, 490, 288}, DT_SINGLELINE},
        {"---", {281, 371, 379, 389}, DT_WORDBREAK},
        {"Zeige Tage", {280, 400, 380, 420}, DT_SINGLELINE | DT_CENTER | DT_VCENTER},
        {"Schlie\337en", {400, 10, 500, 30}, DT_SINGLELINE | DT_CENTER | DT_VCENTER},
    };
    return labels;
}

void drawLabels(HDC dc) {
    for (const Label& label : galleryLabels()) {
        RECT rect = label.rect;
        DrawTextA(dc, label.text, -1, &rect, label.format);
    }
}

// A device context over a bitmap of the gallery's client size, with the
// stock font and text drawn over the background as the labels draw it.
std::unique_ptr<gdi::DeviceContext> clientSizedContext(display::Bitmap& bitmap) {
    bitmap.resize(538, 429);
    auto dc = gdi::makeDeviceContext(bitmap, 0, 0, display::Rect{0, 0, 538, 429});
    SelectObject(gdi::toHandle(dc.get()), GetStockObject(ANSI_VAR_FONT));
    SetBkMode(gdi::toHandle(dc.get()), TRANSPARENT);
    return dc;
}

// Steady state: every glyph is already in the cache.
void BM_DrawGalleryLabels(benchmark::State& state) {
    display::Bitmap bitmap;
    auto dc = clientSizedContext(bitmap);
    HDC handle = gdi::toHandle(dc.get());
    drawLabels(handle);
    for (auto _ : state) {
        drawLabels(handle);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(galleryLabels().size()));
}
BENCHMARK(BM_DrawGalleryLabels)->Unit(benchmark::kMicrosecond);

// Lines that go through the shaper, one per script it serves, drawn as the
// labels are: what a repaint in those languages pays per line.
void BM_DrawShapedLines(benchmark::State& state) {
    static const std::vector<std::wstring> lines = {
        L"\u062F\u064A\u0633\u0645\u0628\u0631 \u0662\u0660\u0662\u0666",
        L"\u0E18\u0E31\u0E19\u0E27\u0E32\u0E04\u0E21 \u0E19\u0E49\u0E33",
        L"\u0926\u093F\u0938\u0902\u092C\u0930 \u0915\u094D\u0937\u093F",
        L"Zo\u0308gern, \u0443\u0434\u0430\u0301\u0440",
    };
    display::Bitmap bitmap;
    auto dc = clientSizedContext(bitmap);
    HDC handle = gdi::toHandle(dc.get());
    const auto draw = [&] {
        int top = 10;
        for (const std::wstring& line : lines) {
            RECT rect{10, top, 300, top + 20};
            DrawTextW(handle, line.c_str(), -1, &rect, DT_SINGLELINE | DT_VCENTER);
            top += 20;
        }
    };
    draw();
    for (auto _ : state) {
        draw();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_DrawShapedLines)->Unit(benchmark::kMicrosecond);

std::string labelCharacters() {
    std::string characters;
    for (const Label& label : galleryLabels())
        for (const char* c = label.text; *c; ++c)
            if (characters.find(*c) == std::string::npos) characters += *c;
    return characters;
}

constexpr const char* kRegularPath = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// What the first frame pays for the font: opening the file, sizing the face
// and rendering each character of the gallery's labels once.
void BM_FontFirstUse(benchmark::State& state) {
    const std::string characters = labelCharacters();
    for (auto _ : state) {
        gdi::FontFace face(kRegularPath, 11, false);
        benchmark::DoNotOptimize(face.textWidth(characters));
    }
    state.counters["glyphs"] = static_cast<double>(characters.size());
}
BENCHMARK(BM_FontFirstUse)->Unit(benchmark::kMicrosecond);

// The same on a screen at a scale, in quarters (8 is 2): layout still
// measures with the 11-pixel face, and the glyphs drawn come from the same
// opened face at the scaled size.
void BM_FontFirstUseAtScale(benchmark::State& state) {
    const std::string characters = labelCharacters();
    const gdi::Scale scale = gdi::Scale::fromFactor(static_cast<double>(state.range(0)) / 4.0);
    for (auto _ : state) {
        gdi::FontFace layout(kRegularPath, 11, false);
        benchmark::DoNotOptimize(layout.textWidth(characters));
        gdi::FontFace ink(layout, scale.toScreen(11));
        benchmark::DoNotOptimize(ink.textWidth(characters));
    }
}
BENCHMARK(BM_FontFirstUseAtScale)->Arg(6)->Arg(8)->Unit(benchmark::kMicrosecond);

// The fallback path, for comparison: a fontconfig match once fontconfig has
// read its configuration (the first match in a process costs far more).
void BM_FontconfigMatch(benchmark::State& state) {
    gdi::matchFontFile("Liberation Sans", false);
    for (auto _ : state) benchmark::DoNotOptimize(gdi::matchFontFile("Liberation Sans", false));
}
BENCHMARK(BM_FontconfigMatch)->Unit(benchmark::kMicrosecond);

}  // namespace
