/*
 * Converts between cp1252 bytes, Unicode code points and UTF-8. Single bytes map through
 * `toUnicode` and back through `fromUnicode`, which share one table for the 0x80 to 0x9F row.
 * UTF-8 is written by `appendUtf8` and read one character at a time by `decodeOne`. `decodeOne`
 * reports how many bytes it consumed, so the reading loops in `fromUtf8` and `utf8ToUnicode`
 * always advance by at least one. The whole-text functions differ only in which end is a byte
 * string, a code-point string or UTF-8, and in what replaces a character that cannot be carried:
 * '?' on the cp1252 side, U+FFFD on the Unicode side.
 */
#include "platform/gdi/codepage.h"

#include <array>
#include <cstddef>

namespace codepage {
namespace {

// The row 0x80 to 0x9F, where cp1252 differs from Latin-1. The
// undefined bytes keep their own number, as the code page's round-trip
// mapping does.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

// What `fromUnicode` and `fromUtf8` put in place of a character cp1252 cannot hold.
constexpr char kReplacement = '?';

// What the Unicode-side functions put in place of malformed UTF-8, surrogates and values beyond
// U+10FFFF.
constexpr char32_t kUnicodeReplacement = 0xFFFD;

// One step of UTF-8 decoding. The callers add `length` to their position and use `character` only
// when `valid` is set.
struct Decoded {
    char32_t character;  // meaningless when !valid
    size_t length;       // bytes consumed, always at least one
    bool valid;
};

// True for the bytes 0x80 to 0xBF, whose top two bits are 10.
bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Reads one character. A malformed sequence is consumed up to the first byte
// that cannot continue it, so that each malformed part yields exactly one
// replacement and the next valid character is never swallowed.
Decoded decodeOne(std::string_view s, size_t at) {
    // A byte below 0x80 is its own character and needs no further checks.
    const auto lead = static_cast<unsigned char>(s[at]);
    if (lead < 0x80) return {lead, 1, true};

    size_t length = 0;
    char32_t value = 0;
    unsigned char secondMin = 0x80, secondMax = 0xBF;
    // C0 and C1 are left out because every two-byte form they start is overlong, so they fall
    // through to the malformed branch below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) secondMin = 0xA0;  // overlong
        if (lead == 0xED) secondMax = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) secondMin = 0x90;  // overlong
        if (lead == 0xF4) secondMax = 0x8F;  // beyond U+10FFFF
    } else {
        // Reached by a stray continuation byte (0x80 to 0xBF), C0, C1 and F5 to FF. Only this byte
        // is consumed.
        return {0, 1, false};
    }

    for (size_t i = 1; i < length; ++i) {
        // A sequence cut off by the end of the text consumes the `i` bytes that are present. For
        // example, E2 82 at the end gives length 2 and a single replacement.
        if (at + i >= s.size()) return {0, i, false};
        const auto b = static_cast<unsigned char>(s[at + i]);
        // Only the second byte has a narrowed range. For example, E0 80 fails here with length 1,
        // and the 80 is then read as its own malformed byte, so the input yields two replacements.
        const bool inRange = i == 1 ? (b >= secondMin && b <= secondMax) : isContinuation(b);
        if (!inRange) return {0, i, false};
        value = (value << 6) | (b & 0x3F);
    }
    return {value, length, true};
}

}  // namespace

// Picks the shortest form by the code point's size. For example, U+00E9 is below 0x800, so it
// gives C3 (0xC0 | 3) and A9 (0x80 | 0x29).
void appendUtf8(std::string& out, char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kUnicodeReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t toUnicode(unsigned char byte) {
    // Only the 0x80 to 0x9F row needs the table; every other byte has the same number in Latin-1
    // and Unicode.
    if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
    return byte;
}

// Characters below 0x80 and from 0xA0 to 0xFF map straight back. Everything else is looked up by a
// linear search of the 32-entry row. The C1 codes 0x80 to 0x9F are found only where the table
// lists them.
char fromUnicode(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<char>(static_cast<unsigned char>(character));
    for (size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == character) return static_cast<char>(0x80 + i);
    return kReplacement;
}

std::string toUtf8(std::string_view cp1252) {
    std::string out;
    out.reserve(cp1252.size());
    for (char c : cp1252) appendUtf8(out, toUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::string fromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        const Decoded d = decodeOne(utf8, at);
        // A character that decodes correctly but has no cp1252 byte also becomes '?', through
        // `fromUnicode`.
        out += d.valid ? fromUnicode(d.character) : kReplacement;
        at += d.length;
    }
    return out;
}

std::u32string widen(std::string_view cp1252) {
    std::u32string out;
    out.reserve(cp1252.size());
    for (char c : cp1252) out += toUnicode(static_cast<unsigned char>(c));
    return out;
}

std::string narrow(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) out += fromUnicode(c);
    return out;
}

std::string unicodeToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) appendUtf8(out, c);
    return out;
}

std::u32string utf8ToUnicode(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        const Decoded d = decodeOne(utf8, at);
        out += d.valid ? d.character : kUnicodeReplacement;
        at += d.length;
    }
    return out;
}

// Copies element by element, so each code point keeps its value as a wchar_t.
std::wstring toWide(std::u32string_view text) {
    return std::wstring(text.begin(), text.end());
}

std::u32string fromWide(std::wstring_view text) {
    return std::u32string(text.begin(), text.end());
}

}  // namespace codepage
