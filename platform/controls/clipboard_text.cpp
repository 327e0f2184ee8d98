#include "platform/controls/clipboard_text.h"

#include <cstdint>

#include "platform/gdi/codepage.h"

namespace controls {

std::string toClipboardText(std::string_view cp1252) {
    std::string lines;
    lines.reserve(cp1252.size());
    for (size_t i = 0; i < cp1252.size(); ++i) {
        if (cp1252[i] == '\r' && i + 1 < cp1252.size() && cp1252[i + 1] == '\n') continue;
        lines += cp1252[i];
    }
    return codepage::toUtf8(lines);
}

std::string fromClipboardText(std::string_view utf8) {
    const std::string bytes = codepage::fromUtf8(utf8);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\0') continue;
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            continue;
        }
        out += c;
    }
    return out;
}

size_t clipboardBytesFor(size_t characters) {
    constexpr size_t maxCharacterBytes = 4;
    constexpr size_t cutCharacter = maxCharacterBytes - 1;
    if (characters > (SIZE_MAX - cutCharacter) / maxCharacterBytes) return SIZE_MAX;
    return characters * maxCharacterBytes + cutCharacter;
}

}  // namespace controls
