// The one rule that maps the program's logical pixels (96-dpi units) to the
// screen's pixels and back. Edges are mapped, never widths: a rectangle's
// screen width is the distance between its mapped edges, so neighbours that
// share an edge in logical pixels share it on the screen too, without a gap
// or an overlap. Scales come in quarter steps, so the mapping is exact
// integer arithmetic and the same on every machine.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/display/display.h"

namespace gdi {

class Scale {
public:
    static constexpr int kMinQuarters = 4;
    static constexpr int kMaxQuarters = 16;

    constexpr Scale() = default;
    // The nearest quarter step, held to 1..4; anything that is not a number
    // is 1.
    static Scale fromFactor(double factor) {
        if (!(factor >= 1.0)) return Scale();
        const double quarters = std::min(std::round(factor * 4.0), static_cast<double>(kMaxQuarters));
        return Scale(static_cast<int>(quarters));
    }

    constexpr int quarters() const { return m_quarters; }
    constexpr double factor() const { return m_quarters / 4.0; }
    constexpr bool identity() const { return m_quarters == kMinQuarters; }

    // The screen edge of a logical edge: floor(x * scale + 0.5).
    constexpr int toScreen(int logical) const { return floorDiv(logical * m_quarters + 2, 4); }
    // The logical pixel whose screen span [toScreen(x), toScreen(x + 1))
    // holds the screen pixel; for an edge, the last logical edge at or before
    // it. toLogical(toScreen(x)) == x for every x.
    constexpr int toLogical(int screen) const { return floorDiv(4 * screen + 1, m_quarters); }
    // A line one logical pixel wide: whole screen pixels only, so that every
    // line of a bevel has the same width.
    constexpr int lineWidth() const { return std::max(1, m_quarters / 4); }

    display::Rect toScreen(const display::Rect& r) const {
        return {toScreen(r.left), toScreen(r.top), toScreen(r.right), toScreen(r.bottom)};
    }
    // The smallest logical rectangle that covers the screen rectangle.
    display::Rect coverInLogical(const display::Rect& r) const {
        return {toLogical(r.left), toLogical(r.top), toLogical(r.right - 1) + 1, toLogical(r.bottom - 1) + 1};
    }

    constexpr bool operator==(const Scale&) const = default;

private:
    constexpr explicit Scale(int quarters) : m_quarters(std::max(quarters, kMinQuarters)) {}
    static constexpr int floorDiv(int a, int b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

    int m_quarters = kMinQuarters;
};

}  // namespace gdi
