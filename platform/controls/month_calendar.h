// The month calendar ("SysMonthCal32"): one month at a time with a single
// selected day, which the keys, the day cells and the month buttons move.
//
// A calendar created as a pop-up (WS_POPUP) is a drop-down: it never takes
// the focus or the capture, because its owner keeps both while it is open
// and hands it the keys and the mouse.
#pragma once

#include "platform/winapi.h"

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

}  // namespace controls
