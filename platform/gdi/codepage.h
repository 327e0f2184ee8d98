// Conversion between the Windows-1252 code page, in which the program keeps
// all of its texts, and Unicode, which fonts, the keyboard, the clipboard and
// the terminal speak. Conversions happen only at those edges.
#pragma once

#include <string>
#include <string_view>

namespace codepage {

// The Unicode character a Windows-1252 byte stands for. The five bytes the
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1
// control characters of the same number, so that every byte survives a round
// trip through Unicode.
char32_t toUnicode(unsigned char byte);

// The Windows-1252 byte for a Unicode character, or '?' when the code page
// has no such character.
char fromUnicode(char32_t character);

std::string toUtf8(std::string_view cp1252);

// Characters outside the code page become '?', and so does every malformed
// part of the input (a stray continuation byte, a truncated sequence, an
// overlong form, a surrogate, a value beyond U+10FFFF).
std::string fromUtf8(std::string_view utf8);

}  // namespace codepage
