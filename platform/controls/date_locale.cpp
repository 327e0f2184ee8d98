#include "platform/controls/date_locale.h"

#include <unicode/ucal.h>
#include <unicode/uchar.h>
#include <unicode/udat.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <memory>

#include "platform/gdi/codepage.h"

namespace dates {
namespace {

constexpr std::string_view kRootPattern = "yyyy-MM-dd";

struct DateFormatCloser {
    void operator()(UDateFormat* format) const { udat_close(format); }
};
using DateFormatHandle = std::unique_ptr<UDateFormat, DateFormatCloser>;

std::string language(const char* locale) {
    char out[ULOC_LANG_CAPACITY] = "";
    UErrorCode status = U_ZERO_ERROR;
    uloc_getLanguage(locale, out, ULOC_LANG_CAPACITY, &status);
    return U_SUCCESS(status) ? out : "";
}

// For a language it has no data for, ICU quietly takes its own default
// locale, which follows other variables than the one chosen for dates; the
// built-in English names and the root pattern are the better fallback then.
bool servesLanguage(const UDateFormat* format, const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const char* valid = udat_getLocaleByType(format, ULOC_VALID_LOCALE, &status);
    if (U_FAILURE(status) || !valid) return false;
    const std::string wanted = language(locale.c_str());
    return wanted.empty() ? std::string_view(valid) == "root" : language(valid) == wanted;
}

DateFormatHandle openDateFormat(UDateFormatStyle dateStyle, const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    DateFormatHandle format(udat_open(UDAT_NONE, dateStyle, locale.c_str(), nullptr, 0, nullptr, 0, &status));
    if (U_FAILURE(status)) format.reset();
    return format;
}

std::string toCodePage(const UChar* text, int32_t length) {
    std::string utf8(static_cast<size_t>(length) * 3 + 1, '\0');
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &written, text, length, &status);
    if (U_FAILURE(status)) return "";
    utf8.resize(static_cast<size_t>(written));
    return codepage::fromUtf8(utf8);
}

std::string symbol(const UDateFormat* format, UDateFormatSymbolType type, int32_t index) {
    UChar text[64];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = udat_getSymbols(format, type, index, text, 64, &status);
    return U_SUCCESS(status) ? toCodePage(text, length) : "";
}

std::string pattern(const UDateFormat* format) {
    UChar text[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = udat_toPattern(format, false, text, 128, &status);
    return U_SUCCESS(status) ? toCodePage(text, length) : "";
}

// Weekday columns are narrow; "Mo." reads as "Mo" there, as the classic
// calendar shows it.
std::string withoutFinalDot(std::string name) {
    if (name.size() > 1 && name.back() == '.') name.pop_back();
    return name;
}

// The relative formatter knows the locale's word for today; it stands at the
// start of a line, so it begins with a capital. It does not tell which
// locale it serves, so it is asked only for a language the plain formatter
// has shown ICU to know.
std::string todayWord(const std::string& locale) {
    DateFormatHandle relative = openDateFormat(UDAT_SHORT_RELATIVE, locale);
    if (!relative) return "";
    UChar text[64];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = udat_format(relative.get(), ucal_getNow(), text, 64, nullptr, &status);
    if (U_FAILURE(status) || length <= 0 || length > 64) return "";
    text[0] = static_cast<UChar>(u_toupper(text[0]));
    return toCodePage(text, length);
}

void takeFromFormat(const UDateFormat* format, DateLocale& locale) {
    locale.shortDate = parseDatePattern(pattern(format));
    for (int month = 0; month < 12; ++month) {
        std::string name = symbol(format, UDAT_STANDALONE_MONTHS, month);
        if (!name.empty()) locale.monthNames[static_cast<size_t>(month)] = name;
    }
    // ICU counts weekdays from 1 = Sunday.
    for (int day = 0; day < 7; ++day) {
        std::string name = withoutFinalDot(symbol(format, UDAT_SHORTER_WEEKDAYS, day + 1));
        if (!name.empty()) locale.weekdayNames[static_cast<size_t>(day)] = name;
    }
    const int32_t first = ucal_getAttribute(udat_getCalendar(format), UCAL_FIRST_DAY_OF_WEEK);
    if (first >= UCAL_SUNDAY && first <= UCAL_SATURDAY) locale.firstDayOfWeek = first - UCAL_SUNDAY;
}

}  // namespace

std::vector<PatternPart> parseDatePattern(std::string_view text) {
    std::vector<PatternPart> parts;
    int seen[3] = {0, 0, 0};
    auto literal = [&](char c) {
        if (parts.empty() || parts.back().isField) parts.push_back(PatternPart{});
        parts.back().literal += c;
    };
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\'') {
            // Quoted text; two quotes stand for one.
            size_t end = i + 1;
            if (end < text.size() && text[end] == '\'') {
                literal('\'');
                i = end + 1;
                continue;
            }
            for (; end < text.size(); ++end) {
                if (text[end] != '\'') {
                    literal(text[end]);
                } else if (end + 1 < text.size() && text[end + 1] == '\'') {
                    literal('\'');
                    ++end;
                } else {
                    break;
                }
            }
            i = end + 1;
            continue;
        }
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter) {
            literal(c);
            ++i;
            continue;
        }
        size_t run = i;
        while (run < text.size() && text[run] == c) ++run;
        const int width = static_cast<int>(run - i);
        i = run;
        PatternPart part;
        part.isField = true;
        if (c == 'd' && width <= 2) {
            part.field = DateField::Day;
        } else if ((c == 'M' || c == 'L') && width <= 2) {
            part.field = DateField::Month;
        } else if (c == 'y') {
            part.field = DateField::Year;
        } else {
            return {};
        }
        part.width = part.field == DateField::Year ? 4 : width;
        ++seen[static_cast<int>(part.field)];
        parts.push_back(part);
    }
    if (seen[0] != 1 || seen[1] != 1 || seen[2] != 1) return {};
    return parts;
}

DateLocale loadDateLocale(const std::string& icuLocale) {
    DateLocale locale;
    locale.monthNames = {"January", "February", "March",     "April",   "May",      "June",
                         "July",    "August",   "September", "October", "November", "December"};
    locale.weekdayNames = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
    locale.todayWord = "Today";
    DateFormatHandle format = openDateFormat(UDAT_SHORT, icuLocale);
    if (format && servesLanguage(format.get(), icuLocale)) {
        takeFromFormat(format.get(), locale);
        if (std::string word = todayWord(icuLocale); !word.empty()) locale.todayWord = word;
    }
    if (locale.shortDate.empty()) locale.shortDate = parseDatePattern(kRootPattern);
    return locale;
}

std::string userLocaleName() {
    std::string name;
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            name = value;
            break;
        }
    }
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return "en_US_POSIX";
    return name;
}

const DateLocale& userDateLocale() {
    static const DateLocale locale = loadDateLocale(userLocaleName());
    return locale;
}

std::string fieldText(const PatternPart& part, const Date& date) {
    const int value = part.field == DateField::Day     ? date.day
                      : part.field == DateField::Month ? date.month
                                                       : date.year;
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < part.width)
        digits.insert(0, static_cast<size_t>(part.width) - digits.size(), '0');
    return digits;
}

std::string formatDate(const Date& date, const DateLocale& locale) {
    std::string text;
    for (const PatternPart& part : locale.shortDate)
        text += part.isField ? fieldText(part, date) : part.literal;
    return text;
}

std::string monthTitle(int year, int month, const DateLocale& locale) {
    return locale.monthNames[static_cast<size_t>(month - 1)] + " " + std::to_string(year);
}

}  // namespace dates
