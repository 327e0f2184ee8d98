// The date controls in the user's own letters: names, the word for today and
// the short date of locales in many scripts, as code points, and the
// calendar's columns and title holding them at the gallery's size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/controls/date_locale.h"
#include "platform/controls/environment_locale.h"
#include "platform/controls/month_calendar.h"
#include "platform/gdi/codepage.h"
#include "tests/canvas.h"

namespace {

using dates::Date;

std::string utf8(std::u32string_view text) {
    return codepage::unicodeToUtf8(text);
}

struct LocaleCase {
    const char* locale;
    const char* october;   // stand-alone, as the calendar's title shows it
    const char* weekdays;  // short, Sunday first, separated by "|"
    const char* today;
    const char* shortDate;  // of 2026-12-15
    int firstDay;           // 0 = Sunday
};

const LocaleCase kLocales[] = {
    {"de_DE", "Oktober", "So|Mo|Di|Mi|Do|Fr|Sa", "Heute", "15.12.2026", 1},
    {"en_US", "October", "Su|Mo|Tu|We|Th|Fr|Sa", "Today", "12/15/2026", 0},
    {"pl_PL", "październik", "nie|pon|wto|śro|czw|pią|sob", "Dzisiaj", "15.12.2026", 1},
    {"cs_CZ", "říjen", "ne|po|út|st|čt|pá|so", "Dnes", "15.12.2026", 1},
    {"tr_TR", "Ekim", "Pa|Pt|Sa|Ça|Pe|Cu|Ct", "Bugün", "15.12.2026", 1},
    {"ru_RU", "октябрь", "вс|пн|вт|ср|чт|пт|сб", "Сегодня", "15.12.2026", 1},
    {"el_GR", "Οκτώβριος", "Κυ|Δε|Τρ|Τε|Πέ|Πα|Σά", "Σήμερα", "15/12/2026", 1},
    {"ja_JP", "10月", "日|月|火|水|木|金|土", "今日", "2026/12/15", 0},
    {"zh_CN", "十月", "周日|周一|周二|周三|周四|周五|周六", "今天", "2026/12/15", 1},
    {"ar_EG", "أكتوبر", "أحد|إثنين|ثلاثاء|أربعاء|خميس|جمعة|سبت", "اليوم", "15\u200F/12\u200F/2026", 6},
    {"he_IL", "אוקטובר", "א׳|ב׳|ג׳|ד׳|ה׳|ו׳|ש׳", "היום", "15.12.2026", 0},
    {"th_TH", "ตุลาคม", "อา|จ|อ|พ|พฤ|ศ|ส", "วันนี้", "15/12/2026", 0},
    {"fa_IR", "اکتبر", "۱ش|۲ش|۳ش|۴ش|۵ش|ج|ش", "امروز", "2026/12/15", 6},
};

std::string joined(const std::array<std::u32string, 7>& names) {
    std::string out;
    for (const auto& name : names) out += (out.empty() ? "" : "|") + utf8(name);
    return out;
}

TEST(DateLocales, NamesTodayAndShortDateInTheLocalesOwnLetters) {
    for (const auto& c : kLocales) {
        const dates::DateLocale locale = dates::loadDateLocale(c.locale);
        EXPECT_EQ(utf8(locale.monthNames[9]), c.october) << c.locale;
        EXPECT_EQ(joined(locale.weekdayNames), c.weekdays) << c.locale;
        EXPECT_EQ(utf8(locale.todayWord), c.today) << c.locale;
        EXPECT_EQ(utf8(dates::formatDate(Date{2026, 12, 15}, locale)), c.shortDate) << c.locale;
        EXPECT_EQ(locale.firstDayOfWeek, c.firstDay) << c.locale;
    }
}

// What the calendar draws is in the locale's own digits, what the program
// reads (the short date) in ASCII digits, which its code page holds.
TEST(DateLocales, DrawnNumbersInTheLocalesDigits) {
    const struct {
        const char* locale;
        const char* title;  // of December 2026
        const char* today;  // the today line of 2026-12-15
    } cases[] = {
        {"ar_EG", "ديسمبر ٢٠٢٦", "اليوم: ١٥\u200F/١٢\u200F/٢٠٢٦"},
        {"fa_IR", "دسامبر ۲۰۲۶", "امروز: ۲۰۲۶/۱۲/۱۵"},
        {"ar_MA", "دجنبر 2026", "اليوم: 15\u200F/12\u200F/2026"},
        {"th_TH", "ธันวาคม 2026", "วันนี้: 15/12/2026"},
        {"de_DE", "Dezember 2026", "Heute: 15.12.2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const dates::DateLocale locale = dates::loadDateLocale(c.locale);
        EXPECT_EQ(utf8(dates::monthTitle(2026, 12, locale)), c.title);
        EXPECT_EQ(utf8(dates::todayLine(Date{2026, 12, 15}, locale)), c.today);
        const std::u32string shortDate = dates::formatDate(Date{2026, 12, 15}, locale);
        EXPECT_TRUE(std::all_of(shortDate.begin(), shortDate.end(), [](char32_t ch) {
            return ch < 0x80 || ch == 0x200F;
        })) << utf8(shortDate);
    }
}

// Whatever the environment names, the date controls get a locale of sound
// data: a name ICU has no data for gives English names and the root
// locale's ISO date, and a value that is no locale name at all is not
// handed to ICU and reads as the C locale, as it does for the C library.
TEST(DateLocales, LocalesWithoutDataOrWithoutSenseFallBack) {
    const struct {
        const char* value;  // of LC_ALL
        const char* name;   // the locale name taken from it
        const char* december;
        const char* shortDate;  // of 2026-12-15
    } cases[] = {
        {"de_DE.UTF-8@foo", "de_DE", "Dezember", "15.12.2026"},
        {"sr_Latn_RS.UTF-8", "sr_Latn_RS", "decembar", "15.12.2026."},
        {"xx_YY", "xx_YY", "December", "2026-12-15"},
        {"tlh", "tlh", "December", "2026-12-15"},
        {"root", "root", "December", "2026-12-15"},
        {"und_DE", "und_DE", "December", "2026-12-15"},
        {"zz_001.UTF-8", "zz_001", "December", "2026-12-15"},
        {"../../etc", "", "December", "12/15/2026"},
        {"de_DE/../../../tmp/x", "", "December", "12/15/2026"},
        {"de_DE;rm -rf ~", "", "December", "12/15/2026"},
        {"de_", "", "December", "12/15/2026"},
        {"_DE", "", "December", "12/15/2026"},
        {"d", "", "December", "12/15/2026"},
        {"deutsch_deutschland", "", "December", "12/15/2026"},
        {".UTF-8", "", "December", "12/15/2026"},
        {"@euro", "", "December", "12/15/2026"},
        {"C.UTF-8", "", "December", "12/15/2026"},
    };
    unsetenv("LC_TIME");
    unsetenv("LANG");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        setenv("LC_ALL", c.value, 1);
        EXPECT_EQ(controls::environmentLocale("LC_TIME"), c.name);
        const dates::DateLocale locale = dates::loadDateLocale(dates::userLocaleName());
        EXPECT_EQ(utf8(locale.monthNames[11]), c.december);
        EXPECT_EQ(utf8(dates::formatDate(Date{2026, 12, 15}, locale)), c.shortDate);
    }
    unsetenv("LC_ALL");
}

int widthOf(HDC dc, std::u32string_view text) {
    const std::wstring wide = codepage::toWide(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.data(), static_cast<int>(wide.size()), &size);
    return size.cx;
}

// The gallery's calendar is 220 by 120 pixels in the dialog font.
TEST(DateLocales, TheGallerysCalendarHoldsEveryNameInItsColumnsAndTitle) {
    Canvas canvas(240, 40);
    HDC dc = canvas.dc();
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    const controls::CalendarLayout layout = controls::layoutCalendar(RECT{0, 0, 220, 120}, metrics.tmHeight);
    const RECT column = layout.cell(0);
    const int columnWidth = column.right - column.left;
    const int titleRoom = layout.nextButton.left - layout.previousButton.right;
    for (const auto& c : kLocales) {
        const dates::DateLocale locale = dates::loadDateLocale(c.locale);
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        // Each name leaves four pixels of its column free, so neighbours never touch.
        for (const auto& name : controls::weekdayNamesFitting(dc, locale, columnWidth))
            EXPECT_LE(widthOf(dc, name) + 4, columnWidth) << c.locale << " " << utf8(name);
        EXPECT_LE(widthOf(dc, dates::todayLine(Date{2026, 12, 28}, locale)), layout.todayLine.right - 20)
            << c.locale;
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        for (int month = 1; month <= 12; ++month)
            EXPECT_LE(widthOf(dc, dates::monthTitle(2026, month, locale)), titleRoom)
                << c.locale << " " << month;
    }
    // In a column as narrow as the narrow names, none is wider than it.
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    for (const auto& c : kLocales) {
        const dates::DateLocale locale = dates::loadDateLocale(c.locale);
        int narrowest = 0;
        for (const auto& name : locale.narrowWeekdayNames) narrowest = std::max(narrowest, widthOf(dc, name));
        for (const auto& name : controls::weekdayNamesFitting(dc, locale, narrowest))
            EXPECT_LE(widthOf(dc, name), narrowest) << c.locale << " " << utf8(name);
    }
    // Where the short names fit they are kept.
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    EXPECT_EQ(joined(controls::weekdayNamesFitting(dc, dates::loadDateLocale("de_DE"), columnWidth)),
              "So|Mo|Di|Mi|Do|Fr|Sa");
}

}  // namespace
