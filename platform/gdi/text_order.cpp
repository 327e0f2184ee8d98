/*
 * Orders a line of code points for display with ICU's bidirectional algorithm. The line is first
 * copied to UTF-16, because ICU works there, and the owner table maps each unit back to its code
 * point. hasRightToLeft guards both entry points: a line with no right-to-left character or mark
 * skips ICU and gets the identity order or all-zero levels. Otherwise visualOrder reads ICU's
 * visual map and bidiLevels reads its per-unit levels. Both fall back to the left-to-right answer
 * when ICU reports a failure.
 */
#include "platform/gdi/text_order.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <memory>
#include <numeric>

namespace gdi {
namespace {

// First code point of the Hebrew block; skipBelow passes over whole blocks that lie below it.
constexpr char32_t kFirstRightToLeft = 0x0590;

struct BidiCloser {
    void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};
using BidiHandle = std::unique_ptr<UBiDi, BidiCloser>;

// ICU works in UTF-16; `owner` tells for each unit which code point it
// belongs to.
struct Utf16 {
    std::u16string units;
    std::vector<size_t> owner;
};

Utf16 toUtf16(std::u32string_view text) {
    Utf16 out;
    out.units.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c >= 0x10000 && c <= 0x10FFFF) {
            out.units += static_cast<char16_t>(U16_LEAD(c));
            out.units += static_cast<char16_t>(U16_TRAIL(c));
            out.owner.insert(out.owner.end(), 2, i);
        } else {
            // Values above 0x10FFFF become U+FFFD, so each such code point still owns exactly one
            // unit.
            out.units += static_cast<char16_t>(c <= 0xFFFF ? c : 0xFFFD);
            out.owner.push_back(i);
        }
    }
    return out;
}

// The levels of one paragraph whose first strong character sets its
// direction.
BidiHandle analyse(const Utf16& text, UErrorCode& status) {
    BidiHandle bidi(ubidi_openSized(static_cast<int32_t>(text.units.size()), 0, &status));
    // UBIDI_DEFAULT_LTR lets the first strong character pick the paragraph direction, left to
    // right when there is none. ICU keeps reading the units through this pointer, so the Utf16
    // must outlive the handle.
    ubidi_setPara(bidi.get(), text.units.data(), static_cast<int32_t>(text.units.size()), UBIDI_DEFAULT_LTR,
                  nullptr, &status);
    return bidi;
}

}  // namespace

size_t skipBelow(std::u32string_view text, char32_t limit) {
    constexpr size_t kBlock = 16;
    size_t start = 0;
    // With 40 characters and none at or above the limit, blocks start at 0 and 16. 32 + 16 exceeds
    // 40, so 32 is returned and the caller scans the last 8 itself.
    for (; start + kBlock <= text.size(); start += kBlock) {
        char32_t highest = 0;
        for (size_t i = 0; i < kBlock; ++i) highest = std::max(highest, text[start + i]);
        if (highest >= limit) break;
    }
    return start;
}

bool hasRightToLeft(std::u32string_view text) {
    // No character before the Hebrew block runs right to left or turns a run.
    for (char32_t c : text.substr(skipBelow(text, kFirstRightToLeft))) {
        switch (u_charDirection(static_cast<UChar32>(c))) {
            case U_RIGHT_TO_LEFT:
            case U_RIGHT_TO_LEFT_ARABIC:
            case U_RIGHT_TO_LEFT_EMBEDDING:
            case U_RIGHT_TO_LEFT_OVERRIDE:
            case U_RIGHT_TO_LEFT_ISOLATE:
                return true;
            default:
                break;
        }
    }
    return false;
}

std::vector<size_t> visualOrder(std::u32string_view line) {
    std::vector<size_t> order(line.size());
    std::iota(order.begin(), order.end(), size_t{0});
    if (!hasRightToLeft(line)) return order;
    const Utf16 text = toUtf16(line);
    UErrorCode status = U_ZERO_ERROR;
    // Declared after text, so it is destroyed first, while the units it points at still exist.
    const BidiHandle bidi = analyse(text, status);
    std::vector<int32_t> map(text.units.size());
    ubidi_getVisualMap(bidi.get(), map.data(), &status);
    if (U_FAILURE(status)) return order;
    order.clear();
    // A surrogate pair stays one character, wherever its halves land.
    for (int32_t logical : map) {
        const size_t character = text.owner[static_cast<size_t>(logical)];
        // Both units of a pair share one owner. With owner [0, 1, 1], an adjacent 1, 1 in the map
        // collapses to a single 1.
        if (order.empty() || order.back() != character) order.push_back(character);
    }
    return order;
}

std::vector<bool> rightToLeftCharacters(std::u32string_view line) {
    std::vector<bool> rightToLeft(line.size(), false);
    const std::vector<uint8_t> levels = bidiLevels(line);
    // An odd level runs right to left: level 1 gives true, level 2 gives false.
    for (size_t i = 0; i < line.size(); ++i) rightToLeft[i] = (levels[i] & 1) != 0;
    return rightToLeft;
}

std::vector<uint8_t> bidiLevels(std::u32string_view line) {
    std::vector<uint8_t> levels(line.size(), 0);
    if (!hasRightToLeft(line)) return levels;
    const Utf16 text = toUtf16(line);
    UErrorCode status = U_ZERO_ERROR;
    const BidiHandle bidi = analyse(text, status);
    const UBiDiLevel* unitLevels = ubidi_getLevels(bidi.get(), &status);
    if (U_FAILURE(status)) return levels;
    for (size_t unit = 0; unit < text.units.size(); ++unit) levels[text.owner[unit]] = unitLevels[unit];
    return levels;
}

}  // namespace gdi
