/*
 * Draws each piece of the classic month calendar and date picker with GDI. Callers pass rectangles
 * and states, and these functions choose system colours, fills, red marks and text placement.
 * Three local helpers do the drawing: a solid fill through the gdi layer, a one-line ring scaled
 * to the screen, and transparent single-line text centred vertically. The title and today line
 * select the stock system font only while they draw.
 */
#include "platform/controls/date_look.h"

#include <algorithm>

#include "platform/gdi/gdi.h"

namespace look {
namespace {

// The one colour the classic calendar adds to the system colours: the red of
// today's mark.
constexpr COLORREF kTodayRed = RGB(255, 0, 0);

// The colour goes straight to gdi::fillSolid, so the brush selected in the DC is neither used nor
// changed.
void fill(HDC dc, const RECT& rect, COLORREF color) {
    gdi::fillSolid(*gdi::fromHandle(dc), rect, color);
}

// A line one logical pixel wide round the inside of the rectangle, as wide
// as lines are drawn at the screen's scale.
void frame(HDC dc, const RECT& rect, COLORREF color) {
    auto& target = *gdi::fromHandle(dc);
    // The logical rectangle becomes bitmap pixels first, and giving bevelRing the same colour for
    // both sides makes a flat ring.
    display::Rect area = gdi::toBitmap(target.state, rect);
    gdi::bevelRing(target, area, color, color);
}

void text(HDC dc, RECT rect, std::string_view value, COLORREF color, UINT format) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    // DT_NOPREFIX draws an ampersand as itself, and the transparent mode leaves any earlier fill
    // showing behind the text.
    DrawTextA(dc, value.data(), static_cast<int>(value.size()), &rect,
              format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

}  // namespace

void drawCalendarPage(HDC dc, const RECT& rect) {
    fill(dc, rect, gdi::systemColor(COLOR_WINDOW));
}

void drawCalendarTitle(HDC dc, const RECT& band, std::string_view title) {
    fill(dc, band, gdi::systemColor(COLOR_HIGHLIGHT));
    // The previous font is restored afterwards, so the caller's DC keeps its own font.
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    text(dc, band, title, gdi::systemColor(COLOR_HIGHLIGHTTEXT), DT_CENTER);
    SelectObject(dc, old);
}

void drawWeekdayName(HDC dc, const RECT& cell, std::string_view name) {
    text(dc, cell, name, gdi::systemColor(COLOR_HIGHLIGHT), DT_CENTER);
}

void drawWeekdayRule(HDC dc, int left, int right, int y) {
    auto& target = *gdi::fromHandle(dc);
    display::Rect line = gdi::toBitmap(target.state, RECT{left, y, right, y + 1});
    // The rule's height is reset to the scale's line width, so at a larger scale the line grows
    // thicker rather than rounding to one pixel.
    line.bottom = line.top + target.state.scale.lineWidth();
    gdi::fillBitmap(target, line, gdi::systemColor(COLOR_BTNSHADOW));
}

void drawCalendarDay(HDC dc, const RECT& cell, std::string_view number, DayState state) {
    COLORREF ink = gdi::systemColor(has(state, DayState::OtherMonth) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    // Selection overrides the grey ink, so a selected day of another month is drawn in highlight
    // text.
    if (has(state, DayState::Selected)) {
        fill(dc, cell, gdi::systemColor(COLOR_HIGHLIGHT));
        ink = gdi::systemColor(COLOR_HIGHLIGHTTEXT);
    }
    text(dc, cell, number, ink, DT_CENTER);
    // The red frame comes after the text and the fill so it is drawn on top of them.
    if (has(state, DayState::Today)) frame(dc, cell, kTodayRed);
    // The rows are barely taller than the digits, so the focus goes round
    // the whole cell.
    if (has(state, DayState::Focused)) DrawFocusRect(dc, &cell);
}

void drawTodayLine(HDC dc, const RECT& line, std::string_view value) {
    // For a 20-pixel line the mark is min(16, 10) = 10 high, starts 5 down and is 14 wide, and the
    // text starts 18 pixels in; a 12-pixel line gives an 8-high mark and text 16 in.
    const int markSize = std::min<int>(line.bottom - line.top - 4, 10);
    const int markTop = line.top + (line.bottom - line.top - markSize) / 2;
    frame(dc, RECT{line.left, markTop, line.left + markSize + 4, markTop + markSize}, kTodayRed);
    RECT rest = line;
    rest.left += markSize + 8;
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    text(dc, rest, value, gdi::systemColor(COLOR_WINDOWTEXT), DT_LEFT);
    SelectObject(dc, old);
}

void drawDateBox(HDC dc, RECT& rect, State state) {
    // The fill uses rect as drawSunkenField leaves it, and the caller receives that same rect.
    drawSunkenField(dc, rect);
    fill(dc, rect, gdi::systemColor(has(state, State::Disabled) ? COLOR_BTNFACE : COLOR_WINDOW));
}

void drawDateText(HDC dc, const RECT& piece, std::string_view value, bool highlighted, bool disabled) {
    COLORREF ink = gdi::systemColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    if (highlighted) {
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        // The band is only the font's height, centred like DT_VCENTER text: a 24-pixel piece with
        // 16-pixel text gives a band from 4 to 20.
        const int top = piece.top + (piece.bottom - piece.top - metrics.tmHeight) / 2;
        fill(dc, RECT{piece.left, top, piece.right, top + metrics.tmHeight},
             gdi::systemColor(COLOR_HIGHLIGHT));
        ink = gdi::systemColor(COLOR_HIGHLIGHTTEXT);
    }
    text(dc, piece, value, ink, DT_LEFT);
}

}  // namespace look
