// An offscreen bitmap with a device context over it, for tests that draw and
// then read the pixels back.
#pragma once

#include <algorithm>
#include <memory>
#include <ostream>

#include "platform/display/display.h"
#include "platform/gdi/gdi.h"

inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

// The smallest rectangle within `within` around every pixel for which
// `marked(x, y)` holds, or an empty one when it holds for none.
template <class Marked>
RECT boundsWhere(RECT within, Marked marked) {
    RECT bounds{within.right, within.bottom, within.left, within.top};
    for (int y = within.top; y < within.bottom; ++y)
        for (int x = within.left; x < within.right; ++x)
            if (marked(x, y)) {
                bounds.left = std::min<LONG>(bounds.left, x);
                bounds.top = std::min<LONG>(bounds.top, y);
                bounds.right = std::max<LONG>(bounds.right, x + 1);
                bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
            }
    if (bounds.right <= bounds.left) return RECT{0, 0, 0, 0};
    return bounds;
}

class Canvas {
public:
    Canvas(int width, int height, COLORREF background = RGB(255, 255, 255))
        : m_background(background), m_bitmap(std::make_unique<display::Bitmap>()) {
        m_bitmap->resize(width, height);
        std::fill(m_bitmap->pixels.begin(), m_bitmap->pixels.end(), gdi::toPixel(background));
        m_dc = gdi::makeDeviceContext(*m_bitmap, 0, 0, display::Rect{0, 0, width, height});
    }

    HDC dc() const { return gdi::toHandle(m_dc.get()); }
    gdi::DeviceContext& context() { return *m_dc; }
    display::Bitmap& bitmap() { return *m_bitmap; }
    int width() const { return m_bitmap->width; }
    int height() const { return m_bitmap->height; }

    COLORREF at(int x, int y) const { return gdi::fromPixel(m_bitmap->at(x, y)); }
    bool touched(int x, int y) const { return at(x, y) != m_background; }

    // How many pixels of the rectangle have the colour.
    int count(RECT rect, COLORREF color) const {
        int n = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) n += at(x, y) == color;
        return n;
    }
    int count(COLORREF color) const { return count(RECT{0, 0, width(), height()}, color); }

    // The smallest rectangle around every pixel that differs from the
    // background, or an empty one when nothing was drawn.
    RECT touchedBounds() const { return touchedBounds(RECT{0, 0, width(), height()}); }
    RECT touchedBounds(RECT within) const {
        return boundsWhere(within, [this](int x, int y) { return touched(x, y); });
    }

private:
    COLORREF m_background;
    // On the heap so that the device context's pointer to it survives a move.
    std::unique_ptr<display::Bitmap> m_bitmap;
    std::unique_ptr<gdi::DeviceContext> m_dc;
};

// A canvas with the program's stock font selected and black text drawn over
// the background as it is.
inline Canvas textCanvas(int width, int height) {
    Canvas canvas(width, height);
    SelectObject(canvas.dc(), GetStockObject(ANSI_VAR_FONT));
    SetTextColor(canvas.dc(), RGB(0, 0, 0));
    SetBkMode(canvas.dc(), TRANSPARENT);
    return canvas;
}
