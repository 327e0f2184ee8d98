#include <gtest/gtest.h>
#include <cstdio>
#include "platform/gdi/font.h"
#include "platform/gdi/shaping.h"
#include "tests/canvas.h"
namespace {
void dump(const char* what, std::u32string_view text, bool rtl) {
    gdi::FontFace& face = gdi::fontFor(ANSI_VAR_FONT);
    auto s = gdi::shape(face, text, rtl);
    std::printf("%s: width %d clusters %zu glyphs %zu\n", what, s.width, s.clusters.size(), s.glyphs.size());
    for (auto& c : s.clusters) {
        std::printf("  cluster first %zu len %zu adv %d:", c.first, c.length, c.advance);
        for (size_t g = c.firstGlyph; g < c.firstGlyph + c.glyphCount; ++g)
            std::printf(" [id %u x %d y %d w %d adv %d]", s.glyphs[g].index, s.glyphs[g].x, s.glyphs[g].y, s.glyphs[g].glyph->width, s.glyphs[g].glyph->advance);
        std::printf("\n");
    }
}
TEST(Probe, Print) {
    dump("thai", U"น้ำ", false);
    dump("deva", U"क्षि", false);
    dump("arabic", U"سلام", true);
    dump("seen", U"س", true);
    dump("e acute", U"e\u0301", false);
    dump("m acute", U"m\u0301", false);
    dump("y acute cyr", U"ы\u0301", false);
    dump("surrogate", U"\xD800\u0301", false);
    dump("private", U"\U0010FFFD\u0301", false);
    std::u32string big = U"a" + std::u32string(5000, U'\u0301');
    auto s = gdi::shape(gdi::fontFor(ANSI_VAR_FONT), big, false);
    std::printf("big %d %zu %zu\n", s.width, s.clusters.size(), s.glyphs.size());
    std::u32string huge(100000, U'\u0301');
    s = gdi::shape(gdi::fontFor(ANSI_VAR_FONT), huge, false);
    std::printf("huge %d %zu %zu\n", s.width, s.clusters.size(), s.glyphs.size());
}
}
