// Conversion between the cp1252 code page, in which the program keeps
// all of its texts, and Unicode, in which the window system keeps them and
// which fonts, the keyboard, the clipboard and the terminal speak. The
// program's texts are converted where they cross into the window system (the
// "A" functions and messages), and UTF-8 where text leaves the process.
#pragma once

#include <string>
#include <string_view>

namespace codepage {

// The Unicode character a cp1252 byte stands for. The five bytes the
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1
// control characters of the same number, so that every byte survives a round
// trip through Unicode.
char32_t toUnicode(unsigned char byte);

// The cp1252 byte for a Unicode character, or '?' when the code page
// has no such character.
char fromUnicode(char32_t character);

std::string toUtf8(std::string_view cp1252);

// Characters outside the code page become '?', and so does every malformed
// part of the input (a stray continuation byte, a truncated sequence, an
// overlong form, a surrogate, a value beyond U+10FFFF).
std::string fromUtf8(std::string_view utf8);

// Whole texts between the code page and code points; narrowing turns every
// character outside the code page into '?'.
std::u32string widen(std::string_view cp1252);
std::string narrow(std::u32string_view text);

// Code points to UTF-8 and back. Malformed parts of the UTF-8 become U+FFFD,
// one for each, and so do surrogates and values beyond U+10FFFF on the way
// out.
std::string unicodeToUtf8(std::u32string_view text);
std::u32string utf8ToUnicode(std::string_view utf8);

// The window system's wide texts: wchar_t is 32 bits here and holds code
// points, but is a type of its own, so texts are copied between the two.
std::wstring toWide(std::u32string_view text);
std::u32string fromWide(std::wstring_view text);

// Appends one code point as UTF-8.
void appendUtf8(std::string& out, char32_t character);

}  // namespace codepage
