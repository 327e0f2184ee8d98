#include "platform/controls/look.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/gdi/gdi.h"

namespace look {
namespace {

COLORREF face() {
    return gdi::systemColor(COLOR_BTNFACE);
}
COLORREF white() {
    return gdi::systemColor(COLOR_BTNHIGHLIGHT);
}
COLORREF light() {
    return gdi::systemColor(COLOR_3DLIGHT);
}
COLORREF shadow() {
    return gdi::systemColor(COLOR_BTNSHADOW);
}
COLORREF dark() {
    return gdi::systemColor(COLOR_3DDKSHADOW);
}
COLORREF window() {
    return gdi::systemColor(COLOR_WINDOW);
}

gdi::DeviceContext& context(HDC dc) {
    return *gdi::fromHandle(dc);
}

const gdi::Scale& scaleOf(HDC dc) {
    return context(dc).state.scale;
}

display::Rect onBitmap(HDC dc, const RECT& rect) {
    return gdi::toBitmap(context(dc).state, rect);
}

void fill(HDC dc, const display::Rect& area, COLORREF color) {
    gdi::fillBitmap(context(dc), area, color);
}

// A rectangle being bevelled: its logical rectangle and the bitmap pixels
// still inside the rings drawn so far. At a fractional scale the rings, a
// logical line wide each, may leave more inside than the logical rectangle
// maps to; the face fills it.
struct Bevel {
    RECT logical;
    display::Rect inside;
};

Bevel bevel(HDC dc, const RECT& rect) {
    return {rect, onBitmap(dc, rect)};
}

void ring(HDC dc, Bevel& b, COLORREF topLeft, COLORREF bottomRight) {
    gdi::bevelRing(context(dc), b.inside, topLeft, bottomRight);
    InflateRect(&b.logical, -1, -1);
}

// Bitmap pixels in a checkerboard, even where x + y is even counted from the
// device context's logical origin, so that the pattern stays in step with the
// control however much of it is drawn again. At a scale the squares are
// screen pixels: the dither stays as fine as the screen's.
void checkerboard(HDC dc, const display::Rect& area, COLORREF even, COLORREF odd) {
    auto& target = context(dc);
    const display::Rect visible = display::intersect(area, target.state.clip);
    const int originX = gdi::toBitmapX(target.state, 0), originY = gdi::toBitmapY(target.state, 0);
    const uint32_t evenPixel = gdi::toPixel(even), oddPixel = gdi::toPixel(odd);
    auto& bitmap = *target.target;
    for (int y = visible.top; y < visible.bottom; ++y) {
        uint32_t* row = bitmap.pixels.data() + static_cast<size_t>(y) * bitmap.width;
        for (int x = visible.left; x < visible.right; ++x)
            row[x] = (x - originX + y - originY) % 2 == 0 ? evenPixel : oddPixel;
    }
}

// The checkerboard of white and face colour that classic controls use for a
// surface that is neither on nor off.
void dither(HDC dc, const display::Rect& area) {
    checkerboard(dc, area, white(), face());
}

// The classic check mark: seven columns, each a vertical run of three pixels,
// falling and then rising. The numbers are the top row of each run, at the
// middle of each column; at a scale the runs follow the same slopes pixel by
// pixel of the screen.
constexpr std::array<int, 7> kCheckMarkTops = {2, 3, 4, 3, 2, 1, 0};
constexpr int kCheckMarkSize = 7;
constexpr int kCheckMarkStroke = 3;

double checkMarkTop(double column) {
    const double at = std::clamp(column - 0.5, 0.0, static_cast<double>(kCheckMarkSize - 1));
    const int left = std::min(static_cast<int>(at), kCheckMarkSize - 2);
    return kCheckMarkTops[left] + (kCheckMarkTops[left + 1] - kCheckMarkTops[left]) * (at - left);
}

void drawCheckMark(HDC dc, const display::Rect& inside, COLORREF color) {
    const double factor = scaleOf(dc).factor();
    const int size = static_cast<int>(std::lround(kCheckMarkSize * factor));
    const int stroke = static_cast<int>(std::lround(kCheckMarkStroke * factor));
    const int left = inside.left + (inside.width() - size) / 2;
    const int top = inside.top + (inside.height() - size) / 2;
    for (int column = 0; column < size; ++column) {
        const int y =
            top + static_cast<int>(std::floor(checkMarkTop((column + 0.5) / factor) * factor + 0.5));
        fill(dc, display::Rect{left + column, y, left + column + 1, y + stroke}, color);
    }
}

// The radio button is three nested discs, given as the half-open span of
// columns each covers on each of its 12 rows: the outer disc, the disc inside
// the outer ring, and the white inside.
struct Span {
    int begin = 0, end = 0;
    bool contains(int x) const { return x >= begin && x < end; }
};
using DiscRows = std::array<Span, kRadioButtonSize>;
constexpr DiscRows kOuterDisc = {{{4, 8},
                                  {2, 10},
                                  {1, 11},
                                  {1, 11},
                                  {0, 12},
                                  {0, 12},
                                  {0, 12},
                                  {0, 12},
                                  {1, 11},
                                  {1, 11},
                                  {2, 10},
                                  {4, 8}}};
constexpr DiscRows kInnerDisc = {
    {{0, 0}, {4, 8}, {2, 10}, {2, 10}, {1, 11}, {1, 11}, {1, 11}, {1, 11}, {2, 10}, {2, 10}, {4, 8}, {0, 0}}};
constexpr DiscRows kInside = {
    {{0, 0}, {0, 0}, {4, 8}, {3, 9}, {2, 10}, {2, 10}, {2, 10}, {2, 10}, {3, 9}, {4, 8}, {0, 0}, {0, 0}}};
// The dot of a chosen radio button: four by four with its corners cut.
constexpr std::array<Span, 4> kDot = {{{5, 7}, {4, 8}, {4, 8}, {5, 7}}};
constexpr int kDotTop = 4;
constexpr int kDotSize = 4;

// What lies at a point of the radio button, from the outside in.
enum class RadioPart { Outside, OuterRing, InnerRing, Inside, Dot };

// Light falls from the top left: pixels above the diagonal from the bottom
// left to the top right take the dark colours, the others the light ones.
COLORREF radioColor(RadioPart part, bool upperLeft, State state) {
    switch (part) {
        case RadioPart::OuterRing:
            return upperLeft ? shadow() : white();
        case RadioPart::InnerRing:
            return upperLeft ? dark() : light();
        case RadioPart::Dot:
            return has(state, State::Disabled) ? shadow() : dark();
        default:
            return has(state, State::Pushed) || has(state, State::Disabled) ? face() : window();
    }
}

// The classic twelve pixels, as the tables give them.
RadioPart radioPartAtOne(int x, int y, State state) {
    if (!kOuterDisc[y].contains(x)) return RadioPart::Outside;
    if (!kInnerDisc[y].contains(x)) return RadioPart::OuterRing;
    if (!kInside[y].contains(x)) return RadioPart::InnerRing;
    if (has(state, State::Checked) && y >= kDotTop && y < kDotTop + kDotSize && kDot[y - kDotTop].contains(x))
        return RadioPart::Dot;
    return RadioPart::Inside;
}

// At a scale the discs are round at the screen's resolution, each ring a
// logical line wide.
RadioPart radioPartAtScale(int x, int y, int diameter, int lineWidth, double factor, State state) {
    const double radius = diameter / 2.0;
    const double distance = std::hypot(x + 0.5 - radius, y + 0.5 - radius);
    if (distance > radius - 0.25) return RadioPart::Outside;
    if (distance > radius - 0.25 - lineWidth) return RadioPart::OuterRing;
    if (distance > radius - 0.25 - 2 * lineWidth) return RadioPart::InnerRing;
    if (has(state, State::Checked) && distance < kDotSize / 2.0 * factor) return RadioPart::Dot;
    return RadioPart::Inside;
}

// A triangle pointing in the given direction, its point one pixel wide and
// its base 2 * depth - 1 pixels, with its bounding box's top left at (x, y),
// in bitmap pixels.
void drawTriangle(HDC dc, int x, int y, int depth, Direction direction, COLORREF color) {
    const int centre = depth - 1;
    // Step i from the point is 2 * i + 1 pixels long.
    for (int i = 0; i < depth; ++i) {
        switch (direction) {
            case Direction::Up:
                fill(dc, display::Rect{x + centre - i, y + i, x + centre + i + 1, y + i + 1}, color);
                break;
            case Direction::Down:
                fill(dc, display::Rect{x + centre - i, y + depth - 1 - i, x + centre + i + 1, y + depth - i},
                     color);
                break;
            case Direction::Left:
                fill(dc, display::Rect{x + i, y + centre - i, x + i + 1, y + centre + i + 1}, color);
                break;
            case Direction::Right:
                fill(dc, display::Rect{x + depth - 1 - i, y + centre - i, x + depth - i, y + centre + i + 1},
                     color);
                break;
        }
    }
}

// The arrow takes about a third of the space inside the bevel: a 16-pixel
// scroll-bar button gets the classic triangle four pixels deep and seven wide.
// Measured in screen pixels, so that the diagonals stay one pixel steps.
void drawArrowGlyph(HDC dc, const RECT& rect, Direction direction, State state) {
    const display::Rect area = onBitmap(dc, rect);
    const int line = scaleOf(dc).lineWidth();
    const int width = area.width(), height = area.height();
    const int depth = std::max(1, (std::min(width, height) - 2 * line) / 3);
    const bool vertical = direction == Direction::Up || direction == Direction::Down;
    const int boxWidth = vertical ? 2 * depth - 1 : depth;
    const int boxHeight = vertical ? depth : 2 * depth - 1;
    int x = area.left + (width - boxWidth) / 2;
    int y = area.top + (height - boxHeight) / 2;
    if (has(state, State::Pushed)) {
        x += line;
        y += line;
    }
    if (has(state, State::Disabled)) {
        drawTriangle(dc, x + line, y + line, depth, direction, white());
        drawTriangle(dc, x, y, depth, direction, shadow());
    } else {
        drawTriangle(dc, x, y, depth, direction, dark());
    }
}

}  // namespace

RECT drawButtonFrame(HDC dc, RECT rect, State state) {
    Bevel inside = bevel(dc, rect);
    const bool pushed = has(state, State::Pushed);
    if (pushed || has(state, State::Default)) ring(dc, inside, dark(), dark());
    if (pushed) {
        ring(dc, inside, shadow(), shadow());
    } else {
        ring(dc, inside, white(), dark());
        ring(dc, inside, light(), shadow());
    }
    fill(dc, inside.inside, face());
    RECT content = inside.logical;
    if (pushed) OffsetRect(&content, 1, 1);
    if (has(state, State::Focused)) {
        RECT focus = rect;
        InflateRect(&focus, -4, -4);
        DrawFocusRect(dc, &focus);
    }
    return content;
}

void drawCheckBox(HDC dc, RECT box, State state) {
    Bevel inside = bevel(dc, RECT{box.left, box.top, box.left + kCheckBoxSize, box.top + kCheckBoxSize});
    ring(dc, inside, shadow(), white());
    ring(dc, inside, dark(), light());
    const bool indeterminate = has(state, State::Indeterminate);
    if (has(state, State::Pushed) || has(state, State::Disabled))
        fill(dc, inside.inside, face());
    else if (indeterminate)
        dither(dc, inside.inside);
    else
        fill(dc, inside.inside, window());
    if (!indeterminate && !has(state, State::Checked)) return;
    const COLORREF mark = indeterminate || has(state, State::Disabled) ? shadow() : dark();
    drawCheckMark(dc, inside.inside, mark);
}

void drawRadioButton(HDC dc, RECT box, State state) {
    const gdi::Scale& scale = scaleOf(dc);
    const display::Rect area =
        onBitmap(dc, RECT{box.left, box.top, box.left + kRadioButtonSize, box.top + kRadioButtonSize});
    const int diameter = area.width();
    for (int y = 0; y < diameter; ++y) {
        for (int x = 0; x < diameter; ++x) {
            const RadioPart part =
                scale.identity() ? radioPartAtOne(x, y, state)
                                 : radioPartAtScale(x, y, diameter, scale.lineWidth(), scale.factor(), state);
            if (part == RadioPart::Outside) continue;
            const bool upperLeft = x + y < diameter - 1;
            fill(dc, display::Rect{area.left + x, area.top + y, area.left + x + 1, area.top + y + 1},
                 radioColor(part, upperLeft, state));
        }
    }
}

void drawArrowButton(HDC dc, RECT rect, Direction direction, State state) {
    Bevel inside = bevel(dc, rect);
    if (has(state, State::Pushed)) {
        ring(dc, inside, shadow(), shadow());
    } else {
        ring(dc, inside, light(), dark());
        ring(dc, inside, white(), shadow());
    }
    fill(dc, inside.inside, face());
    drawArrowGlyph(dc, rect, direction, state);
}

void drawComboButton(HDC dc, RECT rect, State state) {
    drawArrowButton(dc, rect, Direction::Down, state);
}

// The etched line is a grey line with a white one just inside it on the top
// and left and just outside it on the bottom and right.
void drawGroupFrame(HDC dc, RECT rect, int captionWidth) {
    const display::Rect a = onBitmap(dc, rect);
    const int w = scaleOf(dc).lineWidth();
    const int gapLeft = gdi::toBitmapX(context(dc).state, rect.left + 8);
    const int gapRight =
        captionWidth > 0 ? gdi::toBitmapX(context(dc).state, rect.left + 8 + captionWidth) : gapLeft;
    auto topLine = [&](int y, int x1, int x2, COLORREF color) {
        fill(dc, display::Rect{x1, y, std::min(x2, gapLeft), y + w}, color);
        fill(dc, display::Rect{std::max(x1, gapRight), y, x2, y + w}, color);
    };
    topLine(a.top, a.left, a.right - w, shadow());
    topLine(a.top + w, a.left + w, a.right - 2 * w, white());
    fill(dc, display::Rect{a.left, a.top, a.left + w, a.bottom - w}, shadow());
    fill(dc, display::Rect{a.left + w, a.top + w, a.left + 2 * w, a.bottom - 2 * w}, white());
    fill(dc, display::Rect{a.right - 2 * w, a.top, a.right - w, a.bottom - w}, shadow());
    fill(dc, display::Rect{a.right - w, a.top, a.right, a.bottom}, white());
    fill(dc, display::Rect{a.left, a.bottom - 2 * w, a.right - w, a.bottom - w}, shadow());
    fill(dc, display::Rect{a.left, a.bottom - w, a.right, a.bottom}, white());
}

void drawSunkenField(HDC dc, RECT& rect) {
    DrawEdge(dc, &rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
}

void drawStaticEdge(HDC dc, RECT& rect) {
    DrawEdge(dc, &rect, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
}

namespace {

template <class Char, class Draw>
int drawEmbossed(HDC dc, std::basic_string_view<Char> text, RECT rect, UINT format, Draw draw) {
    const int length = static_cast<int>(text.size());
    const int savedMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF savedColor = SetTextColor(dc, white());
    RECT embossed = rect;
    OffsetRect(&embossed, 1, 1);
    draw(dc, text.data(), length, &embossed, format);
    SetTextColor(dc, shadow());
    const int height = draw(dc, text.data(), length, &rect, format);
    SetTextColor(dc, savedColor);
    SetBkMode(dc, savedMode);
    return height;
}

}  // namespace

int drawDisabledText(HDC dc, std::string_view text, RECT rect, UINT format) {
    return drawEmbossed(dc, text, rect, format, DrawTextA);
}

int drawDisabledText(HDC dc, std::wstring_view text, RECT rect, UINT format) {
    return drawEmbossed(dc, text, rect, format, DrawTextW);
}

// Drawn row by row of the screen: each row has a white left line, a black
// right line with a grey one inside it, and the face between. Rows of the
// point narrow by one pixel on each side per row, which draws its diagonal
// edges as fine as the screen allows.
void drawTrackbarThumb(HDC dc, RECT rect, ThumbShape shape, State state) {
    const display::Rect area = onBitmap(dc, rect);
    const int w = scaleOf(dc).lineWidth();
    const int width = area.width(), height = area.height();
    const int pointRows = (width - 1) / 2;
    const bool dithered = has(state, State::Pushed) || has(state, State::Disabled);
    auto span = [&](int x1, int x2, int y, COLORREF color) {
        fill(dc, display::Rect{x1, y, x2, y + 1}, color);
    };
    for (int row = 0; row < height; ++row) {
        int inset = 0;
        if (shape == ThumbShape::PointDown) inset = std::max(0, row - (height - 1 - pointRows));
        if (shape == ThumbShape::PointUp) inset = std::max(0, pointRows - row);
        const int x1 = area.left + inset, x2 = area.right - inset;
        const int y = area.top + row;
        if (x2 - x1 <= w) {
            span(x1, x2, y, shape == ThumbShape::PointDown ? dark() : white());
            continue;
        }
        const bool flatTop = row < w && shape != ThumbShape::PointUp;
        const bool flatBottom = shape != ThumbShape::PointDown && row >= height - 2 * w;
        if (flatTop) {
            span(x1, x2 - w, y, white());
        } else if (flatBottom && row >= height - w) {
            span(x1, x2, y, dark());
            continue;
        } else if (flatBottom) {
            span(x1, x1 + w, y, white());
            span(x1 + w, x2 - w, y, shadow());
        } else {
            const display::Rect middle{x1 + w, y, x2 - 2 * w, y + 1};
            dithered ? dither(dc, middle) : fill(dc, middle, face());
            span(x1, x1 + w, y, white());
            span(x2 - 2 * w, x2 - w, y, shadow());
        }
        span(x2 - w, x2, y, dark());
    }
}

void drawCheckerboard(HDC dc, const RECT& rect, COLORREF even, COLORREF odd) {
    checkerboard(dc, onBitmap(dc, rect), even, odd);
}

}  // namespace look
