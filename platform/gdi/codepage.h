// The program's texts are single bytes in the Windows-1252 code page; the
// rest of the world speaks Unicode. These conversions are the only crossing.
#pragma once

#include <string>
#include <string_view>

namespace codepage {

char32_t toUnicode(unsigned char cp1252);
// Windows-1252 bytes to UTF-8. The five unassigned bytes map to the C1
// controls of the same value, so no byte is ever lost.
std::string toUtf8(std::string_view cp1252);
// UTF-8 to Windows-1252. Characters outside the code page and malformed
// sequences become '?'.
std::string fromUtf8(std::string_view utf8);

}  // namespace codepage
