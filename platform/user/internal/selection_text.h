// Text crossing to the X selections. Inside, texts are code points with CR LF
// line breaks; outside, the clipboard and the PRIMARY selection hold UTF-8
// with LF, as Linux programs expect.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace user {

// Code points with CR LF to UTF-8 with LF. A lone CR stays as it is; a lone
// surrogate or a value beyond U+10FFFF, which a program may have set, goes
// out as U+FFFD.
std::string toSelectionText(std::u32string_view text);

// UTF-8 from another program to code points with CR LF: LF, CR and CR LF
// all become CR LF, malformed bytes become U+FFFD, and NUL characters are
// dropped, since a NUL would end the text for every reader of WM_GETTEXT.
std::u32string fromSelectionText(std::string_view utf8);

// How much UTF-8 a reader must take to fill this many characters:
// a character takes at most four bytes, and a read cut inside the last
// character still leaves that many whole ones before it.
size_t selectionBytesFor(size_t characters);

}  // namespace user
