// The month calendar ("SysMonthCal32"): one month at a time with a single
// selected day, which the keys, the day cells and the month buttons move.
//
// A calendar created as a pop-up (WS_POPUP) is a drop-down: it never takes
// the focus, which its owner keeps and hands it the keys, nor takes or gives
// back the capture, which it holds as the window manager's pop-up while open.
#pragma once

#include <array>
#include <string>

#include "platform/controls/date_locale.h"
#include "platform/controls/date_math.h"
#include "platform/user/control_support.h"

namespace controls {

// Where the parts of a calendar lie in its client area. The day grid has six
// weeks of seven days, numbered row by row from 0 to 41.
struct CalendarLayout {
    enum class Part { None, PreviousButton, NextButton, Day, TodayLine };
    struct Hit {
        Part part = Part::None;
        int cell = -1;  // for Part::Day
    };

    RECT title{};
    RECT previousButton{};
    RECT nextButton{};
    RECT weekdays{};
    int ruleY = 0;  // the line under the weekday names
    RECT grid{};
    RECT todayLine{};

    static constexpr int kCells = 42;
    // The cell rectangle; its column also places the weekday name above it.
    RECT cell(int index) const;
    Hit hitTest(POINT point) const;
};

// Lays the calendar out in a client area for a font of the given line
// height. The rows shrink to fit a small area, down to the 120 pixels the
// gallery gives its calendar.
CalendarLayout layoutCalendar(const RECT& client, int lineHeight);

// What the mouse is holding since its button went down.
enum class CalendarPress { None, PreviousButton, NextButton, Days };

// The month on show is always the selected day's month.
struct CalendarState : user::ControlData {
    dates::Date selected;
    dates::Date today;
    HFONT font = nullptr;
    int lineHeight = 13;
    bool focused = false;
    bool dropDown = false;
    CalendarPress press = CalendarPress::None;
    bool pressedButtonUnderPointer = false;
    // A greyed day under the pressed mouse: chosen on release, so that the
    // grid does not change under the pointer while the button is down.
    bool pendingDayHeld = false;
    dates::Date pendingDay;
};

HFONT calendarFont(const CalendarState& state);

// The date in a cell of the grid for the month of `shown`, or nothing where
// the grid runs past the dates offered. The grid starts on the locale's
// first day of the week on or before the first of the month.
bool calendarCellDate(const dates::Date& shown, int cell, dates::Date& out);
bool sameMonth(const dates::Date& a, const dates::Date& b);

// Paints the whole client area, background included.
void paintCalendar(HWND hwnd, const CalendarState& state, HDC dc);
// The size at which every part has its natural height and the widest title
// fits between the buttons.
RECT calendarMinimumRect(HWND hwnd, const CalendarState& state);

// The weekday names over columns of that width in the font selected into
// the device context: the short ones where every one fits with a little
// room to spare, else the narrowest ones the locale has, so a column never
// shows part of a name and names never run into each other.
const std::array<std::u32string, 7>& weekdayNamesFitting(HDC dc, const dates::DateLocale& locale,
                                                         int columnWidth);

}  // namespace controls
