// What the date controls take from the user's locale: the short date
// pattern, the names of months and weekdays, the first day of the week and
// the word for today. ICU is asked once, on first use, and everything is kept
// as code points in the locale's own letters, so no ICU object outlives the
// loading.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/date_math.h"

namespace dates {

enum class DateField { Day, Month, Year };

// One piece of a date pattern: a field, or literal text between fields.
struct PatternPart {
    bool isField = false;
    DateField field = DateField::Day;
    int width = 1;  // pattern letters: "dd" pads the day to two digits
    std::u32string literal;
};

struct DateLocale {
    // The short date with a four-digit year; always holds each field once.
    std::vector<PatternPart> shortDate;
    std::array<std::u32string, 12> monthNames;
    // Short weekday names, 0 = Sunday, and the narrowest ones the locale has
    // ("S", "M"), for columns too narrow for the short ones.
    std::array<std::u32string, 7> weekdayNames;
    std::array<std::u32string, 7> narrowWeekdayNames;
    int firstDayOfWeek = 0;  // 0 = Sunday
    std::u32string todayWord;
    // The ten digits the locale writes numbers with ("٠١٢٣٤٥٦٧٨٩" in Egypt),
    // for what the controls draw; what they give the program as text keeps
    // ASCII digits, which its code page holds.
    std::u32string digits = U"0123456789";
};

// Parses an ICU date pattern ("dd.MM.yy") into parts, widening the year to
// four digits. Gives nothing when the pattern needs more than a numeric day,
// month and year, each exactly once.
std::vector<PatternPart> parseDatePattern(std::u32string_view pattern);

// The locale for an ICU locale name; "" is the root locale. Falls back to the
// root pattern where the locale's own is not a plain numeric date.
DateLocale loadDateLocale(const std::string& icuLocale);

// The ICU name of the user's locale for dates: LC_ALL, else LC_TIME, else
// LANG, without encoding or modifier; the C and POSIX locales read as
// English.
std::string userLocaleName();

// The user's date locale, loaded on first use.
const DateLocale& userDateLocale();

// The number a field shows of a date, and the text it shows, padded to the
// width of its pattern letters, in ASCII digits.
int fieldValue(const Date& date, DateField field);
std::u32string fieldText(const PatternPart& part, const Date& date);
// The short date as the program reads it, in ASCII digits.
std::u32string formatDate(const Date& date, const DateLocale& locale);
// The text with its ASCII digits written in the locale's digits.
std::u32string shownDigits(std::u32string text, const DateLocale& locale);
// Texts only drawn, in the locale's digits: "Juni 2001".
std::u32string monthTitle(int year, int month, const DateLocale& locale);
// "Heute: 15.12.2026".
std::u32string todayLine(const Date& today, const DateLocale& locale);

}  // namespace dates
