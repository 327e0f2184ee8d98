// Calendar arithmetic of the date controls on the proleptic Gregorian
// calendar, by day numbers of their own rather than time_t, so that every
// date from 1601 to 9999 behaves the same on every machine.
#pragma once

#include <compare>

#include "platform/winapi.h"

namespace dates {

struct Date {
    int year = 1601;
    int month = 1;
    int day = 1;

    auto operator<=>(const Date&) const = default;
};

// The dates the controls offer.
constexpr Date kFirstDate{1601, 1, 1};
constexpr Date kLastDate{9999, 12, 31};

bool isLeapYear(int year);
int daysInMonth(int year, int month);
// A real day of the calendar within kFirstDate..kLastDate.
bool isValid(const Date& date);

// Days counted from 1 January 1970 (negative before it).
long dayNumber(const Date& date);
Date fromDayNumber(long days);

// 0 = Sunday ... 6 = Saturday, as wDayOfWeek counts.
int dayOfWeek(const Date& date);

// The results never leave kFirstDate..kLastDate: a step of days past either
// end stops there.
Date addDays(const Date& date, long days);
// Keeps the day of the month where the new month has it, else takes the
// new month's last day (31 January plus one month is 28 or 29 February). A
// step into a month outside the range leaves the date as it is.
Date addMonths(const Date& date, int months);

// A SYSTEMTIME's date, when it names a valid one.
bool fromSystemTime(const SYSTEMTIME& time, Date& out);
// Fills the date fields with wDayOfWeek; the time of day stays as it is.
void toSystemTime(const Date& date, SYSTEMTIME& out);
Date today();

}  // namespace dates
