// Shaping: the glyphs a piece of text is drawn with where a script needs more
// than one glyph per character in a row. Arabic letters join their
// neighbours, Thai and Devanagari characters form clusters (conjuncts,
// vowels drawn before the consonant they follow, stacked marks) and
// combining marks stand over or under their base in any script. HarfBuzz
// reads the font's own tables for it. Text that needs none of this is drawn
// glyph by glyph from the character's face, as ever.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace gdi {

class FontFace;
struct Glyph;

// The first code point of the combining diacritical marks: everything below
// is drawn one glyph per character, which keeps the check cheap for the
// program's own Western text.
constexpr char32_t kFirstCombiningMark = 0x0300;

// Whether the text holds a character of a script whose letters change with
// their neighbours (Arabic, Thai, the Indic scripts, ...) or a combining mark.
bool needsShaping(std::u32string_view text);

struct ShapedGlyph {
    const Glyph* glyph;
    unsigned index;  // in the face that draws it; 0 for text drawn unshaped
    int x;           // pixels from the left edge of its cluster to its pen
    int y;           // pixels it is raised above the baseline
};

// Characters that are drawn together: a base with its marks, a conjunct,
// a ligature. On the screen it has one width, which layout never splits.
struct ShapedCluster {
    size_t first;  // the cluster's characters in the text, in logical order
    size_t length;
    int advance;
    size_t firstGlyph;
    size_t glyphCount;
};

// A piece of text in one direction, its clusters from left to right as
// they are shown.
struct ShapedText {
    std::vector<ShapedCluster> clusters;
    std::vector<ShapedGlyph> glyphs;
    int width = 0;
};

// Shapes text that runs in one direction with the face and, for characters
// it lacks, the faces that draw them. Text that needs no shaping gets one
// cluster per character with the character's own glyph and advance.
ShapedText shape(FontFace& face, std::u32string_view text, bool rightToLeft);

// A cluster of a line where the line shows it, in pixels from its left edge.
struct LineCluster {
    size_t first;  // its characters in the line, in logical order
    size_t length;
    int left;
    int right;
    bool rightToLeft;
};

// A line laid out as DrawTextW shows it on one line without prefixes: cut
// into pieces by bidi level and spaces, each shaped, placed from left to
// right in visual order. Its clusters are in logical order and cover every
// character of the line, each belonging to exactly one of them; characters
// the shaper drops go with the cluster before them in their piece.
struct LineLayout {
    std::vector<LineCluster> clusters;
    int width = 0;
};

LineLayout layOutLine(FontFace& face, std::u32string_view line, bool expandTabs);

}  // namespace gdi
