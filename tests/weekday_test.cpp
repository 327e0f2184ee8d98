// Which weekday a date is: one computation, and every place that tells a
// weekday (the date controls, GetLocalTime, the framework's calendar time)
// gives its answer.
#include <gtest/gtest.h>

#include "platform/controls/date_math.h"
#include "platform/framework/afxwin.h"
#include "platform/user/calendar.h"
#include "tests/support/headless_fixture.h"

namespace {

struct Case {
    int year, month, day;
    int weekday;  // 0 = Sunday
};

// Literal dates, looked up in printed calendars.
constexpr Case kCases[] = {
    {1601, 1, 1, 1},                     // the first day the controls offer, a Monday
    {1601, 12, 31, 1},                   // a common year ends on the weekday it began with
    {1700, 3, 1, 1},                     // 1700 was no leap year
    {1752, 9, 14, 4},                    // no gap in September 1752 on this calendar
    {1900, 2, 28, 3},  {1900, 3, 1, 4},  // 1900 was no leap year either
    {1969, 12, 31, 3}, {1970, 1, 1, 4},  // the ends of the day count's zero
    {2000, 2, 29, 2},  {2000, 3, 1, 3},  // 2000 was a leap year
    {2024, 2, 29, 4},  {2038, 1, 19, 2},  {2038, 1, 20, 3}, {2026, 12, 15, 2},  // a Tuesday
    {2100, 2, 28, 0},  {2100, 3, 1, 1},                                         // 2100 will be no leap year
    {9996, 2, 29, 4},  {9999, 12, 31, 5},  // the last day the controls offer, a Friday
};

::testing::Message dateOf(const Case& c) {
    return ::testing::Message() << c.year << "-" << c.month << "-" << c.day;
}

TEST(Weekday, LiteralDatesFromSixteenHundredAndOneToNineNineNineNine) {
    for (const Case& c : kCases) {
        EXPECT_EQ(user::weekday(c.year, c.month, c.day), c.weekday) << dateOf(c);
        EXPECT_EQ(dates::dayOfWeek({c.year, c.month, c.day}), c.weekday) << dateOf(c);
    }
}

class WeekdayOfToday : public testing_support::HeadlessTest {};

TEST_F(WeekdayOfToday, GetLocalTimeNamesTheWeekdayOfTheDisplaysToday) {
    for (const Case& c : kCases) {
        m_display.setToday(c.year, c.month, c.day);
        SYSTEMTIME now{};
        GetLocalTime(&now);
        EXPECT_EQ(now.wDayOfWeek, c.weekday) << dateOf(c);
    }
}

// The calendar time counts 1 = Sunday and holds only the days of a 32-bit
// time_t.
TEST(Weekday, CalendarTimeCountsFromOneWithinItsRange) {
    int checked = 0;
    for (const Case& c : kCases) {
        const CTime time(c.year, c.month, c.day, 12, 0, 0);
        if (!time.IsValid()) continue;
        EXPECT_EQ(time.GetDayOfWeek(), c.weekday + 1) << dateOf(c);
        ++checked;
    }
    EXPECT_GE(checked, 5) << "the calendar time's range holds several of the dates";
}

}  // namespace
