#include "platform/controls/sorted_items.h"

#include <unicode/uchar.h>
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

// A code point that is no character (a lone surrogate, a value beyond
// U+10FFFF) would break the UTF-16 the collator reads; it sorts as U+FFFD.
std::u16string toUtf16(std::u32string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

// Simple case folding, one code point for one, so that a typed letter and a
// searched prefix meet an entry's text character by character.
char32_t folded(char32_t c) {
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

bool startsWithFolded(std::u32string_view text, std::u32string_view prefix, bool whole) {
    if (text.size() < prefix.size() || (whole && text.size() != prefix.size())) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (folded(text[i]) != folded(prefix[i])) return false;
    return true;
}

}  // namespace

std::u32string messageText(LPARAM text, TextForm form) {
    if (!text) return {};
    if (form == TextForm::Unicode) return codepage::fromWide(reinterpret_cast<LPCWSTR>(text));
    return codepage::widen(reinterpret_cast<LPCSTR>(text));
}

int collate(std::u32string_view a, std::u32string_view b) {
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

int EntryList::add(std::u32string_view text, bool sorted) {
    auto at = m_entries.end();
    if (sorted)
        at = std::upper_bound(
            m_entries.begin(), m_entries.end(), text,
            [](std::u32string_view key, const Entry& entry) { return collate(key, entry.text) < 0; });
    at = m_entries.insert(at, Entry{std::u32string(text)});
    return static_cast<int>(at - m_entries.begin());
}

int EntryList::insert(int index, std::u32string_view text) {
    if (index < -1 || index > count()) return -1;
    const int at = index == -1 ? count() : index;
    m_entries.insert(m_entries.begin() + at, Entry{std::u32string(text)});
    return at;
}

void EntryList::erase(int index) {
    m_entries.erase(m_entries.begin() + index);
}

int EntryList::findByInitial(char32_t letter, int from) const {
    const int n = count();
    for (int step = 1; step <= n; ++step) {
        const int i = ((from + step) % n + n) % n;
        const std::u32string& text = m_entries[static_cast<size_t>(i)].text;
        if (!text.empty() && folded(text.front()) == folded(letter)) return i;
    }
    return -1;
}

int EntryList::find(std::u32string_view prefix, WPARAM from, bool whole) const {
    const int n = count();
    const int start = contains(from) ? static_cast<int>(from) : -1;
    for (int step = 1; step <= n; ++step) {
        const int i = (start + step) % n;
        if (startsWithFolded(m_entries[static_cast<size_t>(i)].text, prefix, whole)) return i;
    }
    return -1;
}

static_assert(EntryList::kNoEntry == LB_ERR && EntryList::kNoEntry == CB_ERR);

LRESULT EntryList::copyText(WPARAM index, LPARAM buffer, TextForm form) const {
    if (!contains(index) || !buffer) return kNoEntry;
    const std::u32string& text = m_entries[index].text;
    if (form == TextForm::Unicode) {
        auto* out = reinterpret_cast<LPWSTR>(buffer);
        std::copy(text.begin(), text.end(), out);
        out[text.size()] = L'\0';
    } else {
        const std::string narrow = codepage::narrow(text);
        std::memcpy(reinterpret_cast<char*>(buffer), narrow.c_str(), narrow.size() + 1);
    }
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
