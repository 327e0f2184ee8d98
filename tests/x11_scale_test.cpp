// The desktop's scale as other programs publish it: the Xft.dpi resource and
// the XSETTINGS list, both outside input that may be anything.
#include "platform/display/x11_scale.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/xsettings.h"

namespace {

using display::x11::dpiFromResources;
using display::x11::scaleFrom;
using display::x11::scaleFromXSettings;
using display::x11::XSettingsScale;
using testing_support::XSettingsWriter;

// Each case hands a whole resource string to dpiFromResources and expects the Xft.dpi value or
// nothing. Accepted forms include surrounding spaces, a trailing dot and CR before LF, and a
// repeated line lets the later one count. Rejected are zero, negative, signed, oversized, nan and
// suffixed values, and names that only resemble Xft.dpi.
TEST(ResourceDpi, ReadsOnlyAWellFormedXftDpiLine) {
    const struct {
        const char* resources;
        // std::nullopt means the resources must yield no dpi at all.
        std::optional<double> dpi;
    } cases[] = {
        {"Xft.dpi:\t192\n", 192},
        {"Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
        {"  Xft.dpi :  120.5  ", 120.5},
        {"Xft.dpi:\t168.\n", 168},
        {"Xft.dpi:\t96\r\n", 96},
        {"Xft.dpi:\t96\nXft.dpi:\t192\n", 192},  // the later line wins
        {"", std::nullopt},
        {"Xft.dpi:", std::nullopt},
        {"Xft.dpi:\t\n", std::nullopt},
        {"Xft.dpi:\t0\n", std::nullopt},
        {"Xft.dpi:\t-96\n", std::nullopt},
        {"Xft.dpi:\t1e9\n", std::nullopt},
        {"Xft.dpi:\tnan\n", std::nullopt},
        {"Xft.dpi:\t192dpi\n", std::nullopt},
        {"Xft.dpi:\t+192\n", std::nullopt},
        {"Xft.dpi:\t.\n", std::nullopt},
        {"Xft.dpi:\t1.2.3\n", std::nullopt},
        {"Xft.dpi:\t99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "99"
         "999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "99"
         "99999999999999999999999999999999999999999999999999999999999\n",
         std::nullopt},
        {"Xft.dpi:\t192\nXft.dpi:\tbig\n", std::nullopt},  // a broken override is no fallback
        {"Xft.dpix:\t192\n", std::nullopt},
        {"Xft.dpi 192\n", std::nullopt},
        {"*dpi:\t192\n", std::nullopt},
        {"MyXft.dpi:\t192\n", std::nullopt},
    };
    for (const auto& c : cases) {
        // The input string is printed with any failure, so the failing case can be told apart.
        SCOPED_TRACE(c.resources);
        EXPECT_EQ(dpiFromResources(c.resources), c.dpi);
    }
}

// The same list is written in both byte orders, and the three scale values must be picked out
// while strings, an empty string, a colour and another integer are stepped over. 196608 is 192 ×
// 1024 and 98304 is 96 × 1024, the 1024ths of a dpi that publishDpi also writes.
TEST(XSettings, FindsTheScaleValuesInEitherByteOrderAmongOtherSettings) {
    for (const bool mostSignificantFirst : {false, true}) {
        SCOPED_TRACE(mostSignificantFirst ? "MSB first" : "LSB first");
        const auto property = XSettingsWriter(mostSignificantFirst)
                                  .string("Net/ThemeName", "Adwaita")  // 7 bytes: padded
                                  .colour("Gtk/Colour")
                                  .integer("Xft/DPI", 196608)
                                  .string("Gtk/FontName", "")
                                  .integer("Gdk/UnscaledDPI", 98304)
                                  .integer("Gdk/WindowScalingFactor", 2)
                                  .integer("Xft/Antialias", 1)
                                  .bytes(7);
        // The order of XSettingsScale is Xft/DPI, then the unscaled dpi, then the factor, as the
        // Scale cases below also use it.
        EXPECT_EQ(scaleFromXSettings(property), (XSettingsScale{196608, 98304, 2}));
    }
}

// Each case breaks one part of an otherwise readable list, and any such fault must give an empty
// XSettingsScale rather than the values read before the fault.
TEST(XSettings, ABrokenListSaysNothing) {
    const auto good = XSettingsWriter().integer("Xft/DPI", 196608).bytes();
    // A copy of the good list with one byte replaced, so each case differs from a readable list by
    // a single value.
    const auto with = [&](size_t at, uint8_t value) {
        auto bytes = good;
        bytes[at] = value;
        return bytes;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> property;
    } cases[] = {
        {"empty", {}},
        {"header only in part", {0, 0, 0, 0, 1, 0}},
        {"unknown byte order", with(0, 2)},
        {"more settings counted than given", with(8, 2)},
        {"a count near the limit", with(11, 0xff)},
        {"unknown setting type", with(12, 3)},
        {"name longer than the property", with(14, 0xff)},
        {"cut inside the value", std::vector<uint8_t>(good.begin(), good.end() - 2)},
        {"string length past the end",
         [] {
             auto bytes = XSettingsWriter().string("Net/ThemeName", "x").bytes();
             bytes[bytes.size() - 5] = 0xff;  // highest byte of the length
             return bytes;
         }()},
        {"string unpadded at the end",
         [] {
             auto bytes = XSettingsWriter().string("Net/ThemeName", "abc").bytes();
             // "abc" is three bytes padded to four; dropping the last byte leaves the value
             // unpadded, which must count as broken.
             bytes.pop_back();
             return bytes;
         }()},
        {"good setting, then a broken one",
         [] {
             auto bytes = XSettingsWriter().integer("Xft/DPI", 196608).colour("Gtk/Colour").bytes();
             // Cutting four bytes leaves the Xft/DPI setting whole and the colour short, so a good
             // value read before the fault must still not be reported.
             bytes.resize(bytes.size() - 4);
             return bytes;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scaleFromXSettings(c.property), XSettingsScale{});
    }
    // The unbroken list must read, so the empty results above come from the breakage and not from
    // the list itself.
    EXPECT_EQ(scaleFromXSettings(good).xftDpi, 196608) << "the cases above must break a readable list";
}

// The scale is the dpi over 96, rounded to the nearest quarter and held to 1 to 4. For example,
// 110 / 96 × 4 ≈ 4.58 rounds to 5 quarters, giving 1.25; 107 gives ≈ 4.46, rounding to 4, giving
// 1.0; and 108 gives exactly 4.5, which rounds up. A factor multiplies the unscaled dpi, so 2 ×
// 120 = 240 gives 2.5, and factor 3 at 192 gives 6, held to 4.
TEST(Scale, QuartersHeldToOneToFourWithTheSettingsManagerFirst) {
    // none is a settings value that is absent, unlike -1, which one case passes as an unset dpi.
    const std::optional<int32_t> none;
    const struct {
        const char* what;
        std::optional<double> resourceDpi;
        XSettingsScale settings;
        double scale;
    } cases[] = {
        {"nothing set", std::nullopt, {}, 1.0},
        {"resource 96", 96, {}, 1.0},
        {"resource 192", 192, {}, 2.0},
        {"resource 144", 144, {}, 1.5},
        {"resource 168", 168, {}, 1.75},
        {"resource 110 rounds up to a quarter", 110, {}, 1.25},
        {"resource 107 rounds down to 1", 107, {}, 1.0},
        {"resource 108 is half way and rounds up", 108, {}, 1.25},
        {"below 96 held to 1", 72, {}, 1.0},
        {"above 384 held to 4", 600, {}, 4.0},
        {"absurd resource", 1e7, {}, 1.0},
        {"zero resource", 0, {}, 1.0},
        {"settings dpi wins over the resource", 192, {144 * 1024, none, none}, 1.5},
        {"settings factor alone wins over the resource", 144, {none, none, 2}, 2.0},
        {"settings without scale values leave the resource", 144, {}, 1.5},
        {"unset settings dpi (-1) leaves the resource", 144, {-1, none, none}, 1.5},
        {"factor times the unscaled dpi", std::nullopt, {240 * 1024, 120 * 1024, 2}, 2.5},
        {"factor times Xft/DPI without an unscaled one", std::nullopt, {120 * 1024, none, 2}, 2.5},
        {"unscaled dpi without a factor is not used", std::nullopt, {192 * 1024, 96 * 1024, none}, 2.0},
        {"zero factor ignored", std::nullopt, {144 * 1024, none, 0}, 1.5},
        {"absurd factor ignored", std::nullopt, {144 * 1024, none, 1000}, 1.5},
        {"negative settings dpi", 192, {-5 * 1024, none, none}, 2.0},
        {"absurd settings dpi", 192, {INT32_MAX, none, none}, 2.0},
        {"factor 3 at 192 held to 4", std::nullopt, {192 * 1024, none, 3}, 4.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The result is compared exactly, which works because every expected scale is a whole
        // number of quarters.
        EXPECT_EQ(scaleFrom(c.resourceDpi, c.settings), c.scale);
    }
}

}  // namespace
