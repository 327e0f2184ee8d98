#include "platform/controls/date_math.h"

#include <algorithm>

namespace dates {

bool isLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool isValid(const Date& date) {
    return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= daysInMonth(date.year, date.month) && date >= kFirstDate && date <= kLastDate;
}

// The civil-from-days pair works in eras of 400 years, which repeat exactly,
// with the year starting on 1 March so that the leap day comes last.
long dayNumber(const Date& date) {
    const long year = date.month <= 2 ? date.year - 1 : date.year;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yearOfEra = year - era * 400;
    const long monthFromMarch = date.month > 2 ? date.month - 3 : date.month + 9;
    const long dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

Date fromDayNumber(long days) {
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int>(year), month, day};
}

int dayOfWeek(const Date& date) {
    // 1 January 1970 was a Thursday.
    const long days = dayNumber(date);
    return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

Date addDays(const Date& date, long days) {
    const long limit = std::clamp(dayNumber(date) + days, dayNumber(kFirstDate), dayNumber(kLastDate));
    return fromDayNumber(limit);
}

Date addMonths(const Date& date, int months) {
    const long index = static_cast<long>(date.year) * 12 + (date.month - 1) + months;
    const long first = static_cast<long>(kFirstDate.year) * 12,
               last = static_cast<long>(kLastDate.year) * 12 + 11;
    if (index < first || index > last) return date;
    Date moved{static_cast<int>(index / 12), static_cast<int>(index % 12) + 1, date.day};
    moved.day = std::min(moved.day, daysInMonth(moved.year, moved.month));
    return moved;
}

bool fromSystemTime(const SYSTEMTIME& time, Date& out) {
    const Date date{time.wYear, time.wMonth, time.wDay};
    if (!isValid(date)) return false;
    out = date;
    return true;
}

void toSystemTime(const Date& date, SYSTEMTIME& out) {
    out.wYear = static_cast<WORD>(date.year);
    out.wMonth = static_cast<WORD>(date.month);
    out.wDay = static_cast<WORD>(date.day);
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
