/*
 * Converts between text with CR LF line breaks and UTF-8 selection text with bare LF: outgoing,
 * each CR LF pair loses its CR, a lone CR stays. Incoming, NULs are dropped and CR, LF or CR LF
 * each become CR LF, so "a\rb\n" becomes "a\r\nb\r\n".
 */
#include "platform/user/internal/selection_text.h"

#include <cstdint>

#include "platform/gdi/codepage.h"

namespace user {

std::string toSelectionText(std::u32string_view text) {
    std::u32string lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') continue;
        lines += text[i];
    }
    return codepage::unicodeToUtf8(lines);
}

std::u32string fromSelectionText(std::string_view utf8) {
    const std::u32string text = codepage::utf8ToUnicode(utf8);
    std::u32string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\0') continue;
        if (c == U'\r' || c == U'\n') {
            out += U"\r\n";
            if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
            continue;
        }
        out += c;
    }
    return out;
}

size_t selectionBytesFor(size_t characters) {
    constexpr size_t maxCharacterBytes = 4;
    constexpr size_t cutCharacter = maxCharacterBytes - 1;
    // Four bytes per character plus three, so 10 characters need 43; SIZE_MAX when that would
    // overflow.
    if (characters > (SIZE_MAX - cutCharacter) / maxCharacterBytes) return SIZE_MAX;
    return characters * maxCharacterBytes + cutCharacter;
}

}  // namespace user
