// Text on its way to the accessibility bus. libdbus ends the whole process
// when it is handed a string that is not valid UTF-8, so every text passes
// through here first.
#pragma once

#include <string>
#include <string_view>

namespace accessibility {

// The text with every malformed part (a stray continuation byte, a cut
// sequence, an overlong form, a surrogate, a value beyond U+10FFFF, a NUL)
// replaced by U+FFFD; valid text comes back unchanged.
std::string validUtf8(std::string_view text);

// The number of characters of valid UTF-8 text, and the byte where the
// character at an offset begins (the end for offsets past it).
int characterCount(std::string_view utf8);
size_t byteOffset(std::string_view utf8, int character);

}  // namespace accessibility
