#include "platform/gdi/look.h"

#include <algorithm>
#include <array>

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

void fill(HDC dc, const RECT& rect, COLORREF color) {
    gdi::fillSolid(context(dc), rect, color);
}

void horizontalLine(HDC dc, int x1, int x2, int y, COLORREF color) {
    fill(dc, RECT{x1, y, x2, y + 1}, color);
}

void verticalLine(HDC dc, int x, int y1, int y2, COLORREF color) {
    fill(dc, RECT{x, y1, x + 1, y2}, color);
}

// One ring of a bevel, one pixel wide; the rect shrinks to what is inside it.
void ring(HDC dc, RECT& rect, COLORREF topLeft, COLORREF bottomRight) {
    horizontalLine(dc, rect.left, rect.right - 1, rect.top, topLeft);
    verticalLine(dc, rect.left, rect.top, rect.bottom - 1, topLeft);
    horizontalLine(dc, rect.left, rect.right, rect.bottom - 1, bottomRight);
    verticalLine(dc, rect.right - 1, rect.top, rect.bottom, bottomRight);
    InflateRect(&rect, -1, -1);
}

// The checkerboard of white and face colour that classic controls use for a
// surface that is neither on nor off.
void dither(HDC dc, const RECT& rect) {
    drawCheckerboard(dc, rect, white(), face());
}

// The classic check mark: seven columns, each a vertical run of three pixels,
// falling and then rising. The numbers are the top row of each run.
constexpr std::array<int, 7> kCheckMarkTops = {2, 3, 4, 3, 2, 1, 0};
constexpr int kCheckMarkSize = 7;
constexpr int kCheckMarkStroke = 3;

void drawCheckMark(HDC dc, int left, int top, COLORREF color) {
    for (int column = 0; column < kCheckMarkSize; ++column) {
        const int y = top + kCheckMarkTops[column];
        verticalLine(dc, left + column, y, y + kCheckMarkStroke, color);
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

// Light falls from the top left: pixels above the diagonal from the bottom
// left to the top right take the dark colours, the others the light ones.
COLORREF radioPixel(int x, int y, State state) {
    const bool upperLeft = x + y < kRadioButtonSize - 1;
    if (!kInnerDisc[y].contains(x)) return upperLeft ? shadow() : white();
    if (!kInside[y].contains(x)) return upperLeft ? dark() : light();
    if (has(state, State::Checked) && y >= kDotTop && y < kDotTop + 4 && kDot[y - kDotTop].contains(x))
        return has(state, State::Disabled) ? shadow() : dark();
    return has(state, State::Pushed) || has(state, State::Disabled) ? face() : window();
}

// A triangle pointing in the given direction, its point one pixel wide and
// its base 2 * depth - 1 pixels, with its bounding box's top left at (x, y).
void drawTriangle(HDC dc, int x, int y, int depth, Direction direction, COLORREF color) {
    const int centre = depth - 1;
    // Step i from the point is 2 * i + 1 pixels long.
    for (int i = 0; i < depth; ++i) {
        switch (direction) {
            case Direction::Up:
                horizontalLine(dc, x + centre - i, x + centre + i + 1, y + i, color);
                break;
            case Direction::Down:
                horizontalLine(dc, x + centre - i, x + centre + i + 1, y + depth - 1 - i, color);
                break;
            case Direction::Left:
                verticalLine(dc, x + i, y + centre - i, y + centre + i + 1, color);
                break;
            case Direction::Right:
                verticalLine(dc, x + depth - 1 - i, y + centre - i, y + centre + i + 1, color);
                break;
        }
    }
}

// The arrow takes about a third of the space inside the bevel: a 16-pixel
// scroll-bar button gets the classic triangle four pixels deep and seven wide.
void drawArrowGlyph(HDC dc, const RECT& rect, Direction direction, State state) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    const int depth = std::max(1, (std::min(width, height) - 2) / 3);
    const bool vertical = direction == Direction::Up || direction == Direction::Down;
    const int boxWidth = vertical ? 2 * depth - 1 : depth;
    const int boxHeight = vertical ? depth : 2 * depth - 1;
    int x = rect.left + (width - boxWidth) / 2;
    int y = rect.top + (height - boxHeight) / 2;
    if (has(state, State::Pushed)) {
        ++x;
        ++y;
    }
    if (has(state, State::Disabled)) {
        drawTriangle(dc, x + 1, y + 1, depth, direction, white());
        drawTriangle(dc, x, y, depth, direction, shadow());
    } else {
        drawTriangle(dc, x, y, depth, direction, dark());
    }
}

}  // namespace

RECT drawButtonFrame(HDC dc, RECT rect, State state) {
    RECT inside = rect;
    const bool pushed = has(state, State::Pushed);
    if (pushed || has(state, State::Default)) ring(dc, inside, dark(), dark());
    if (pushed) {
        ring(dc, inside, shadow(), shadow());
    } else {
        ring(dc, inside, white(), dark());
        ring(dc, inside, light(), shadow());
    }
    fill(dc, inside, face());
    RECT content = inside;
    if (pushed) OffsetRect(&content, 1, 1);
    if (has(state, State::Focused)) {
        RECT focus = rect;
        InflateRect(&focus, -4, -4);
        DrawFocusRect(dc, &focus);
    }
    return content;
}

void drawCheckBox(HDC dc, RECT box, State state) {
    RECT inside{box.left, box.top, box.left + kCheckBoxSize, box.top + kCheckBoxSize};
    ring(dc, inside, shadow(), white());
    ring(dc, inside, dark(), light());
    const bool indeterminate = has(state, State::Indeterminate);
    if (has(state, State::Pushed) || has(state, State::Disabled))
        fill(dc, inside, face());
    else if (indeterminate)
        dither(dc, inside);
    else
        fill(dc, inside, window());
    if (!indeterminate && !has(state, State::Checked)) return;
    const COLORREF mark = indeterminate || has(state, State::Disabled) ? shadow() : dark();
    const int left = inside.left + (inside.right - inside.left - kCheckMarkSize) / 2;
    const int top = inside.top + (inside.bottom - inside.top - kCheckMarkSize) / 2;
    drawCheckMark(dc, left, top, mark);
}

void drawRadioButton(HDC dc, RECT box, State state) {
    auto& target = context(dc);
    for (int y = 0; y < kRadioButtonSize; ++y)
        for (int x = kOuterDisc[y].begin; x < kOuterDisc[y].end; ++x)
            gdi::putPixel(target, box.left + x, box.top + y, radioPixel(x, y, state));
}

void drawArrowButton(HDC dc, RECT rect, Direction direction, State state) {
    RECT inside = rect;
    if (has(state, State::Pushed)) {
        ring(dc, inside, shadow(), shadow());
    } else {
        ring(dc, inside, light(), dark());
        ring(dc, inside, white(), shadow());
    }
    fill(dc, inside, face());
    drawArrowGlyph(dc, rect, direction, state);
}

void drawComboButton(HDC dc, RECT rect, State state) {
    drawArrowButton(dc, rect, Direction::Down, state);
}

// The etched line is a grey line with a white one just inside it on the top
// and left and just outside it on the bottom and right.
void drawGroupFrame(HDC dc, RECT rect, int captionWidth) {
    const int gapLeft = rect.left + 8;
    const int gapRight = captionWidth > 0 ? gapLeft + captionWidth : gapLeft;
    auto topLine = [&](int y, int x1, int x2, COLORREF color) {
        horizontalLine(dc, x1, std::min(x2, gapLeft), y, color);
        horizontalLine(dc, std::max(x1, gapRight), x2, y, color);
    };
    topLine(rect.top, rect.left, rect.right - 1, shadow());
    topLine(rect.top + 1, rect.left + 1, rect.right - 2, white());
    verticalLine(dc, rect.left, rect.top, rect.bottom - 1, shadow());
    verticalLine(dc, rect.left + 1, rect.top + 1, rect.bottom - 2, white());
    verticalLine(dc, rect.right - 2, rect.top, rect.bottom - 1, shadow());
    verticalLine(dc, rect.right - 1, rect.top, rect.bottom, white());
    horizontalLine(dc, rect.left, rect.right - 1, rect.bottom - 2, shadow());
    horizontalLine(dc, rect.left, rect.right, rect.bottom - 1, white());
}

void drawSunkenField(HDC dc, RECT& rect) {
    DrawEdge(dc, &rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
}

void drawStaticEdge(HDC dc, RECT& rect) {
    DrawEdge(dc, &rect, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
}

int drawDisabledText(HDC dc, std::string_view text, RECT rect, UINT format) {
    const int length = static_cast<int>(text.size());
    const int savedMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF savedColor = SetTextColor(dc, white());
    RECT embossed = rect;
    OffsetRect(&embossed, 1, 1);
    DrawTextA(dc, text.data(), length, &embossed, format);
    SetTextColor(dc, shadow());
    const int height = DrawTextA(dc, text.data(), length, &rect, format);
    SetTextColor(dc, savedColor);
    SetBkMode(dc, savedMode);
    return height;
}

// Drawn row by row: each row has a white left pixel, a black right pixel with
// a grey one inside it, and the face between. Rows of the point narrow by one
// pixel on each side per row, which draws its diagonal edges.
void drawTrackbarThumb(HDC dc, RECT rect, ThumbShape shape, State state) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    const int pointRows = (width - 1) / 2;
    const bool dithered = has(state, State::Pushed) || has(state, State::Disabled);
    for (int row = 0; row < height; ++row) {
        int inset = 0;
        if (shape == ThumbShape::PointDown) inset = std::max(0, row - (height - 1 - pointRows));
        if (shape == ThumbShape::PointUp) inset = std::max(0, pointRows - row);
        const int x1 = rect.left + inset, x2 = rect.right - inset;
        const int y = rect.top + row;
        if (x2 - x1 <= 1) {
            horizontalLine(dc, x1, x2, y, shape == ThumbShape::PointDown ? dark() : white());
            continue;
        }
        const bool flatTop = row == 0 && shape != ThumbShape::PointUp;
        const bool flatBottom = shape != ThumbShape::PointDown && row >= height - 2;
        if (flatTop) {
            horizontalLine(dc, x1, x2 - 1, y, white());
        } else if (flatBottom && row == height - 1) {
            horizontalLine(dc, x1, x2, y, dark());
            continue;
        } else if (flatBottom) {
            verticalLine(dc, x1, y, y + 1, white());
            horizontalLine(dc, x1 + 1, x2 - 1, y, shadow());
        } else {
            const RECT middle{x1 + 1, y, x2 - 2, y + 1};
            dithered ? dither(dc, middle) : fill(dc, middle, face());
            verticalLine(dc, x1, y, y + 1, white());
            verticalLine(dc, x2 - 2, y, y + 1, shadow());
        }
        verticalLine(dc, x2 - 1, y, y + 1, dark());
    }
}

void drawCheckerboard(HDC dc, const RECT& rect, COLORREF even, COLORREF odd) {
    auto& target = context(dc);
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            gdi::putPixel(target, x, y, (x + y) % 2 == 0 ? even : odd);
}

}  // namespace look
