// What the window's icon adds to start-up: drawing the default application
// icon in the sizes the window hands to the window manager before it is
// shown.
#include <benchmark/benchmark.h>

#include "platform/gdi/app_icon.h"

namespace {

void BM_DrawWindowIcons(benchmark::State& state) {
    for (auto _ : state) {
        for (const int size : {16, 32, 48, 64}) {
            display::Bitmap icon = gdi::drawApplicationIcon(size);
            benchmark::DoNotOptimize(icon.pixels.data());
        }
    }
}
BENCHMARK(BM_DrawWindowIcons)->Unit(benchmark::kMicrosecond);

}  // namespace
