// Text at the scales of high-resolution screens is as evenly spaced as the
// font's own rendering at that pixel size: the gallery's labels, shot at each
// scale, are read back glyph by glyph and the gaps between the glyphs' ink
// are set beside those of FreeType's rendering of the same word.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/font.h"
#include "platform/gdi/scale.h"
#include "tests/support/gallery_shot.h"

namespace {

using gdi::Scale;
using testing_support::GalleryShot;
using testing_support::runGalleryShot;

constexpr COLORREF kText = RGB(0, 0, 0);

// Whether the glyph's whole ink lies in the text colour with the pen at
// (pen, baseline) on the screen.
bool glyphAt(const GalleryShot& shot, const gdi::Glyph& glyph, int pen, int baseline) {
    for (int row = 0; row < glyph.height; ++row)
        for (int column = 0; column < glyph.width; ++column) {
            if (!glyph.inked(column, row)) continue;
            const int x = pen + glyph.left + column, y = baseline - glyph.top + row;
            if (x < 0 || y < 0 || x >= shot.image.width || y >= shot.image.height) return false;
            if (shot.at(x, y) != kText) return false;
        }
    return true;
}

// The pen position nearest to `guess`, within `reach` pixels, where the glyph
// is found whole.
std::optional<int> findGlyph(const GalleryShot& shot, const gdi::Glyph& glyph, int guess, int baseline,
                             int reach) {
    for (int distance = 0; distance <= reach; ++distance)
        for (int pen : {guess - distance, guess + distance})
            if (glyphAt(shot, glyph, pen, baseline)) return pen;
    return std::nullopt;
}

// Where the word's glyphs start on the screen: the first is looked for near
// where the logical layout puts the word, each next one near where the
// face's own advance puts it. Empty when a glyph is not found.
std::vector<int> pensOnScreen(const GalleryShot& shot, gdi::FontFace& face, const std::string& word, int left,
                              int baseline) {
    std::vector<int> pens;
    int guess = left;
    for (char c : word) {
        const auto pen = findGlyph(shot, face.glyph(c), guess, baseline, pens.empty() ? 3 : 4);
        if (!pen) return {};
        pens.push_back(*pen);
        guess = *pen + face.advance(c);
    }
    return pens;
}

// The blank columns between the ink of each glyph and the next, for glyphs
// whose pens are given.
std::vector<int> inkGaps(gdi::FontFace& face, const std::string& word, const std::vector<int>& pens) {
    std::vector<int> gaps;
    for (size_t i = 0; i + 1 < word.size(); ++i) {
        const gdi::Glyph& a = face.glyph(word[i]);
        const gdi::Glyph& b = face.glyph(word[i + 1]);
        gaps.push_back((pens[i + 1] + b.left) - (pens[i] + a.left + a.width));
    }
    return gaps;
}

std::vector<int> nativePens(gdi::FontFace& face, const std::string& word) {
    std::vector<int> pens;
    int pen = 0;
    for (char c : word) {
        pens.push_back(pen);
        pen += face.advance(c);
    }
    return pens;
}

std::string listed(const std::vector<int>& values) {
    std::ostringstream out;
    for (int v : values) out << v << ' ';
    return out.str();
}

// A word of one of the gallery's left-aligned texts: where its line starts
// (logical, at the pen; the baseline is found in the shot) and how far into
// the line the word begins.
struct Word {
    const char* text;
    const char* before;  // the part of the line before the word
    int lineLeft, lineTop;
};

// "CStatic ohne Umbruch ..." is the second label, a single line at (40, 60);
// "Auswahl: Salz Zucker" is what "Zeige Auswahl" writes into the sunken
// label at (40, 320) once both boxes are checked, in two lines.
constexpr Word kWords[] = {
    {"ohne", "CStatic ", 40, 60},   {"CStatic", "", 40, 60}, {"Auswahl:", "", 40, 320},
    {"Salz", "Auswahl: ", 40, 320}, {"Zucker", "", 40, 333},
};

TEST(TextSpacing, GlyphsAreSpacedLikeTheFontsOwnRenderingAtEveryScale) {
    gdi::FontFace& logical = gdi::fontFor(ANSI_VAR_FONT);
    for (const char* factor : {"1.25", "1.5", "1.75", "2"}) {
        SCOPED_TRACE(std::string("scale ") + factor);
        const Scale scale = Scale::fromFactor(std::stod(factor));
        gdi::FontFace& face = gdi::fontFor(ANSI_VAR_FONT, scale);
        const GalleryShot shot =
            runGalleryShot("click 90 150\nclick 90 180\nclick 90 380\n", {"--scale", factor});
        ASSERT_EQ(shot.run.status, 0) << shot.run.err;
        ASSERT_GT(shot.image.width, 0);
        for (const Word& w : kWords) {
            SCOPED_TRACE(w.text);
            const int left = scale.toScreen(w.lineLeft + logical.textWidth(w.before));
            // The baseline is wherever the word's first glyph is found whole,
            // within the rows its line covers.
            std::vector<int> pens;
            for (int row = scale.toScreen(w.lineTop); pens.empty() && row < scale.toScreen(w.lineTop + 16);
                 ++row)
                pens = pensOnScreen(shot, face, w.text, left, row);
            if (pens.empty()) {
                ADD_FAILURE() << "the word is not on the screen whole";
                continue;
            }

            const auto shown = inkGaps(face, w.text, pens);
            const auto native = inkGaps(face, w.text, nativePens(face, w.text));
            std::vector<int> widened;
            for (size_t i = 0; i < shown.size(); ++i) widened.push_back(shown[i] - native[i]);
            const auto [least, most] = std::minmax_element(widened.begin(), widened.end());
            EXPECT_LE(*most - *least, 1)
                << "gaps on the screen " << listed(shown) << "; FreeType's own " << listed(native);
        }
    }
}

}  // namespace
