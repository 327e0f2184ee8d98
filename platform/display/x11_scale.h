// How an X11 desktop tells programs its scale, read without touching the
// server: the Xft.dpi resource (the root window's RESOURCE_MANAGER property,
// as xrdb sets it) and the XSETTINGS values a settings manager publishes
// (Xft/DPI, Gdk/UnscaledDPI, Gdk/WindowScalingFactor). Every input here comes
// from another program and may be anything.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace display::x11 {

// The resolution named by the line "Xft.dpi: <number>" of a resource
// string; nothing when there is no such line or its value is no positive
// number.
std::optional<double> dpiFromResources(std::string_view resources);

// What a settings manager says about the scale. Values are as published:
// the dpi values in 1024ths of a dpi.
struct XSettingsScale {
    std::optional<int32_t> xftDpi;
    std::optional<int32_t> unscaledDpi;
    std::optional<int32_t> windowScalingFactor;
    bool operator==(const XSettingsScale&) const = default;
};

// Reads the _XSETTINGS_SETTINGS property in its binary form. A property
// that breaks the format anywhere says nothing at all: half of a damaged
// list is not to be trusted.
XSettingsScale scaleFromXSettings(std::span<const uint8_t> property);

// The scale from both sources, as GTK reads them: a settings manager that
// gives a resolution or a window scaling factor decides alone, and the
// resource counts only without one. The factor multiplies the resolution,
// which then is the unscaled one (Gdk/UnscaledDPI) when the manager gives
// it, because managers that publish both fold the factor into Xft/DPI. The result is dpi / 96 times the
// factor, rounded to the nearest quarter and held to 1..4; a missing, zero, negative or absurd value counts
// as not given.
double scaleFrom(std::optional<double> resourceDpi, const XSettingsScale& settings);

}  // namespace display::x11
