/*
 * Converts text between UTF-8 and Latin-1 one character at a time. decodeNext is shared by
 * latin1FromUtf8 and fitsLatin1, so both agree on what does not fit. Latin-1 bytes are the first
 * 256 code points, so the reverse direction needs no decoding.
 */
#include "platform/display/x11_text.h"

namespace display::x11 {

namespace {

// Lies above every Latin-1 value, so the callers' 0xFF tests treat malformed input as not fitting.
constexpr char32_t unrepresentable = 0xFFFFFFFF;

// Decodes the character at position, moving past it. A malformed byte is
// one unrepresentable character, and so is an overlong sequence as a whole.
char32_t decodeNext(std::string_view utf8, size_t& position) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned char lead = byte(position);
    // Length comes from the lead's top bits: 0xC3 >> 5 is 6, giving 2. Continuation bytes 0x80 to
    // 0xBF and leads from 0xF8 up give 0.
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    if (length == 0 || position + length > utf8.size()) {
        ++position;
        return unrepresentable;
    }
    // Keeps the lead's payload bits: for length 2, 0x7F >> 2 is 0x1F, which keeps five.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(position + i);
        if ((next & 0xC0) != 0x80) {
            // Skips only the lead, so the byte that broke the sequence is decoded afresh.
            ++position;
            return unrepresentable;
        }
        code = (code << 6) | (next & 0x3F);
    }
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    position += length;
    // An overlong form such as C0 80 decodes to 0, below 0x80. It is rejected whole, with position
    // already past both bytes.
    return code < smallest[length] ? unrepresentable : code;
}

}  // namespace

std::string latin1FromUtf8(std::string_view utf8) {
    std::string latin1;
    latin1.reserve(utf8.size());
    for (size_t position = 0; position < utf8.size();) {
        const char32_t code = decodeNext(utf8, position);
        latin1.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
    }
    return latin1;
}

std::string utf8FromLatin1(std::string_view latin1) {
    std::string utf8;
    utf8.reserve(latin1.size() * 2);
    for (char c : latin1) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            utf8.push_back(c);
        } else {
            // Byte 0xE9 becomes C3 A9.
            utf8.push_back(static_cast<char>(0xC0 | (code >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return utf8;
}

bool fitsLatin1(std::string_view utf8) {
    for (size_t position = 0; position < utf8.size();)
        if (decodeNext(utf8, position) > 0xFF) return false;
    return true;
}

}  // namespace display::x11
