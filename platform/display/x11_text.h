// Latin-1, the encoding of the X STRING type (window names, old clipboard
// clients), to and from UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace display::x11 {

// Characters beyond Latin-1 and malformed bytes become '?'.
std::string latin1FromUtf8(std::string_view utf8);
std::string utf8FromLatin1(std::string_view latin1);
bool fitsLatin1(std::string_view utf8);

}  // namespace display::x11
