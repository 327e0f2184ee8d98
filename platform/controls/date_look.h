// The classic look of the month calendar and the date picker. The controls
// lay out their parts and say what state each is in; colours, marks and
// text placement are chosen here.
#pragma once

#include <string_view>

#include "platform/controls/look.h"

namespace look {

enum class DayState : unsigned {
    None = 0,
    OtherMonth = 1u << 0,  // a day of the month before or after, greyed
    Selected = 1u << 1,
    Today = 1u << 2,
    Focused = 1u << 3,  // the selected day of a calendar with the focus
};

constexpr DayState operator|(DayState a, DayState b) {
    return static_cast<DayState>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr DayState& operator|=(DayState& a, DayState b) {
    return a = a | b;
}
constexpr bool has(DayState set, DayState flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) != 0;
}

// The white page of a calendar.
void drawCalendarPage(HDC dc, const RECT& rect);
// The dark band with the month and year in bold white.
void drawCalendarTitle(HDC dc, const RECT& band, std::u32string_view title);
// A weekday name over its column, and the line under the row of names.
// Names are code points: the calendar shows the locale's own letters.
void drawWeekdayName(HDC dc, const RECT& cell, std::u32string_view name);
void drawWeekdayRule(HDC dc, int left, int right, int y);
void drawCalendarDay(HDC dc, const RECT& cell, std::u32string_view number, DayState state);
// The red today mark before the line with today's date.
void drawTodayLine(HDC dc, const RECT& line, std::u32string_view text);

// The sunken white box of a date picker; the rect shrinks to its inside.
void drawDateBox(HDC dc, RECT& rect, State state);
// A piece of the date's text, vertically centred in its rectangle; the
// focused field of a picker with the focus is highlighted.
void drawDateText(HDC dc, const RECT& piece, std::u32string_view text, bool highlighted, bool disabled);

}  // namespace look
