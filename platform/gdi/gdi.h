// The drawing layer behind HDC and HGDIOBJ: device contexts with an origin
// and a clip rectangle over a 32-bit bitmap, and the brushes, pens and fonts
// that can be selected into them.
#pragma once

#include <memory>
#include <vector>

#include "platform/display/display.h"
#include "platform/gdi/scale.h"
#include "platform/winapi.h"

namespace gdi {

enum class ObjectKind { Brush, Pen, Font };

struct GdiObject {
    ObjectKind kind = ObjectKind::Brush;
    bool stock = false;
    bool null = false;  // NULL_BRUSH, NULL_PEN
    COLORREF color = 0;
    int penStyle = PS_SOLID;
    int fontId = 0;  // which of the stock fonts; the text code loads it on first use
};

inline GdiObject* fromHandle(HGDIOBJ handle) {
    return reinterpret_cast<GdiObject*>(handle);
}
inline HGDIOBJ toHandle(GdiObject* object) {
    return reinterpret_cast<HGDIOBJ>(object);
}

// 0x00RRGGBB pixels of the framebuffer from a COLORREF (0x00BBGGRR).
inline uint32_t toPixel(COLORREF c) {
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) |
           GetBValue(c);
}
inline COLORREF fromPixel(uint32_t p) {
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Drawing takes logical coordinates and lands on bitmap pixels at the scale:
// a logical point p of the device context is bitmap pixel
// scale.toScreen(p + origin), so that every window maps its edges by the same
// rule and neighbours meet exactly.
struct DcState {
    int originX = 0, originY = 0;  // where logical (0, 0) lies, in the bitmap's logical pixels
    Scale scale;
    display::Rect clip;  // in bitmap pixels
    GdiObject* brush = nullptr;
    GdiObject* pen = nullptr;
    GdiObject* font = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    POINT position{0, 0};
};

inline int toBitmapX(const DcState& s, int x) {
    return s.scale.toScreen(x + s.originX);
}
inline int toBitmapY(const DcState& s, int y) {
    return s.scale.toScreen(y + s.originY);
}
// A rectangle in the logical coordinates of a device context, in bitmap pixels.
inline display::Rect toBitmap(const DcState& s, const RECT& rect) {
    return {toBitmapX(s, rect.left), toBitmapY(s, rect.top), toBitmapX(s, rect.right),
            toBitmapY(s, rect.bottom)};
}

struct DeviceContext {
    display::Bitmap* target = nullptr;
    DcState state;
    std::vector<DcState> saved;
};

inline DeviceContext* fromHandle(HDC handle) {
    return reinterpret_cast<DeviceContext*>(handle);
}
inline HDC toHandle(DeviceContext* dc) {
    return reinterpret_cast<HDC>(dc);
}

// Makes a device context over a bitmap, with logical (0, 0) at the given
// origin (logical pixels of the bitmap) and drawing clipped to the clip
// rectangle (bitmap pixels), and the default objects selected.
std::unique_ptr<DeviceContext> makeDeviceContext(display::Bitmap& target, int originX, int originY,
                                                 display::Rect clip, Scale scale = Scale());

// Fills a rectangle in logical coordinates with a colour, clipped.
void fillSolid(DeviceContext& dc, const RECT& rect, COLORREF color);
// Fills a rectangle of bitmap pixels with a colour, clipped.
void fillBitmap(DeviceContext& dc, const display::Rect& area, COLORREF color);
// Sets one logical pixel, all the bitmap pixels it covers, clipped.
void putPixel(DeviceContext& dc, int x, int y, COLORREF color);

// One ring of a bevel just inside `area` (bitmap pixels): the top and left
// lines in one colour, then the bottom and right ones over them in the other,
// each as wide as a logical line at the scale. `sides` takes BF_LEFT, BF_TOP,
// BF_RIGHT and BF_BOTTOM; the area shrinks by the lines drawn.
void bevelRing(DeviceContext& dc, display::Rect& area, COLORREF topLeft, COLORREF bottomRight,
               UINT sides = BF_RECT);
// The same with lines as wide as the space between outer and inner.
void bevelBand(DeviceContext& dc, const display::Rect& outer, const display::Rect& inner, COLORREF topLeft,
               COLORREF bottomRight, UINT sides = BF_RECT);

// Classic system colours (light grey faces, white windows, black text).
COLORREF systemColor(int index);

}  // namespace gdi
