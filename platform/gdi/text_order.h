// How a line of code points is shown: right-to-left runs in visual order by
// the Unicode bidirectional algorithm (ICU's ubidi). It works on what is
// drawn only; the text and every position in it stay in logical order.
// Letters that join their neighbours are the shaper's business (shaping.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gdi {

// Where the first character at or beyond `limit` stands, or the text's
// length. Every character is below the first one that needs a look-up in
// most texts the program shows, so the text is passed over in blocks of
// fixed length, whose test the compiler turns into a few vector
// instructions, and the answer is only near the first such character.
// Used to skip, not to find: it may stop up to a block early.
size_t skipBelow(std::u32string_view text, char32_t limit);

// Whether the text holds a character written right to left, or a mark or
// embedding that may turn a run around.
bool hasRightToLeft(std::u32string_view text);

// For each place on the line from left to right, the index of the character
// shown there, for a paragraph whose direction its first strong character
// sets (left to right when it has none). Left-to-right text gives 0, 1, 2, …
std::vector<size_t> visualOrder(std::u32string_view line);

// For each character, whether the bidirectional algorithm runs it right to
// left on that line (an odd level), for the same paragraph direction.
std::vector<bool> rightToLeftCharacters(std::u32string_view line);

// For each character, its embedding level on that line, for the same
// paragraph direction: even levels run left to right, odd ones right to left.
std::vector<uint8_t> bidiLevels(std::u32string_view line);

}  // namespace gdi
