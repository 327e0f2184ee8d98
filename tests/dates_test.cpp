// The calendar arithmetic of the date controls and what they take from the
// locale through ICU.
#include <gtest/gtest.h>
#include <unicode/ucal.h>
#include <unicode/uchar.h>
#include <unicode/udat.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/controls/date_locale.h"
#include "platform/controls/date_math.h"
#include "platform/gdi/codepage.h"

namespace {

using dates::Date;

// Sunday counts as 0, so 2001-06-11 is a Monday (1); the cases run from 1601 to 9999, with days on
// both sides of 1970-01-01 and two 29 Februaries.
TEST(DateMath, WeekdaysAcrossTheWholeRange) {
    const struct {
        Date date;
        int weekday;  // 0 = Sunday
    } cases[] = {
        {{1601, 1, 1}, 1},  {{1752, 9, 14}, 4}, {{1900, 3, 1}, 4},  {{1969, 12, 31}, 3}, {{1970, 1, 1}, 4},
        {{2000, 2, 29}, 2}, {{2001, 6, 11}, 1}, {{2038, 1, 19}, 2}, {{2040, 2, 29}, 3},  {{9999, 12, 31}, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dates::dayOfWeek(c.date), c.weekday)
            << c.date.year << "-" << c.date.month << "-" << c.date.day;
}

// The month lengths and the leap year rule of the Gregorian calendar,
// written out here rather than asked of the code under test.
int monthLength(int year, int month) {
    // Indexed by month - 1, so only months 1 to 12 may reach it; February holds its common-year
    // length here.
    constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A year is leap when divisible by 400, or by 4 but not by 100: 2000 and 2400 are leap, 1900
    // and 2100 are not.
    const bool leap = year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
    // The && binds before ?:, so only a leap February gets 29 and every other month reads the
    // table.
    return month == 2 && leap ? 29 : kLengths[month - 1];
}

// Months 0 and 13 are in the table too: daysInMonth must answer 0 for them rather than fail.
TEST(DateMath, MonthLengthsAndLeapYears) {
    const struct {
        int year, month, days;
    } cases[] = {
        {2001, 1, 31}, {2001, 2, 28}, {2001, 3, 31}, {2001, 4, 30},  {2001, 5, 31},  {2001, 6, 30},
        {2001, 7, 31}, {2001, 8, 31}, {2001, 9, 30}, {2001, 10, 31}, {2001, 11, 30}, {2001, 12, 31},
        {2004, 2, 29}, {1900, 2, 28}, {2000, 2, 29}, {1601, 2, 28},  {2100, 2, 28},  {2400, 2, 29},
        {1604, 2, 29}, {9996, 2, 29}, {9999, 2, 28}, {9999, 12, 31}, {2001, 0, 0},   {2001, 13, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dates::daysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

// Every day of the range is one more than the day before and survives the
// way to a day number and back; this also walks every month length and leap
// year rule.
TEST(DateMath, DayNumbersRunWithoutGapsThroughTheRange) {
    // The expected date is stepped by hand with monthLength below, so the check never rests on the
    // arithmetic it tests.
    Date expected = dates::kFirstDate;
    // Day 0 is 1970-01-01, so every day before it is negative.
    const long first = dates::dayNumber(dates::kFirstDate), last = dates::dayNumber(dates::kLastDate);
    // About three million days are walked; ASSERT stops at the first wrong day instead of
    // reporting every later one.
    for (long day = first; day <= last; ++day) {
        const Date date = dates::fromDayNumber(day);
        ASSERT_EQ(date, expected) << day;
        ASSERT_EQ(dates::dayNumber(date), day);
        ASSERT_TRUE(dates::isValid(date));
        expected.day++;
        // Rolling past the month's last day starts the next month, and past December the next
        // year, e.g. 2000-02-29 is followed by 2000-03-01.
        if (expected.day > monthLength(expected.year, expected.month)) {
            expected.day = 1;
            if (++expected.month > 12) {
                expected.month = 1;
                ++expected.year;
            }
        }
    }
    EXPECT_EQ(dates::dayNumber(Date{1970, 1, 1}), 0);
}

TEST(DateMath, InvalidDates) {
    for (const Date& d :
         {Date{2001, 2, 29}, Date{1900, 2, 29}, Date{2001, 4, 31}, Date{2001, 0, 1}, Date{2001, 13, 1},
          Date{2001, 1, 0}, Date{1600, 12, 31}, Date{10000, 1, 1}, Date{0, 1, 1}})
        EXPECT_FALSE(dates::isValid(d)) << d.year << "-" << d.month << "-" << d.day;
    EXPECT_TRUE(dates::isValid(Date{2000, 2, 29}));
}

// addMonths shortens the day to fit the new month (31 January 2001 plus one month gives 28
// February), and leaves the date unchanged when the step would leave the range, while addDays
// stops at the first or last date.
TEST(DateMath, StepsStopAtTheEndsOfTheRangeAndClampTheDay) {
    EXPECT_EQ(dates::addMonths(Date{2001, 1, 31}, 1), (Date{2001, 2, 28}));
    EXPECT_EQ(dates::addMonths(Date{2000, 3, 31}, -1), (Date{2000, 2, 29}));
    EXPECT_EQ(dates::addMonths(Date{2001, 12, 15}, 1), (Date{2002, 1, 15}));
    // Thirteen months back from January 2001 crosses the year boundary: 2001-01 to 2000-12 to
    // 1999-12.
    EXPECT_EQ(dates::addMonths(Date{2001, 1, 15}, -13), (Date{1999, 12, 15}));
    EXPECT_EQ(dates::addMonths(Date{1601, 1, 20}, -1), (Date{1601, 1, 20}));
    EXPECT_EQ(dates::addMonths(Date{9999, 12, 20}, 1), (Date{9999, 12, 20}));
    EXPECT_EQ(dates::addMonths(Date{9999, 11, 30}, 1), (Date{9999, 12, 30}));
    EXPECT_EQ(dates::addDays(Date{1601, 1, 3}, -7), dates::kFirstDate);
    EXPECT_EQ(dates::addDays(Date{9999, 12, 30}, 7), dates::kLastDate);
    EXPECT_EQ(dates::addDays(Date{2000, 2, 28}, 1), (Date{2000, 2, 29}));
}

// 2001-06-17 is a Sunday, hence weekday 0; the hour set beforehand must survive toSystemTime.
TEST(DateMath, SystemTimeCarriesTheWeekdayAndRejectsNonsense) {
    SYSTEMTIME st{};
    st.wHour = 13;
    dates::toSystemTime(Date{2001, 6, 17}, st);
    EXPECT_EQ(st.wDayOfWeek, 0);
    EXPECT_EQ(st.wHour, 13);
    Date out;
    EXPECT_TRUE(dates::fromSystemTime(st, out));
    EXPECT_EQ(out, (Date{2001, 6, 17}));
    // 31 June does not exist, so fromSystemTime answers false and leaves the earlier value in out.
    st.wDay = 31;
    st.wMonth = 6;
    EXPECT_FALSE(dates::fromSystemTime(st, out));
    EXPECT_EQ(out, (Date{2001, 6, 17}));
}

// ---- Locale -------------------------------------------------------------------

TEST(DateLocale, ShortDatesOfSomeLocalesWithFourDigitYears) {
    // firstDay follows the same numbering, 0 for Sunday and 1 for Monday.
    const struct {
        const char* locale;
        const char* text;
        int firstDay;
    } cases[] = {
        {"de_DE", "15.12.2026", 1},      {"en_US", "12/15/2026", 0},
        {"fr_FR", "15/12/2026", 1},      {"", "2026-12-15", 0},  // the root locale
        {"xx_NOWHERE", "2026-12-15", 0},
    };
    for (const auto& c : cases) {
        const dates::DateLocale locale = dates::loadDateLocale(c.locale);
        EXPECT_EQ(dates::formatDate(Date{2026, 12, 15}, locale), c.text) << c.locale;
        EXPECT_EQ(locale.firstDayOfWeek, c.firstDay) << c.locale;
    }
}

// What ICU's full date formatter says about a locale: the reference for the
// locale's data as the date controls read it.
struct FormatterView {
    std::string pattern;
    std::array<std::string, 12> months;
    std::array<std::string, 7> weekdays;
    int firstDay = 0;
    std::string today;
};

// Lets each formatter be closed on every return from askFormatter, the failing ones included.
struct DateFormatCloser {
    void operator()(UDateFormat* format) const { udat_close(format); }
};
using DateFormatHandle = std::unique_ptr<UDateFormat, DateFormatCloser>;

// Each UTF-16 unit gives at most three UTF-8 bytes (a surrogate pair, two units, gives four), plus
// one for the terminator; the result is then put in the code page the controls hold their text in.
std::string inCodePage(const UChar* text, int32_t length) {
    std::string utf8(static_cast<size_t>(length) * 3 + 1, '\0');
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &written, text, length, &status);
    utf8.resize(static_cast<size_t>(written));
    return codepage::fromUtf8(utf8);
}

// Answers nullopt when either formatter cannot be opened or any later ICU call fails.
std::optional<FormatterView> askFormatter(const std::string& locale) {
    // The date controls count in the Gregorian calendar whatever the
    // locale's usual one.
    const std::string gregorian = locale + "@calendar=gregorian";
    UErrorCode status = U_ZERO_ERROR;
    // Both formatters share one status; ICU calls do nothing once it holds a failure, so the
    // single check after them covers both.
    DateFormatHandle format(
        udat_open(UDAT_NONE, UDAT_SHORT, gregorian.c_str(), nullptr, 0, nullptr, 0, &status));
    DateFormatHandle relative(
        udat_open(UDAT_NONE, UDAT_SHORT_RELATIVE, gregorian.c_str(), nullptr, 0, nullptr, 0, &status));
    if (U_FAILURE(status)) return std::nullopt;
    FormatterView view;
    UChar text[128];
    view.pattern = inCodePage(text, udat_toPattern(format.get(), false, text, 128, &status));
    for (int month = 0; month < 12; ++month)
        view.months[static_cast<size_t>(month)] = inCodePage(
            text, udat_getSymbols(format.get(), UDAT_STANDALONE_MONTHS, month, text, 128, &status));
    // ICU numbers weekday symbols from 1 for Sunday, so day + 1 reads them and index 0 of the view
    // is Sunday.
    for (int day = 0; day < 7; ++day) {
        std::string name = inCodePage(
            text, udat_getSymbols(format.get(), UDAT_SHORTER_WEEKDAYS, day + 1, text, 128, &status));
        // A trailing period is dropped only from names longer than one character.
        if (name.size() > 1 && name.back() == '.') name.pop_back();
        view.weekdays[static_cast<size_t>(day)] = name;
    }
    // ICU gives 1 for Sunday; subtracting one matches the 0 = Sunday numbering, e.g. Monday 2
    // becomes 1.
    view.firstDay = ucal_getAttribute(udat_getCalendar(format.get()), UCAL_FIRST_DAY_OF_WEEK) - 1;
    // The relative short style formats the present moment as the locale's word for today.
    const int32_t length = udat_format(relative.get(), ucal_getNow(), text, 128, nullptr, &status);
    // The word begins with a capital, whether its first letter takes one
    // UTF-16 unit or two.
    int32_t end = 0;
    UChar32 first = 0;
    U16_NEXT(text, end, length, first);
    // The upper-case letter may take two units where the original took one, so the text, at most
    // 128 units, fits in 130.
    UChar capital[130];
    int32_t at = 0;
    U16_APPEND_UNSAFE(capital, at, u_toupper(first));
    std::copy(text + end, text + length, capital + at);
    view.today = inCodePage(capital, at + length - end);
    // Checked again here because every call since the first check shares this status.
    if (U_FAILURE(status)) return std::nullopt;
    return view;
}

// Every locale ICU knows gives the date controls what the full formatter
// would: the same names, first weekday, word for today and short date.
TEST(DateLocale, AgreesWithTheFullFormatterForEveryLocale) {
    int compared = 0;
    for (int32_t i = 0; i < uloc_countAvailable(); ++i) {
        const std::string name = uloc_getAvailable(i);
        const std::optional<FormatterView> expected = askFormatter(name);
        if (!expected) continue;
        const dates::DateLocale locale = dates::loadDateLocale(name);
        ++compared;
        EXPECT_EQ(locale.monthNames, expected->months) << name;
        EXPECT_EQ(locale.weekdayNames, expected->weekdays) << name;
        EXPECT_EQ(locale.firstDayOfWeek, expected->firstDay) << name;
        EXPECT_EQ(locale.todayWord, expected->today) << name;
        // An empty pattern means the picker cannot edit the formatter's pattern, as in the
        // quoted-pattern test below, so the short date is not compared.
        const std::vector<dates::PatternPart> pattern = dates::parseDatePattern(expected->pattern);
        if (!pattern.empty()) {
            dates::DateLocale byFormatter;
            byFormatter.shortDate = pattern;
            EXPECT_EQ(dates::formatDate(Date{2026, 12, 15}, locale),
                      dates::formatDate(Date{2026, 12, 15}, byFormatter))
                << name;
        }
    }
    // Guards against a loop that compares next to nothing and so passes.
    EXPECT_GT(compared, 500);
}

TEST(DateLocale, GermanNamesInTheCodePage) {
    const dates::DateLocale locale = dates::loadDateLocale("de_DE");
    EXPECT_EQ(dates::monthTitle(2026, 3, locale), "M\xE4rz 2026");
    EXPECT_EQ(locale.weekdayNames[0], "So");
    EXPECT_EQ(locale.weekdayNames[1], "Mo");
    EXPECT_EQ(locale.todayWord, "Heute");
    // dd and MM keep their leading zeros, here on a date near the start of the range.
    EXPECT_EQ(dates::formatDate(Date{1601, 1, 2}, locale), "02.01.1601");
}

TEST(DateLocale, PatternsWithQuotesOrFieldsThePickerCannotEdit) {
    // Returns "(none)" when the pattern was rejected, so a rejection is checked like any other
    // output.
    auto text = [](const char* pattern) {
        dates::DateLocale locale;
        locale.shortDate = dates::parseDatePattern(pattern);
        return locale.shortDate.empty() ? std::string("(none)") : dates::formatDate(Date{2001, 6, 9}, locale);
    };
    EXPECT_EQ(text("d. M. y"), "9. 6. 2001");
    EXPECT_EQ(text("y'年'M'月'd'日'"), "2001年6月9日");
    // Two quotes stand for one apostrophe inside or outside quoted text, and yy still prints all
    // four digits of the year.
    EXPECT_EQ(text("dd 'o''clock' MM yy"), "09 o'clock 06 2001");
    EXPECT_EQ(text("''dd''MM''y"), "'09'06'2001");
    // A month or weekday name, a missing year and a field repeated make the pattern unusable.
    EXPECT_EQ(text("d MMM y"), "(none)");
    EXPECT_EQ(text("EEE d.M.y"), "(none)");
    EXPECT_EQ(text("d.M."), "(none)");
    EXPECT_EQ(text("d.M.y d"), "(none)");
}

// LC_ALL wins over LC_TIME, which wins over LANG; an empty value counts as unset, the encoding and
// @ part are dropped, and C or POSIX give en_US_POSIX.
TEST(DateLocale, LocaleNameFromTheEnvironment) {
    const struct {
        const char* all;
        const char* time;
        const char* lang;
        const char* name;
    } cases[] = {
        {"de_DE.UTF-8", "fr_FR", "en_GB", "de_DE"}, {"", "fr_FR.UTF-8@euro", "en_GB", "fr_FR"},
        {"", "", "en_GB.UTF-8", "en_GB"},           {"", "", "C.UTF-8", "en_US_POSIX"},
        {"POSIX", "de_DE", "", "en_US_POSIX"},      {"", "", "", "en_US_POSIX"},
    };
    for (const auto& c : cases) {
        // These settings stay in the process environment after the test ends.
        setenv("LC_ALL", c.all, 1);
        setenv("LC_TIME", c.time, 1);
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(dates::userLocaleName(), c.name) << c.all << "|" << c.time << "|" << c.lang;
    }
}

}  // namespace
