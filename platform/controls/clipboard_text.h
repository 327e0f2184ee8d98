// Text crossing the clipboard edge. Inside, texts are Windows-1252 bytes
// with CR LF line breaks; outside, the clipboard and the PRIMARY selection
// hold UTF-8 with LF, as Linux programs expect.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace controls {

// Windows-1252 with CR LF to UTF-8 with LF. A lone CR stays as it is.
std::string toClipboardText(std::string_view cp1252);

// UTF-8 from another program to Windows-1252 with CR LF: LF, CR and CR LF
// all become CR LF, characters outside the code page and malformed bytes
// become '?', and NUL bytes are dropped, since a NUL would end the text for
// every reader of WM_GETTEXT.
std::string fromClipboardText(std::string_view utf8);

// How much UTF-8 a paste must read to fill this many characters of a field:
// a character takes at most four bytes, and a read cut inside the last
// character still leaves that many whole ones before it.
size_t clipboardBytesFor(size_t characters);

}  // namespace controls
