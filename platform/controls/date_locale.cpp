#include "platform/controls/date_locale.h"

#include <unicode/resbund.h>
#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>
#include <unicode/ures.h>

#include <initializer_list>
#include <memory>
#include <optional>

#include "platform/controls/environment_locale.h"
#include "platform/gdi/codepage.h"

namespace dates {
namespace {

constexpr std::u32string_view kRootPattern = U"yyyy-MM-dd";

// Where the short date pattern stands among a calendar's date and time
// patterns: four time styles, then full, long, medium and short date.
constexpr int32_t kShortDatePattern = 7;

std::u32string codePoints(const icu::UnicodeString& text) {
    std::u32string out(static_cast<size_t>(text.countChar32()), U'\0');
    UErrorCode status = U_ZERO_ERROR;
    text.toUTF32(reinterpret_cast<UChar32*>(out.data()), static_cast<int32_t>(out.size()), status);
    return U_SUCCESS(status) ? out : std::u32string();
}

std::string language(const char* locale) {
    char out[ULOC_LANG_CAPACITY] = "";
    UErrorCode status = U_ZERO_ERROR;
    uloc_getLanguage(locale, out, ULOC_LANG_CAPACITY, &status);
    return U_SUCCESS(status) ? out : "";
}

// For a language it has no data for, ICU quietly falls back to its default
// locale, which follows other variables than the one chosen for dates; the
// built-in English names and the root pattern are the better fallback then.
bool servesLanguage(const icu::ResourceBundle& bundle, const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale valid = bundle.getLocale(ULOC_VALID_LOCALE, status);
    if (U_FAILURE(status)) return false;
    const std::string wanted = language(locale.c_str());
    return wanted.empty() ? std::string_view(valid.getName()) == "root" : language(valid.getName()) == wanted;
}

// Follows a path of keys from the locale towards the root locale, as the
// locale's data inherits what it does not say itself.
std::optional<icu::ResourceBundle> find(const icu::ResourceBundle& from,
                                        std::initializer_list<const char*> path) {
    UErrorCode status = U_ZERO_ERROR;
    icu::ResourceBundle at = from;
    for (const char* key : path) {
        at = at.getWithFallback(key, status);
        if (U_FAILURE(status)) return std::nullopt;
    }
    return at;
}

// The texts of an array; a locale's entry may itself be an array whose first
// text is the one meant, followed by notes on how to show numbers.
std::vector<std::u32string> texts(icu::ResourceBundle array) {
    std::vector<std::u32string> out;
    for (int32_t i = 0; i < array.getSize(); ++i) {
        UErrorCode status = U_ZERO_ERROR;
        icu::ResourceBundle item = array.get(i, status);
        if (U_SUCCESS(status) && item.getType() == URES_ARRAY) item = item.get(0, status);
        const icu::UnicodeString text = item.getString(status);
        out.push_back(U_SUCCESS(status) ? codePoints(text) : U"");
    }
    return out;
}

// Weekday columns are narrow; "Mo." reads as "Mo" there, as the classic
// calendar shows it.
std::u32string withoutFinalDot(std::u32string name) {
    if (name.size() > 1 && name.back() == U'.') name.pop_back();
    return name;
}

// The region whose custom sets the first day of the week: the locale's own,
// else the one its language most likely means, else the world's.
std::string weekRegion(const std::string& locale) {
    char region[ULOC_COUNTRY_CAPACITY] = "";
    UErrorCode status = U_ZERO_ERROR;
    uloc_getCountry(locale.c_str(), region, ULOC_COUNTRY_CAPACITY, &status);
    if (U_SUCCESS(status) && region[0] != '\0') return region;
    char likely[ULOC_FULLNAME_CAPACITY] = "";
    status = U_ZERO_ERROR;
    uloc_addLikelySubtags(locale.c_str(), likely, ULOC_FULLNAME_CAPACITY, &status);
    status = U_ZERO_ERROR;
    uloc_getCountry(likely, region, ULOC_COUNTRY_CAPACITY, &status);
    return U_SUCCESS(status) && region[0] != '\0' ? region : "001";
}

struct BundleCloser {
    void operator()(UResourceBundle* bundle) const { ures_close(bundle); }
};
using BundleHandle = std::unique_ptr<UResourceBundle, BundleCloser>;

// The week data is no locale's own: it is opened directly, since a bundle
// opened the usual way would fall back to the root locale, which lacks it.
// ICU counts weekdays from 1 = Sunday.
std::optional<int> firstDayOfWeek(const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const BundleHandle supplemental(ures_openDirect(nullptr, "supplementalData", &status));
    const BundleHandle weeks(ures_getByKey(supplemental.get(), "weekData", nullptr, &status));
    if (U_FAILURE(status)) return std::nullopt;
    BundleHandle week(ures_getByKey(weeks.get(), weekRegion(locale).c_str(), nullptr, &status));
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        week.reset(ures_getByKey(weeks.get(), "001", nullptr, &status));
    }
    int32_t length = 0;
    const int32_t* values = ures_getIntVector(week.get(), &length, &status);
    if (U_FAILURE(status) || length < 1 || values[0] < 1 || values[0] > 7) return std::nullopt;
    return values[0] - 1;
}

// The digits of the locale's default numbering system, or nothing when
// that system is not a plain set of ten digits (Roman numerals and the like
// are algorithmic). The systems are no locale's own data either; most
// locales use ASCII digits, and for them the systems are not opened.
std::u32string defaultDigits(const icu::ResourceBundle& bundle) {
    const auto system = find(bundle, {"NumberElements", "default"});
    if (!system) return U"";
    UErrorCode status = U_ZERO_ERROR;
    std::string name;
    system->getString(status).toUTF8String(name);
    if (U_FAILURE(status) || name == "latn") return U"";
    const BundleHandle file(ures_openDirect(nullptr, "numberingSystems", &status));
    const BundleHandle systems(ures_getByKey(file.get(), "numberingSystems", nullptr, &status));
    const BundleHandle chosen(ures_getByKey(systems.get(), name.c_str(), nullptr, &status));
    const BundleHandle algorithmic(ures_getByKey(chosen.get(), "algorithmic", nullptr, &status));
    const int32_t isAlgorithmic = ures_getInt(algorithmic.get(), &status);
    int32_t length = 0;
    const UChar* desc = ures_getStringByKey(chosen.get(), "desc", &length, &status);
    if (U_FAILURE(status) || isAlgorithmic != 0) return U"";
    const std::u32string digits = codePoints(icu::UnicodeString(desc, length));
    return digits.size() == 10 ? digits : U"";
}

void takeFromBundle(const icu::ResourceBundle& bundle, const std::string& name, DateLocale& locale) {
    if (auto patterns = find(bundle, {"calendar", "gregorian", "DateTimePatterns"})) {
        const std::vector<std::u32string> all = texts(*patterns);
        if (all.size() > kShortDatePattern) locale.shortDate = parseDatePattern(all[kShortDatePattern]);
    }
    if (auto months = find(bundle, {"calendar", "gregorian", "monthNames", "stand-alone", "wide"})) {
        const std::vector<std::u32string> names = texts(*months);
        for (size_t month = 0; month < 12 && month < names.size(); ++month)
            if (!names[month].empty()) locale.monthNames[month] = names[month];
    }
    auto days = find(bundle, {"calendar", "gregorian", "dayNames", "format", "short"});
    if (!days) days = find(bundle, {"calendar", "gregorian", "dayNames", "format", "abbreviated"});
    if (days) {
        const std::vector<std::u32string> names = texts(*days);
        for (size_t day = 0; day < 7 && day < names.size(); ++day)
            if (!names[day].empty()) locale.weekdayNames[day] = withoutFinalDot(names[day]);
    }
    locale.narrowWeekdayNames = locale.weekdayNames;
    auto narrow = find(bundle, {"calendar", "gregorian", "dayNames", "stand-alone", "narrow"});
    if (!narrow) narrow = find(bundle, {"calendar", "gregorian", "dayNames", "format", "narrow"});
    if (narrow) {
        const std::vector<std::u32string> names = texts(*narrow);
        for (size_t day = 0; day < 7 && day < names.size(); ++day)
            if (!names[day].empty()) locale.narrowWeekdayNames[day] = names[day];
    }
    if (auto first = firstDayOfWeek(name)) locale.firstDayOfWeek = *first;
    if (std::u32string digits = defaultDigits(bundle); !digits.empty()) locale.digits = std::move(digits);
    // The word for today stands at the start of a line, so it begins with a
    // capital.
    if (auto today = find(bundle, {"fields", "day", "relative", "0"})) {
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString word = today->getString(status);
        if (U_SUCCESS(status) && !word.isEmpty()) {
            const UChar32 first = word.char32At(0);
            word.replace(0, U16_LENGTH(first), u_toupper(first));
            locale.todayWord = codePoints(word);
        }
    }
}

}  // namespace

std::vector<PatternPart> parseDatePattern(std::u32string_view text) {
    std::vector<PatternPart> parts;
    int seen[3] = {0, 0, 0};
    auto literal = [&](char32_t c) {
        if (parts.empty() || parts.back().isField) parts.push_back(PatternPart{});
        parts.back().literal += c;
    };
    for (size_t i = 0; i < text.size();) {
        const char32_t c = text[i];
        if (c == U'\'') {
            // Quoted text; two quotes stand for one.
            size_t end = i + 1;
            if (end < text.size() && text[end] == U'\'') {
                literal(U'\'');
                i = end + 1;
                continue;
            }
            for (; end < text.size(); ++end) {
                if (text[end] != U'\'') {
                    literal(text[end]);
                } else if (end + 1 < text.size() && text[end + 1] == U'\'') {
                    literal(U'\'');
                    ++end;
                } else {
                    break;
                }
            }
            i = end + 1;
            continue;
        }
        const bool letter = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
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
        if (c == U'd' && width <= 2) {
            part.field = DateField::Day;
        } else if ((c == U'M' || c == U'L') && width <= 2) {
            part.field = DateField::Month;
        } else if (c == U'y') {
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
    locale.monthNames = {U"January", U"February", U"March",     U"April",   U"May",      U"June",
                         U"July",    U"August",   U"September", U"October", U"November", U"December"};
    locale.weekdayNames = {U"Su", U"Mo", U"Tu", U"We", U"Th", U"Fr", U"Sa"};
    locale.narrowWeekdayNames = {U"S", U"M", U"T", U"W", U"T", U"F", U"S"};
    locale.todayWord = U"Today";
    UErrorCode status = U_ZERO_ERROR;
    const icu::ResourceBundle bundle(nullptr, icu::Locale(icuLocale.c_str()), status);
    if (U_SUCCESS(status) && servesLanguage(bundle, icuLocale)) takeFromBundle(bundle, icuLocale, locale);
    if (locale.shortDate.empty()) locale.shortDate = parseDatePattern(kRootPattern);
    return locale;
}

std::string userLocaleName() {
    const std::string name = controls::environmentLocale("LC_TIME");
    return name.empty() ? "en_US_POSIX" : name;
}

const DateLocale& userDateLocale() {
    static const DateLocale locale = loadDateLocale(userLocaleName());
    return locale;
}

int fieldValue(const Date& date, DateField field) {
    return field == DateField::Day ? date.day : field == DateField::Month ? date.month : date.year;
}

std::u32string fieldText(const PatternPart& part, const Date& date) {
    std::u32string digits = codepage::widen(std::to_string(fieldValue(date, part.field)));
    if (static_cast<int>(digits.size()) < part.width)
        digits.insert(0, static_cast<size_t>(part.width) - digits.size(), U'0');
    return digits;
}

std::u32string formatDate(const Date& date, const DateLocale& locale) {
    std::u32string text;
    for (const PatternPart& part : locale.shortDate)
        text += part.isField ? fieldText(part, date) : part.literal;
    return text;
}

std::u32string shownDigits(std::u32string text, const DateLocale& locale) {
    for (char32_t& c : text)
        if (c >= U'0' && c <= U'9') c = locale.digits[c - U'0'];
    return text;
}

std::u32string monthTitle(int year, int month, const DateLocale& locale) {
    return locale.monthNames[static_cast<size_t>(month - 1)] + U" " +
           shownDigits(codepage::widen(std::to_string(year)), locale);
}

std::u32string todayLine(const Date& today, const DateLocale& locale) {
    return locale.todayWord + U": " + shownDigits(formatDate(today, locale), locale);
}

}  // namespace dates
