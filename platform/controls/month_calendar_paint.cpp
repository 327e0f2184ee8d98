// Drawing of the month calendar. The state of each day and button passes to
// the look as a word computed here; colours and marks are the look's
// business.
#include <algorithm>
#include <array>
#include <string>

#include "platform/controls/date_locale.h"
#include "platform/controls/date_look.h"
#include "platform/controls/month_calendar.h"
#include "platform/gdi/codepage.h"

namespace controls {
namespace {

using dates::Date;

// Space between the widest name or number of a column and the next column.
constexpr int kColumnSpacing = 10;
// The least space a weekday name leaves in its column, so that names never
// run into each other.
constexpr int kNameGap = 4;

// OtherMonth marks days outside the selected day's month, the grid's leading and trailing days.
// Focused is added only to the selected day and only while focused. Today is independent, so the
// selected day can also be today.
look::DayState dayState(const CalendarState& s, const Date& date) {
    look::DayState state = look::DayState::None;
    if (!sameMonth(s.selected, date)) state |= look::DayState::OtherMonth;
    if (date == s.selected) {
        state |= look::DayState::Selected;
        if (s.focused) state |= look::DayState::Focused;
    }
    if (date == s.today) state |= look::DayState::Today;
    return state;
}

// Measures in the font currently selected into the context; a failed measurement leaves 0.
int textWidth(HDC dc, std::u32string_view text) {
    const std::wstring wide = codepage::toWide(text);
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, wide.data(), static_cast<int>(wide.size()), &size);
    return static_cast<int>(size.cx);
}

// Pushed only while the mouse holds this button with the pointer over it; Disabled for the
// previous button in kFirstDate's month and for the next button in kLastDate's.
look::State monthButtonState(const CalendarState& s, CalendarPress button) {
    look::State state = look::State::None;
    if (s.press == button && s.pressedButtonUnderPointer) state |= look::State::Pushed;
    const bool atEnd =
        button == CalendarPress::PreviousButton
            ? (s.selected.year == dates::kFirstDate.year && s.selected.month == dates::kFirstDate.month)
            : (s.selected.year == dates::kLastDate.year && s.selected.month == dates::kLastDate.month);
    if (atEnd) state |= look::State::Disabled;
    return state;
}

}  // namespace

void paintCalendar(HWND hwnd, const CalendarState& s, HDC dc) {
    // Selected before the weekday names are measured, since their choice depends on it; restored
    // at the end.
    HGDIOBJ oldFont = SelectObject(dc, calendarFont(s));
    RECT client;
    GetClientRect(hwnd, &client);
    const CalendarLayout layout = layoutCalendar(client, s.lineHeight);
    const dates::DateLocale& locale = dates::userDateLocale();

    look::drawCalendarPage(dc, client);
    look::drawCalendarTitle(dc, layout.title, dates::monthTitle(s.selected.year, s.selected.month, locale));
    look::drawArrowButton(dc, layout.previousButton, look::Direction::Left,
                          monthButtonState(s, CalendarPress::PreviousButton));
    look::drawArrowButton(dc, layout.nextButton, look::Direction::Right,
                          monthButtonState(s, CalendarPress::NextButton));
    const RECT firstColumn = layout.cell(0);
    // Cell 0's width stands for every column, so one choice covers the whole row.
    const auto& weekdayNames = weekdayNamesFitting(dc, locale, firstColumn.right - firstColumn.left);
    for (int column = 0; column < 7; ++column) {
        RECT name = layout.cell(column);
        name.top = layout.weekdays.top;
        name.bottom = layout.ruleY;
        // Column 0 is the locale's first weekday: with firstDayOfWeek 1, column 6 uses name (1 +
        // 6) % 7 = 0.
        look::drawWeekdayName(dc, name,
                              weekdayNames[static_cast<size_t>((locale.firstDayOfWeek + column) % 7)]);
    }
    look::drawWeekdayRule(dc, layout.weekdays.left, layout.weekdays.right, layout.ruleY);
    for (int cell = 0; cell < CalendarLayout::kCells; ++cell) {
        Date date;
        // Cells past the offered dates are skipped and keep the page background.
        if (calendarCellDate(s.selected, cell, date))
            look::drawCalendarDay(dc, layout.cell(cell),
                                  dates::shownDigits(codepage::widen(std::to_string(date.day)), locale),
                                  dayState(s, date));
    }
    look::drawTodayLine(dc, layout.todayLine, dates::todayLine(s.today, locale));

    SelectObject(dc, oldFont);
}

const std::array<std::u32string, 7>& weekdayNamesFitting(HDC dc, const dates::DateLocale& locale,
                                                         int columnWidth) {
    // One short name wider than the column less kNameGap switches the whole row: in a 30-pixel
    // column a 27-pixel name exceeds 26. The returned reference belongs to the locale.
    for (const std::u32string& name : locale.weekdayNames)
        if (textWidth(dc, name) > columnWidth - kNameGap) return locale.narrowWeekdayNames;
    return locale.weekdayNames;
}

RECT calendarMinimumRect(HWND hwnd, const CalendarState& s) {
    const dates::DateLocale& locale = dates::userDateLocale();
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, calendarFont(s));
    auto width = [&](std::u32string_view text) { return textWidth(dc, text); };
    // A column as wide as two digits and its spacing holds the short names
    // of most locales; where they are longer, the narrow ones keep the
    // calendar its classic size.
    int cell = width(U"30");
    // The column widens to the widest name shown, never below "30".
    for (const std::u32string& name : weekdayNamesFitting(dc, locale, cell + kColumnSpacing))
        cell = std::max(cell, width(name));
    // Titles and the today line are measured in the stock system font, not the calendar font.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    int title = 0;
    for (int month = 1; month <= 12; ++month)
        title = std::max(title, width(dates::monthTitle(2000, month, locale)));
    const int today = width(dates::todayLine(Date{2000, 12, 28}, locale));
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    // A large probe keeps the layout's rows at their natural, unshrunk heights.
    RECT probe{0, 0, 1000, 1000};
    const CalendarLayout natural = layoutCalendar(probe, s.lineHeight);
    const int buttons = (natural.previousButton.right - natural.previousButton.left) * 2 + 16;
    const int margins = natural.grid.left * 2;
    // The widest of three: seven columns with margins, the title between two buttons plus 16 (a
    // 20-pixel button adds 56), and the today line plus 24 and margins.
    const int w = std::max({(cell + kColumnSpacing) * 7 + margins, title + buttons, today + 24 + margins});
    // Six week rows take one line each: 78 pixels at a line height of 13.
    const int h = (natural.title.bottom - natural.title.top) +
                  (natural.weekdays.bottom - natural.weekdays.top) + 6 * s.lineHeight +
                  (natural.todayLine.bottom - natural.todayLine.top);
    return RECT{0, 0, w, h};
}

}  // namespace controls
