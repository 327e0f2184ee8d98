/*
 * Does the calendar arithmetic for the date controls on Date values that must stay between
 * kFirstDate and kLastDate. Day numbers and weekdays come from the user calendar helpers. addDays
 * pins its result to the range, while addMonths refuses to leave it. SYSTEMTIME input is checked
 * before use, and today falls back to a bound.
 */
#include "platform/controls/date_math.h"

#include <algorithm>

#include "platform/user/calendar.h"

namespace dates {

bool isLeapYear(int year) {
    // 2024 and 2000 are leap years, and 1900 is not.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1 to 12 gives 0 days, so isValid rejects every day of it.
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool isValid(const Date& date) {
    return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= daysInMonth(date.year, date.month) && date >= kFirstDate && date <= kLastDate;
}

long dayNumber(const Date& date) {
    return user::dayNumber(date.year, date.month, date.day);
}

Date fromDayNumber(long days) {
    const user::CivilDate civil = user::civilDate(days);
    return {civil.year, civil.month, civil.day};
}

int dayOfWeek(const Date& date) {
    return user::weekday(date.year, date.month, date.day);
}

Date addDays(const Date& date, long days) {
    // Overshooting either end clamps to that end instead of failing.
    const long limit = std::clamp(dayNumber(date) + days, dayNumber(kFirstDate), dayNumber(kLastDate));
    return fromDayNumber(limit);
}

Date addMonths(const Date& date, int months) {
    // Months are counted from year 0: January 2024 plus 13 gives 24288 + 13 = 24301, which is
    // February 2025.
    const long index = static_cast<long>(date.year) * 12 + (date.month - 1) + months;
    const long first = static_cast<long>(kFirstDate.year) * 12,
               last = static_cast<long>(kLastDate.year) * 12 + 11;
    // Leaving the range returns the date unchanged.
    if (index < first || index > last) return date;
    Date moved{static_cast<int>(index / 12), static_cast<int>(index % 12) + 1, date.day};
    // The day is clipped, so 31 January plus one month gives 28 or 29 February.
    moved.day = std::min(moved.day, daysInMonth(moved.year, moved.month));
    return moved;
}

bool fromSystemTime(const SYSTEMTIME& time, Date& out) {
    const Date date{time.wYear, time.wMonth, time.wDay};
    // On failure out keeps its old value.
    if (!isValid(date)) return false;
    out = date;
    return true;
}

void toSystemTime(const Date& date, SYSTEMTIME& out) {
    out.wYear = static_cast<WORD>(date.year);
    out.wMonth = static_cast<WORD>(date.month);
    out.wDay = static_cast<WORD>(date.day);
    // The weekday is recomputed, and the time fields of out are left as they were.
    out.wDayOfWeek = static_cast<WORD>(dayOfWeek(date));
}

Date today() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    Date date;
    // A clock outside the range the controls offer still gives them a date.
    if (!fromSystemTime(now, date)) date = now.wYear < kFirstDate.year ? kFirstDate : kLastDate;
    return date;
}

}  // namespace dates
