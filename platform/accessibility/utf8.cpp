/*
 * Ensures that text can go on the accessibility bus as valid UTF-8, and counts and indexes
 * characters in that text. validUtf8 walks the input one sequence at a time, asks sequenceLength
 * whether a well-formed sequence starts there, and copies it or emits U+FFFD. characterCount and
 * byteOffset count lead bytes and expect text that has already been made valid.
 */
#include "platform/accessibility/utf8.h"

namespace accessibility {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the well-formed sequence at the start of text, or 0.
size_t sequenceLength(std::string_view text) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    // A leading NUL byte falls through to return 0, so NUL is replaced like any other malformed
    // byte.
    if (lead >= 0x01 && lead < 0x80) return 1;
    size_t length;
    char32_t value;
    char32_t smallest;
    // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, so the range starts at 0xC2;
    // leads above 0xF4 could only encode values beyond U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    // Catches the overlong and out-of-range forms that the lead-byte ranges let through. For
    // example, E0 80 80 decodes to 0 (below 0x800), ED A0 80 decodes to the surrogate D800, and F4
    // 90 80 80 decodes to 0x110000; all three give 0.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const size_t length = sequenceLength(text);
        // Only one byte is skipped per failure, so the bytes after it are checked again. A
        // sequence E2 82 cut off at the end becomes two U+FFFD: one for the lead byte, and one for
        // the stray continuation byte.
        if (length == 0) {
            out += kReplacement;
            text.remove_prefix(1);
        } else {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return out;
}

// Counts every byte that is not of the form 10xxxxxx, which is one per character only when the
// text is valid.
int characterCount(std::string_view utf8) {
    int count = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// Example: in "aé b", character 2 (the space) begins at byte 3, because é takes two bytes. Offsets
// of 0 or less give 0, and offsets past the last character give the size.
size_t byteOffset(std::string_view utf8, int character) {
    if (character <= 0) return 0;
    int seen = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
            if (seen == character) return i;
            ++seen;
        }
    }
    return utf8.size();
}

}  // namespace accessibility
