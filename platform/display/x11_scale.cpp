#include "platform/display/x11_scale.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace display::x11 {

namespace {

constexpr double kBaseDpi = 96.0;
// Beyond these a value is a mistake, not a very dense screen: holding it to
// the largest scale would blow the window up for nothing.
constexpr double kMostDpi = kBaseDpi * 16;
constexpr int32_t kMostFactor = 8;
constexpr double kSmallestScale = 1.0;
constexpr double kLargestScale = 4.0;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<double> plausibleDpi(double dpi) {
    if (!std::isfinite(dpi) || dpi <= 0 || dpi > kMostDpi) return std::nullopt;
    return dpi;
}

// The value of one "name: value" line when its name is Xft.dpi.
std::optional<std::string_view> xftDpiValue(std::string_view line) {
    line = trimmed(line);
    constexpr std::string_view name = "Xft.dpi";
    if (!line.starts_with(name)) return std::nullopt;
    line = trimmed(line.substr(name.size()));
    if (!line.starts_with(':')) return std::nullopt;
    return trimmed(line.substr(1));
}

// xrdb writes the value as given: a plain decimal such as "96" or "120.5".
// Anything else (a sign, an exponent, a unit) is no resolution.
std::optional<double> parseDecimal(std::string_view text) {
    double value = 0;
    double unit = 1;
    bool point = false;
    bool digits = false;
    for (const char c : text) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        digits = true;
        if (point) {
            unit /= 10;
            value += (c - '0') * unit;
        } else {
            value = value * 10 + (c - '0');
        }
    }
    if (!digits) return std::nullopt;
    return value;
}

// Reads the property front to back; every read checks what is left first,
// so a length near the limits of its type cannot reach past the end.
class Reader {
public:
    Reader(std::span<const uint8_t> bytes, bool mostSignificantFirst)
        : m_bytes(bytes), m_mostSignificantFirst(mostSignificantFirst) {}

    bool skip(size_t count) {
        if (count > m_bytes.size() - m_at) return false;
        m_at += count;
        return true;
    }
    // Lengths in the format are padded to whole 32-bit units.
    bool skipPadded(size_t count) { return skip(count) && skip((4 - count % 4) % 4); }
    std::optional<uint32_t> card(size_t width) {
        if (width > m_bytes.size() - m_at) return std::nullopt;
        uint32_t value = 0;
        for (size_t i = 0; i < width; ++i) {
            const uint32_t byte = m_bytes[m_at + (m_mostSignificantFirst ? i : width - 1 - i)];
            value = value << 8 | byte;
        }
        m_at += width;
        return value;
    }
    std::optional<std::string_view> text(size_t length) {
        if (length > m_bytes.size() - m_at) return std::nullopt;
        std::string_view read(reinterpret_cast<const char*>(m_bytes.data() + m_at), length);
        return skipPadded(length) ? std::optional(read) : std::nullopt;
    }

private:
    std::span<const uint8_t> m_bytes;
    bool m_mostSignificantFirst;
    size_t m_at = 0;
};

enum SettingType : uint8_t { kInteger = 0, kString = 1, kColour = 2 };

// One setting: type, name, serial of its last change, value. Integers of
// the names asked for land in `found`; all else is stepped over.
bool readSetting(Reader& reader, XSettingsScale& found) {
    const auto type = reader.card(1);
    if (!type || !reader.skip(1)) return false;
    const auto nameLength = reader.card(2);
    if (!nameLength) return false;
    const auto name = reader.text(*nameLength);
    if (!name || !reader.skip(4)) return false;
    switch (*type) {
        case kInteger: {
            const auto value = reader.card(4);
            if (!value) return false;
            const auto signedValue = static_cast<int32_t>(*value);
            if (*name == "Xft/DPI") found.xftDpi = signedValue;
            if (*name == "Gdk/UnscaledDPI") found.unscaledDpi = signedValue;
            if (*name == "Gdk/WindowScalingFactor") found.windowScalingFactor = signedValue;
            return true;
        }
        case kString: {
            const auto length = reader.card(4);
            return length && reader.skipPadded(*length);
        }
        case kColour:
            return reader.skip(8);
        default:
            return false;
    }
}

// A resolution in 1024ths of a dpi; -1 is how managers say "none".
std::optional<double> settingsDpi(std::optional<int32_t> value) {
    if (!value) return std::nullopt;
    return plausibleDpi(*value / 1024.0);
}

}  // namespace

std::optional<double> dpiFromResources(std::string_view resources) {
    std::optional<double> dpi;
    while (!resources.empty()) {
        const size_t end = std::min(resources.find('\n'), resources.size());
        // As with every resource, a later line overrides an earlier one.
        if (const auto value = xftDpiValue(resources.substr(0, end))) {
            const auto number = parseDecimal(*value);
            dpi = number ? plausibleDpi(*number) : std::nullopt;
        }
        resources.remove_prefix(std::min(end + 1, resources.size()));
    }
    return dpi;
}

XSettingsScale scaleFromXSettings(std::span<const uint8_t> property) {
    if (property.empty() || property[0] > 1) return {};
    Reader reader(property, property[0] == 1);
    XSettingsScale found;
    const bool headerRead = reader.skip(4) && reader.card(4);
    const auto count = headerRead ? reader.card(4) : std::nullopt;
    if (!count) return {};
    for (uint32_t i = 0; i < *count; ++i)
        if (!readSetting(reader, found)) return {};
    return found;
}

double scaleFrom(std::optional<double> resourceDpi, const XSettingsScale& settings) {
    std::optional<int32_t> factor = settings.windowScalingFactor;
    if (factor && (*factor < 1 || *factor > kMostFactor)) factor.reset();
    std::optional<double> dpi = factor ? settingsDpi(settings.unscaledDpi) : std::nullopt;
    if (!dpi) dpi = settingsDpi(settings.xftDpi);
    // A manager that speaks about the scale at all is the desktop's word,
    // even when it names only the factor.
    if (!dpi && !factor) dpi = resourceDpi ? plausibleDpi(*resourceDpi) : std::nullopt;
    const double raw = dpi.value_or(kBaseDpi) / kBaseDpi * factor.value_or(1);
    const double quarters = std::floor(raw * 4 + 0.5) / 4;
    return std::clamp(quarters, kSmallestScale, kLargestScale);
}

}  // namespace display::x11
