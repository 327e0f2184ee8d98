// The drawing layer behind HDC and HGDIOBJ: device contexts with an origin
// and a clip rectangle over a 32-bit bitmap, and the brushes, pens and fonts
// that can be selected into them.
#pragma once

#include <memory>
#include <vector>

#include "platform/display/display.h"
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

struct DcState {
    int originX = 0, originY = 0;  // where logical (0, 0) lies in the bitmap
    display::Rect clip;            // in bitmap pixels
    GdiObject* brush = nullptr;
    GdiObject* pen = nullptr;
    GdiObject* font = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    POINT position{0, 0};
};

// A rectangle in the logical coordinates of a device context, in bitmap pixels.
inline display::Rect toBitmap(const DcState& s, const RECT& rect) {
    return {rect.left + s.originX, rect.top + s.originY, rect.right + s.originX, rect.bottom + s.originY};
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
// origin and drawing clipped to the clip rectangle (bitmap pixels), and the
// default objects selected.
std::unique_ptr<DeviceContext> makeDeviceContext(display::Bitmap& target, int originX, int originY,
                                                 display::Rect clip);

// Fills a rectangle in logical coordinates with a colour, clipped.
void fillSolid(DeviceContext& dc, const RECT& rect, COLORREF color);
// Sets one pixel in logical coordinates, clipped.
void putPixel(DeviceContext& dc, int x, int y, COLORREF color);

// Classic system colours (light grey faces, white windows, black text).
COLORREF systemColor(int index);

}  // namespace gdi
