// The desktop's scale comes from properties any client of the X server may
// write. Whatever their bytes, reading them must not crash, and the scale
// must stay a quarter step between 1 and 4.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/display/x11_scale.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace display::x11;
    const XSettingsScale settings = scaleFromXSettings(std::span(data, size));
    const auto dpi = dpiFromResources(std::string_view(reinterpret_cast<const char*>(data), size));
    const double scale = scaleFrom(dpi, settings);
    if (!(scale >= 1.0 && scale <= 4.0) || std::floor(scale * 4) != scale * 4) __builtin_trap();
    return 0;
}
