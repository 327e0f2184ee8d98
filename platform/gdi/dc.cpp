/*
 * Draws the classic GDI calls into a display::Bitmap. Handles are GdiObject pointers, converted
 * with toHandle and fromHandle. Stock objects sit in one static array, and created brushes and
 * pens are owned through membership in a static set, which is how `isKnown` and `DeleteObject`
 * tell them apart. A DeviceContext holds the target bitmap, its current state (origin, scale,
 * clip, selected objects, pen position, text colours) and a stack of saved states. Drawing maps
 * logical coordinates to bitmap pixels with toBitmap, then ends in `fillBitmap`, `putPixel` or
 * `invertBitmap`, all of which stay within the state's clip.
 */
#include <algorithm>
#include <array>
#include <cstdlib>
#include <unordered_set>
#include <utility>

#include "platform/gdi/gdi.h"

namespace gdi {
namespace {

// Every object built here is marked stock. `null` makes a brush or pen draw nothing, and `fontId`
// records which stock font a font entry stands for.
GdiObject makeStock(ObjectKind kind, COLORREF color, bool null = false, int fontId = 0) {
    GdiObject object;
    object.kind = kind;
    object.stock = true;
    object.color = color;
    object.null = null;
    object.fontId = fontId;
    return object;
}

// Indexed by the stock object number.
std::array<GdiObject, DEFAULT_GUI_FONT + 1>& stockObjects() {
    // Built once, on the first call. Slots that are not assigned below stay value-initialised.
    static std::array<GdiObject, DEFAULT_GUI_FONT + 1> objects = [] {
        std::array<GdiObject, DEFAULT_GUI_FONT + 1> o{};
        o[WHITE_BRUSH] = makeStock(ObjectKind::Brush, RGB(255, 255, 255));
        o[LTGRAY_BRUSH] = makeStock(ObjectKind::Brush, RGB(192, 192, 192));
        o[GRAY_BRUSH] = makeStock(ObjectKind::Brush, RGB(128, 128, 128));
        o[DKGRAY_BRUSH] = makeStock(ObjectKind::Brush, RGB(64, 64, 64));
        o[BLACK_BRUSH] = makeStock(ObjectKind::Brush, RGB(0, 0, 0));
        o[NULL_BRUSH] = makeStock(ObjectKind::Brush, 0, true);
        o[WHITE_PEN] = makeStock(ObjectKind::Pen, RGB(255, 255, 255));
        o[BLACK_PEN] = makeStock(ObjectKind::Pen, RGB(0, 0, 0));
        o[NULL_PEN] = makeStock(ObjectKind::Pen, 0, true);
        for (int font : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT,
                         SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT})
            o[font] = makeStock(ObjectKind::Font, 0, false, font);
        // 9 and 15 are not stock objects; they stay kind Brush with null set
        // so that selecting them draws nothing.
        o[9] = makeStock(ObjectKind::Brush, 0, true);
        o[15] = makeStock(ObjectKind::Brush, 0, true);
        return o;
    }();
    return objects;
}

// Objects the program created; DeleteObject only frees what is listed here.
std::unordered_set<GdiObject*>& createdObjects() {
    // The set owns its members through raw pointers. An object is freed only by `DeleteObject`,
    // which removes it from the set first.
    static std::unordered_set<GdiObject*> objects;
    return objects;
}

// A pointer-range test against the stock array. Brushes from `GetSysColorBrush` live elsewhere, so
// this is false for them.
bool isStock(HGDIOBJ handle) {
    auto& stock = stockObjects();
    auto* object = fromHandle(handle);
    return object >= stock.data() && object < stock.data() + stock.size();
}

// Null and handles that came from neither the stock array nor the created set are rejected. This
// is how `SelectObject` and `FillRect` refuse foreign pointers.
bool isKnown(HGDIOBJ handle) {
    return handle && (isStock(handle) || createdObjects().count(fromHandle(handle)));
}

// A one-pixel outline just inside the rectangle.
void outline(DeviceContext& dc, const RECT& rect, COLORREF color) {
    // `bevelRing` shrinks its argument, so a local copy is passed. At a scale the outline is one
    // logical line wide.
    display::Rect area = toBitmap(dc.state, rect);
    bevelRing(dc, area, color, color);
}

// XOR with 0x00FFFFFF flips the colour and keeps the top byte. Inverting the same pixel twice
// restores it, so drawing a focus rectangle again removes it. The clip was already limited to the
// target bounds, so the index stays inside the bitmap.
void invertBitmap(DeviceContext& dc, const display::Rect& area) {
    const display::Rect visible = display::intersect(area, dc.state.clip);
    auto& bitmap = *dc.target;
    for (int y = visible.top; y < visible.bottom; ++y)
        for (int x = visible.left; x < visible.right; ++x)
            bitmap.pixels[static_cast<size_t>(y) * bitmap.width + x] ^= 0x00FFFFFF;
}

// A solid line along a row or column at a scale: as long as the mapped
// logical line, as wide as a logical line is drawn, the last pixel left out.
void straightLine(DeviceContext& dc, POINT from, POINT to, COLORREF color) {
    const auto& s = dc.state;
    const int w = s.scale.lineWidth();
    if (from.y == to.y) {
        const int y = toBitmapY(s, from.y);
        // Both ends are widened so that the end point is left out whichever way the line runs.
        // From x 2 to 5 covers columns 2 to 5 exclusive, which is 2, 3 and 4. From x 5 to 2 covers
        // 3 to 6 exclusive, which is 3, 4 and 5, so the left-out pixel is 2.
        const int a = toBitmapX(s, std::min(from.x, to.x + 1)), b = toBitmapX(s, std::max(from.x + 1, to.x));
        fillBitmap(dc, {a, y, b, y + w}, color);
    } else {
        const int x = toBitmapX(s, from.x);
        const int a = toBitmapY(s, std::min(from.y, to.y + 1)), b = toBitmapY(s, std::max(from.y + 1, to.y));
        fillBitmap(dc, {x, a, x + w, b}, color);
    }
}

// Ownership passes to `createdObjects`, and the returned pointer becomes the handle.
GdiObject* newObject(GdiObject object) {
    auto owned = std::make_unique<GdiObject>(object);
    GdiObject* raw = owned.release();
    createdObjects().insert(raw);
    return raw;
}

}  // namespace

// The clip is cut to the target's bounds here. Every later clip only narrows it, so drawing code
// can index the bitmap without its own bounds check. A new context starts with the white brush,
// the black pen and the system font, as in the classic defaults.
std::unique_ptr<DeviceContext> makeDeviceContext(display::Bitmap& target, int originX, int originY,
                                                 display::Rect clip, Scale scale) {
    auto dc = std::make_unique<DeviceContext>();
    dc->target = &target;
    dc->state.originX = originX;
    dc->state.originY = originY;
    dc->state.scale = scale;
    dc->state.clip = display::intersect(clip, target.bounds());
    dc->state.brush = &stockObjects()[WHITE_BRUSH];
    dc->state.pen = &stockObjects()[BLACK_PEN];
    dc->state.font = &stockObjects()[SYSTEM_FONT];
    return dc;
}

void fillSolid(DeviceContext& dc, const RECT& rect, COLORREF color) {
    fillBitmap(dc, toBitmap(dc.state, rect), color);
}

namespace {

// Fills in blocks of 16 pixels, which the compiler writes with vector
// stores; a plain loop of unknown length it writes one pixel at a time, and
// a first frame fills every pixel about two and a half times.
void fillRow(uint32_t* row, size_t count, uint32_t pixel) {
    // The inner loop has a fixed trip count of 16 pixels. The second loop writes the remaining 0
    // to 15.
    constexpr size_t kBlock = 16;
    size_t i = 0;
    for (; i + kBlock <= count; i += kBlock)
        for (size_t j = 0; j < kBlock; ++j) row[i + j] = pixel;
    for (; i < count; ++i) row[i] = pixel;
}

}  // namespace

void fillBitmap(DeviceContext& dc, const display::Rect& bitmapArea, COLORREF color) {
    // Every fill is cut to the clip. A fill with nothing left after clipping returns before any
    // colour conversion.
    const display::Rect area = display::intersect(bitmapArea, dc.state.clip);
    if (area.empty()) return;
    const uint32_t pixel = toPixel(color);
    auto& bitmap = *dc.target;
    for (int y = area.top; y < area.bottom; ++y) {
        // The row offset is computed in ptrdiff_t, so a large bitmap's y times width does not
        // overflow int.
        uint32_t* row = bitmap.pixels.data() + static_cast<ptrdiff_t>(y) * bitmap.width;
        fillRow(row + area.left, static_cast<size_t>(area.right - area.left), pixel);
    }
}

void putPixel(DeviceContext& dc, int x, int y, COLORREF color) {
    const auto& s = dc.state;
    // Without a scale, one logical pixel is one bitmap pixel, and only the origin is added. With a
    // scale, the pixel goes through `fillSolid` so that it covers its whole mapped square.
    if (s.scale.identity()) {
        x += s.originX;
        y += s.originY;
        if (!s.clip.contains(x, y)) return;
        dc.target->pixels[static_cast<size_t>(y) * dc.target->width + x] = toPixel(color);
        return;
    }
    fillSolid(dc, RECT{x, y, x + 1, y + 1}, color);
}

// Bands are drawn top, left, bottom, right. The later bands overwrite the shared corners, so the
// top-right and bottom-left corners take the bottom-right colour. `inner` gives only the band
// widths; nothing inside it is touched.
void bevelBand(DeviceContext& dc, const display::Rect& outer, const display::Rect& inner, COLORREF topLeft,
               COLORREF bottomRight, UINT sides) {
    const display::Rect& o = outer;
    if (sides & BF_TOP) fillBitmap(dc, {o.left, o.top, o.right, inner.top}, topLeft);
    if (sides & BF_LEFT) fillBitmap(dc, {o.left, o.top, inner.left, o.bottom}, topLeft);
    if (sides & BF_BOTTOM) fillBitmap(dc, {o.left, inner.bottom, o.right, o.bottom}, bottomRight);
    if (sides & BF_RIGHT) fillBitmap(dc, {inner.right, o.top, o.right, o.bottom}, bottomRight);
}

// Only the sides selected in `sides` move in, each by one logical line width. `area` is left at
// the inner rectangle, so repeated calls draw rings nested inside each other.
void bevelRing(DeviceContext& dc, display::Rect& area, COLORREF topLeft, COLORREF bottomRight, UINT sides) {
    const int w = dc.state.scale.lineWidth();
    display::Rect inner = area;
    if (sides & BF_LEFT) inner.left += w;
    if (sides & BF_TOP) inner.top += w;
    if (sides & BF_RIGHT) inner.right -= w;
    if (sides & BF_BOTTOM) inner.bottom -= w;
    bevelBand(dc, area, inner, topLeft, bottomRight, sides);
    area = inner;
}

// Any index not listed, including out-of-range ones, falls through to button-face grey.
COLORREF systemColor(int index) {
    switch (index) {
        case COLOR_WINDOW:
        case COLOR_BTNHIGHLIGHT:
        case COLOR_HIGHLIGHTTEXT:
            return RGB(255, 255, 255);
        case COLOR_HIGHLIGHT:
            return RGB(0, 0, 128);
        case COLOR_BTNSHADOW:
        case COLOR_GRAYTEXT:
            return RGB(128, 128, 128);
        case COLOR_3DDKSHADOW:
        case COLOR_WINDOWTEXT:
        case COLOR_BTNTEXT:
            return RGB(0, 0, 0);
        case COLOR_3DLIGHT:
        case COLOR_BTNFACE:
        case COLOR_SCROLLBAR:
        default:
            return RGB(192, 192, 192);
    }
}

}  // namespace gdi

using gdi::DeviceContext;
using gdi::GdiObject;

// Valid numbers run from 0 to DEFAULT_GUI_FONT. The unassigned slots are returned too, as whatever
// `stockObjects` left in them.
HGDIOBJ GetStockObject(int object) {
    if (object < 0 || object > DEFAULT_GUI_FONT) return nullptr;
    return gdi::toHandle(&gdi::stockObjects()[object]);
}

// The object's kind chooses the slot: brush, pen, and anything else goes to the font slot. The
// previous object is returned so the caller can select it back. An unknown handle returns null and
// changes nothing.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    if (!handle || !gdi::isKnown(object)) return nullptr;
    auto& s = gdi::fromHandle(handle)->state;
    GdiObject* chosen = gdi::fromHandle(object);
    GdiObject** slot = chosen->kind == gdi::ObjectKind::Brush ? &s.brush
                       : chosen->kind == gdi::ObjectKind::Pen ? &s.pen
                                                              : &s.font;
    GdiObject* previous = *slot;
    *slot = chosen;
    return gdi::toHandle(previous);
}

// Returns TRUE for stock objects without freeing them, and FALSE for handles that are neither
// stock nor created. The unique_ptr frees the object after it has been erased from the set.
BOOL DeleteObject(HGDIOBJ object) {
    if (!object) return FALSE;
    if (gdi::isStock(object)) return TRUE;  // stock objects are shared and never deleted
    auto& created = gdi::createdObjects();
    auto found = created.find(gdi::fromHandle(object));
    if (found == created.end()) return FALSE;
    std::unique_ptr<GdiObject> owned(*found);
    created.erase(found);
    return TRUE;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    GdiObject object;
    object.kind = gdi::ObjectKind::Brush;
    object.color = color;
    return gdi::toHandle(gdi::newObject(object));
}

// The width argument is ignored; every pen draws one logical line wide. A PS_NULL pen is marked
// `null`, so `LineTo` and `Rectangle` skip its outline.
HPEN CreatePen(int style, int, COLORREF color) {
    GdiObject object;
    object.kind = gdi::ObjectKind::Pen;
    object.color = color;
    object.penStyle = style;
    object.null = style == PS_NULL;
    return gdi::toHandle(gdi::newObject(object));
}

HBRUSH GetSysColorBrush(int index) {
    // One brush for each colour index up to COLOR_3DLIGHT, built once.
    static std::array<GdiObject, COLOR_3DLIGHT + 1> brushes = [] {
        std::array<GdiObject, COLOR_3DLIGHT + 1> b{};
        for (int i = 0; i <= COLOR_3DLIGHT; ++i)
            b[i] = gdi::makeStock(gdi::ObjectKind::Brush, gdi::systemColor(i));
        return b;
    }();
    // The range check comes before the registration below. That registration therefore runs once,
    // on the first call with a valid index.
    if (index < 0 || index > COLOR_3DLIGHT) return nullptr;
    // Registered as created objects so that SelectObject accepts them, never freed.
    static bool registered = [] {
        for (auto& b : brushes) gdi::createdObjects().insert(&b);
        return true;
    }();
    (void)registered;
    return gdi::toHandle(&brushes[index]);
}

DWORD GetSysColor(int index) {
    return gdi::systemColor(index);
}

// A null brush still counts as success but draws nothing.
int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
    if (!handle || !rect || !gdi::isKnown(brush)) return 0;
    GdiObject* object = gdi::fromHandle(brush);
    if (!object->null) gdi::fillSolid(*gdi::fromHandle(handle), *rect, object->color);
    return 1;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
    if (!handle || !rect || !gdi::isKnown(brush)) return 0;
    // Draws one logical line wide in the brush's colour.
    gdi::outline(*gdi::fromHandle(handle), *rect, gdi::fromHandle(brush)->color);
    return 1;
}

// The classic rule: the outline is drawn with the pen inside the rectangle,
// the fill covers the inside, and neither touches the right and bottom
// coordinates, which are exclusive.
BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
    // For example, (0, 0, 4, 3) with a pen outlines columns 0 to 3 and rows 0 to 2 and fills only
    // column 1 to 2 of row 1. With a null pen, the fill is {0, 0, 3, 2}.
    if (!handle) return FALSE;
    auto& dc = *gdi::fromHandle(handle);
    // Reversed corners are swapped first, so the same rules apply whichever way the rectangle was
    // given.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    const GdiObject* pen = dc.state.pen;
    const GdiObject* brush = dc.state.brush;
    const bool outlined = pen && !pen->null;
    if (brush && !brush->null) {
        RECT inside = outlined ? RECT{left + 1, top + 1, right - 1, bottom - 1}
                               : RECT{left, top, right - 1, bottom - 1};
        gdi::fillSolid(dc, inside, brush->color);
    }
    if (outlined) gdi::outline(dc, RECT{left, top, right, bottom}, pen->color);
    return TRUE;
}

// Only moves the current position. `LineTo` draws from here and then moves it on.
BOOL MoveToEx(HDC handle, int x, int y, POINT* previous) {
    if (!handle) return FALSE;
    auto& s = gdi::fromHandle(handle)->state;
    if (previous) *previous = s.position;
    s.position = {x, y};
    return TRUE;
}

// Lines leave out their last pixel, as the classic LineTo does.
BOOL LineTo(HDC handle, int x, int y) {
    if (!handle) return FALSE;
    auto& dc = *gdi::fromHandle(handle);
    // The position moves to the end even when the pen is null and nothing is drawn.
    POINT from = dc.state.position;
    dc.state.position = {x, y};
    const GdiObject* pen = dc.state.pen;
    if (!pen || pen->null) return TRUE;
    // True only for a horizontal or vertical line. A zero-length line has both coordinates equal,
    // is not straight, and the loop below plots nothing for it.
    const bool straight = (from.x == x) != (from.y == y);
    // Solid straight lines at a scale use `straightLine`, so they are one logical line wide.
    // Dotted and diagonal lines are plotted point by point, each through `putPixel`'s scaled
    // square.
    if (!dc.state.scale.identity() && pen->penStyle != PS_DOT && straight) {
        gdi::straightLine(dc, from, POINT{x, y}, pen->color);
        return TRUE;
    }
    // Bresenham's line stepping. The loop ends as soon as the end point is reached, before
    // plotting it, which leaves out the last pixel. `step` counts the points visited, so a dotted
    // pen plots every other one, starting with the first.
    int dx = std::abs(x - from.x), dy = -std::abs(y - from.y);
    int sx = from.x < x ? 1 : -1, sy = from.y < y ? 1 : -1;
    int err = dx + dy;
    int px = from.x, py = from.y;
    int step = 0;
    while (px != x || py != y) {
        if (pen->penStyle != PS_DOT || step % 2 == 0) gdi::putPixel(dc, px, py, pen->color);
        ++step;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            px += sx;
        }
        if (e2 <= dx) {
            err += dx;
            py += sy;
        }
    }
    return TRUE;
}

// Returns the colour that was asked for, even when the pixel fell outside the clip and nothing was
// drawn.
COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
    if (!handle) return static_cast<COLORREF>(-1);
    gdi::putPixel(*gdi::fromHandle(handle), x, y, color);
    return color;
}

COLORREF GetPixel(HDC handle, int x, int y) {
    if (!handle) return static_cast<COLORREF>(-1);
    auto& dc = *gdi::fromHandle(handle);
    // Maps the point the way drawing does, origin first and then scale. It checks against the
    // bitmap's bounds, not the clip, and returns -1 outside them.
    x += dc.state.originX;
    y += dc.state.originY;
    x = dc.state.scale.toScreen(x);
    y = dc.state.scale.toScreen(y);
    if (x < 0 || y < 0 || x >= dc.target->width || y >= dc.target->height) return static_cast<COLORREF>(-1);
    return gdi::fromPixel(dc.target->at(x, y));
}

// Two-pixel classic bevels: the outer ring uses light grey/white against
// black/dark grey, the inner ring white/grey, as the 3-D look has them. At a
// scale every ring is a logical line wide and the last one reaches the mapped
// inner edge, so that what is drawn inside meets the bevel without a gap.
BOOL DrawEdge(HDC handle, RECT* rect, UINT edge, UINT flags) {
    if (!handle || !rect) return FALSE;
    auto& dc = *gdi::fromHandle(handle);
    RECT r = *rect;
    const COLORREF white = gdi::systemColor(COLOR_BTNHIGHLIGHT), light = gdi::systemColor(COLOR_3DLIGHT),
                   shadow = gdi::systemColor(COLOR_BTNSHADOW), dark = gdi::systemColor(COLOR_3DDKSHADOW);
    std::array<std::pair<COLORREF, COLORREF>, 2> rings;
    int count = 0;
    // Raised takes precedence over sunken, separately for the outer and the inner ring.
    // EDGE_RAISED sets both raised bits and gives two rings; a single BDR bit gives one.
    if (edge & BDR_RAISEDOUTER)
        rings[count++] = {light, dark};
    else if (edge & BDR_SUNKENOUTER)
        rings[count++] = {shadow, white};
    if (edge & BDR_RAISEDINNER)
        rings[count++] = {white, shadow};
    else if (edge & BDR_SUNKENINNER)
        rings[count++] = {dark, light};
    const UINT sides = flags & BF_RECT;
    display::Rect area = gdi::toBitmap(dc.state, r);
    // `r` shrinks by one logical unit per ring on each selected side, and with BF_ADJUST it is
    // handed back. For two rings, each selected side moves in by 2. Every ring but the last is
    // drawn at line width from `area`. The last is drawn as a band out to the mapped `r`, which
    // closes any rounding gap.
    for (int i = 0; i < count; ++i) {
        if (sides & BF_LEFT) ++r.left;
        if (sides & BF_TOP) ++r.top;
        if (sides & BF_RIGHT) --r.right;
        if (sides & BF_BOTTOM) --r.bottom;
        if (i + 1 < count)
            gdi::bevelRing(dc, area, rings[i].first, rings[i].second, sides);
        else
            gdi::bevelBand(dc, area, gdi::toBitmap(dc.state, r), rings[i].first, rings[i].second, sides);
    }
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
}

// The dotted focus rectangle: every other pixel, inverted; at a scale the
// dots are squares a logical line wide, with gaps as wide.
BOOL DrawFocusRect(HDC handle, const RECT* rect) {
    if (!handle || !rect) return FALSE;
    auto& dc = *gdi::fromHandle(handle);
    // Dots and gaps are each w bitmap pixels long along the edge.
    const int w = dc.state.scale.lineWidth();
    const display::Rect a = gdi::toBitmap(dc.state, *rect);
    // `lowRow` and `rightColumn` never fall below one dot width from the top or left. Pixels
    // inverted twice would cancel, so in a rectangle narrower than two dots the edges do not
    // overlap.
    const int lowRow = std::max(a.bottom - w, a.top + w), rightColumn = std::max(a.right - w, a.left + w);
    for (int x = a.left; x < a.right; x += 2 * w) {
        const int end = std::min(x + w, a.right);
        gdi::invertBitmap(dc, {x, a.top, end, std::min(a.top + w, a.bottom)});
        gdi::invertBitmap(dc, {x, lowRow, end, a.bottom});
    }
    // The side columns start two dots down, because the top row's dots already cover the corners.
    for (int y = a.top + 2 * w; y < lowRow; y += 2 * w) {
        const int end = std::min(y + w, lowRow);
        gdi::invertBitmap(dc, {a.left, y, std::min(a.left + w, a.right), end});
        gdi::invertBitmap(dc, {rightColumn, y, a.right, end});
    }
    return TRUE;
}

// Returns the previous colour so the caller can restore it. This and the two setters below return
// 0 for a null handle.
COLORREF SetTextColor(HDC handle, COLORREF color) {
    if (!handle) return 0;
    auto& s = gdi::fromHandle(handle)->state;
    return std::exchange(s.textColor, color);
}

COLORREF SetBkColor(HDC handle, COLORREF color) {
    if (!handle) return 0;
    auto& s = gdi::fromHandle(handle)->state;
    return std::exchange(s.bkColor, color);
}

int SetBkMode(HDC handle, int mode) {
    if (!handle) return 0;
    auto& s = gdi::fromHandle(handle)->state;
    return std::exchange(s.bkMode, mode);
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
    if (!handle) return 0;
    auto& s = gdi::fromHandle(handle)->state;
    // Can only narrow the clip. The return values 1 and 2 are the classic NULLREGION and
    // SIMPLEREGION.
    s.clip = display::intersect(s.clip, gdi::toBitmap(s, RECT{left, top, right, bottom}));
    return s.clip.empty() ? 1 : 2;
}

int SaveDC(HDC handle) {
    if (!handle) return 0;
    auto& dc = *gdi::fromHandle(handle);
    // The whole state is copied, so a later `RestoreDC` brings back the clip, the origin, the
    // selected objects and the pen position.
    dc.saved.push_back(dc.state);
    // The result is the new stack depth, so the first save returns 1.
    return static_cast<int>(dc.saved.size());
}

BOOL RestoreDC(HDC handle, int saved) {
    if (!handle) return FALSE;
    auto& dc = *gdi::fromHandle(handle);
    int count = static_cast<int>(dc.saved.size());
    // A positive number names a save counted from 1; a negative one counts back from the latest.
    // With three saves, -1 gives index 2, and 1 gives index 0 and empties the stack. The chosen
    // save and every later one are removed.
    int index = saved < 0 ? count + saved : saved - 1;
    if (index < 0 || index >= count) return FALSE;
    dc.state = dc.saved[index];
    dc.saved.resize(index);
    return TRUE;
}

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
    if (!rect) return FALSE;
    *rect = {left, top, right, bottom};
    return TRUE;
}

// A negative dx or dy shrinks the rectangle.
BOOL InflateRect(RECT* rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT p) {
    // The left and top edges are inside, the right and bottom edges are not.
    return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}

BOOL IsRectEmpty(const RECT* rect) {
    // A null rectangle counts as empty, and so does one whose right or bottom does not exceed its
    // left or top.
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    // An empty overlap is written as all zeros and returns FALSE.
    if (IsRectEmpty(&r)) {
        *out = {0, 0, 0, 0};
        return FALSE;
    }
    *out = r;
    return TRUE;
}

BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) return FALSE;
    // An empty operand is ignored, so the result is the other one unchanged. The return value says
    // whether the result is non-empty.
    if (IsRectEmpty(a)) {
        *out = *b;
    } else if (IsRectEmpty(b)) {
        *out = *a;
    } else {
        *out = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
    }
    return !IsRectEmpty(out);
}
