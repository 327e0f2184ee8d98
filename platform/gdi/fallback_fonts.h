// Where characters come from that the window's font lacks: for each script a
// fixed list of families, asked in order, then any font fontconfig knows
// that has the character. Nothing here runs until a character is missing, so
// a program whose texts the stock font covers never loads fontconfig.
#pragma once

#include <fontconfig/fontconfig.h>

#include <span>

namespace gdi {

class FontFace;

enum class Script { Latin, Greek, Cyrillic, Arabic, Hebrew, Thai, Devanagari, Cjk, Other };

// The script a character is written in, as far as the choice of a font goes:
// kana, Hangul and the CJK punctuation count as CJK, and a character common
// to several scripts (digits, punctuation) as Other.
Script scriptOf(char32_t character);

// The families asked for a script's characters, in the order they are asked.
std::span<const char* const> fallbackFamilies(Script script);

// The face of that size and weight that draws the character when the
// window's font lacks it, opened on first need and kept; null when no font
// on the machine has the character.
FontFace* fallbackFace(char32_t character, int pixelSize, bool bold);

// Characters that only steer how text around them is shown (direction
// marks, joiners, the byte order mark): they take no room and draw nothing.
// The soft hyphen, which the code page has, keeps its glyph.
bool isInvisibleFormatCharacter(char32_t character);

// C0 and C1 control characters.
bool isControlCharacter(char32_t character);

// fontconfig's configuration, read on first use and kept until exit.
FcConfig* fontconfig();

}  // namespace gdi
