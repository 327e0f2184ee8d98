// Day counting on the proleptic Gregorian calendar, by day numbers of our
// own rather than time_t, so that every date from 1601 to 9999 counts the
// same on every machine. The one place that knows which weekday a date is:
// GetLocalTime, the date controls and the framework's calendar time all ask
// here.
#pragma once

namespace user {

// Days counted from 1 January 1970 (negative before it). The civil-from-days
// pair works in eras of 400 years, which repeat exactly, with the year
// starting on 1 March so that the leap day comes last.
constexpr long dayNumber(int year, int month, int day) {
    const long y = month <= 2 ? year - 1 : year;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yearOfEra = y - era * 400;
    const long monthFromMarch = month > 2 ? month - 3 : month + 9;
    const long dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
    int year, month, day;
};

constexpr CivilDate civilDate(long days) {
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

// 0 = Sunday ... 6 = Saturday, as wDayOfWeek counts. 1 January 1970 was a
// Thursday.
constexpr int weekday(int year, int month, int day) {
    const long days = dayNumber(year, month, day);
    return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

}  // namespace user
