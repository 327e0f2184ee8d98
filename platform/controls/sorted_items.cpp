#include "platform/controls/sorted_items.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/controls/environment_locale.h"
#include "platform/gdi/codepage.h"

namespace controls {
namespace {

struct CollatorCloser {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};
using CollatorHandle = std::unique_ptr<UCollator, CollatorCloser>;

// The locale that decides how text sorts; the C and POSIX locales, and an
// environment that names none, sort by the root collation.
std::string collationLocale() {
    const std::string locale = environmentLocale("LC_COLLATE");
    return locale.empty() ? "root" : locale;
}

// Secondary strength tells accents apart but not case, so "alice" and
// "Alice" are equal keys while "Anne" and "Änne" are not.
CollatorHandle openCollator() {
    UErrorCode status = U_ZERO_ERROR;
    CollatorHandle collator(ucol_open(collationLocale().c_str(), &status));
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        collator.reset(ucol_open("root", &status));
    }
    if (U_FAILURE(status)) return nullptr;
    ucol_setStrength(collator.get(), UCOL_SECONDARY);
    return collator;
}

// Every Windows-1252 character lies in the Basic Multilingual Plane, so one
// byte gives one UTF-16 unit.
std::u16string toUtf16(std::string_view cp1252) {
    std::u16string out(cp1252.size(), u'\0');
    std::transform(cp1252.begin(), cp1252.end(), out.begin(), [](char c) {
        return static_cast<char16_t>(codepage::toUnicode(static_cast<unsigned char>(c)));
    });
    return out;
}

char lowerCase(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // ASCII and the Latin-1 capitals (except the multiplication sign) lie
    // 0x20 below their small letters in Windows-1252.
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7))
        return static_cast<char>(byte + 0x20);
    return c;
}

}  // namespace

int collate(std::string_view a, std::string_view b) {
    static const CollatorHandle collator = openCollator();
    const std::u16string left = toUtf16(a), right = toUtf16(b);
    const auto leftLength = static_cast<int32_t>(left.size()),
               rightLength = static_cast<int32_t>(right.size());
    if (collator) {
        switch (ucol_strcoll(collator.get(), left.data(), leftLength, right.data(), rightLength)) {
            case UCOL_LESS:
                return -1;
            case UCOL_GREATER:
                return 1;
            default:
                return 0;
        }
    }
    // Without collation data ICU can still fold case, which keeps the order
    // case-insensitive if not locale-aware.
    UErrorCode status = U_ZERO_ERROR;
    return u_strCaseCompare(left.data(), leftLength, right.data(), rightLength, U_FOLD_CASE_DEFAULT, &status);
}

int EntryList::add(std::string_view text, bool sorted) {
    auto at = m_entries.end();
    if (sorted)
        at = std::upper_bound(
            m_entries.begin(), m_entries.end(), text,
            [](std::string_view key, const Entry& entry) { return collate(key, entry.text) < 0; });
    at = m_entries.insert(at, Entry{std::string(text)});
    return static_cast<int>(at - m_entries.begin());
}

int EntryList::insert(int index, std::string_view text) {
    if (index < -1 || index > count()) return -1;
    const int at = index == -1 ? count() : index;
    m_entries.insert(m_entries.begin() + at, Entry{std::string(text)});
    return at;
}

void EntryList::erase(int index) {
    m_entries.erase(m_entries.begin() + index);
}

int EntryList::findByInitial(char letter, int from) const {
    const int n = count();
    for (int step = 1; step <= n; ++step) {
        const int i = ((from + step) % n + n) % n;
        const std::string& text = m_entries[static_cast<size_t>(i)].text;
        if (!text.empty() && lowerCase(text.front()) == lowerCase(letter)) return i;
    }
    return -1;
}

static_assert(EntryList::kNoEntry == LB_ERR && EntryList::kNoEntry == CB_ERR);

LRESULT EntryList::copyText(WPARAM index, LPARAM buffer) const {
    if (!contains(index) || !buffer) return kNoEntry;
    const std::string& text = m_entries[index].text;
    std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
    return static_cast<LRESULT>(text.size());
}

LRESULT EntryList::textLength(WPARAM index) const {
    if (!contains(index)) return kNoEntry;
    return static_cast<LRESULT>(m_entries[index].text.size());
}

LRESULT EntryList::data(WPARAM index) const {
    if (!contains(index)) return kNoEntry;
    return m_entries[index].data;
}

LRESULT EntryList::setData(WPARAM index, LPARAM data) {
    if (!contains(index)) return kNoEntry;
    m_entries[index].data = data;
    return TRUE;
}

}  // namespace controls
