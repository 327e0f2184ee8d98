// Text in scripts that need shaping: Thai and Devanagari clusters, Arabic
// joining and combining marks in any script are shaped from the font's own
// tables, measured as they are drawn, and placed the same way at every
// scale; hostile text gives a sound result.
#include "platform/gdi/shaping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/codepage.h"
#include "platform/gdi/font.h"
#include "platform/gdi/scale.h"
#include "tests/canvas.h"
#include "tests/support/headless_fixture.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);

gdi::FontFace& stockFace() {
    return gdi::fontFor(ANSI_VAR_FONT);
}

std::wstring wide(std::u32string_view text) {
    return {text.begin(), text.end()};
}

// What a text looks like drawn on one line from (2, 2) at a scale.
Canvas drawn(std::u32string_view text, gdi::Scale scale = gdi::Scale(), UINT format = 0) {
    const int width = scale.toScreen(200), height = scale.toScreen(30);
    Canvas canvas(width, height);
    canvas.context() =
        *gdi::makeDeviceContext(canvas.bitmap(), 0, 0, display::Rect{0, 0, width, height}, scale);
    SelectObject(canvas.dc(), GetStockObject(ANSI_VAR_FONT));
    SetTextColor(canvas.dc(), kBlack);
    SetBkMode(canvas.dc(), TRANSPARENT);
    const std::wstring w = wide(text);
    RECT rect{2, 2, 198, 28};
    DrawTextW(canvas.dc(), w.c_str(), static_cast<int>(w.size()), &rect,
              DT_SINGLELINE | DT_NOPREFIX | format);
    return canvas;
}

int extentOf(std::u32string_view text) {
    Canvas canvas = textCanvas(10, 10);
    const std::wstring w = wide(text);
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32W(canvas.dc(), w.c_str(), static_cast<int>(w.size()), &size));
    return size.cx;
}

int advanceSum(std::u32string_view text) {
    int sum = 0;
    for (char32_t c : text) sum += stockFace().advance(c);
    return sum;
}

TEST(Shaping, ThaiMarksStackOnTheirConsonantInOneCluster) {
    // น้ำ: the consonant, the tone mark and sara am, which the font draws as
    // nikhahit over the consonant and sara aa after it.
    const gdi::ShapedText shaped = gdi::shape(stockFace(), U"\u0E19\u0E49\u0E33", false);
    ASSERT_EQ(shaped.clusters.size(), 1u);
    EXPECT_EQ(shaped.clusters[0].length, 3u);
    EXPECT_EQ(shaped.glyphs.size(), 4u);
    EXPECT_EQ(shaped.width, shaped.clusters[0].advance);
    EXPECT_EQ(shaped.width, extentOf(U"\u0E19\u0E49\u0E33"));
}

TEST(Shaping, DevanagariFormsTheConjunctAndPutsTheVowelSignFirst) {
    // क्षि: ka, virama and ssa make one conjunct; the i sign, written last,
    // is drawn before it.
    const std::u32string text = U"\u0915\u094D\u0937\u093F";
    const gdi::ShapedText shaped = gdi::shape(stockFace(), text, false);
    ASSERT_EQ(shaped.clusters.size(), 1u);
    EXPECT_EQ(shaped.clusters[0].length, 4u);
    ASSERT_EQ(shaped.glyphs.size(), 2u);
    const unsigned ka = gdi::shape(stockFace(), U"\u0915", false).glyphs.at(0).index;
    const unsigned ssa = gdi::shape(stockFace(), U"\u0937", false).glyphs.at(0).index;
    EXPECT_NE(shaped.glyphs[0].index, ka);
    EXPECT_NE(shaped.glyphs[1].index, ka);
    EXPECT_NE(shaped.glyphs[1].index, ssa);
    EXPECT_LT(shaped.glyphs[0].x, shaped.glyphs[1].x);
    EXPECT_LT(extentOf(text), advanceSum(text));
    EXPECT_EQ(extentOf(text), shaped.width);
}

TEST(Shaping, ArabicLettersTakeTheirJoinedFormsAndLamAlefItsLigature) {
    // سلام: seen initial, lam and alef as one ligature, and meem isolated, as
    // alef joins nothing after it; shown from the right, so the meem comes
    // first.
    const std::u32string text = U"\u0633\u0644\u0627\u0645";
    const gdi::ShapedText shaped = gdi::shape(stockFace(), text, true);
    ASSERT_EQ(shaped.clusters.size(), 3u);
    EXPECT_EQ(shaped.clusters[0].first, 3u);
    EXPECT_EQ(shaped.clusters[1].first, 1u);
    EXPECT_EQ(shaped.clusters[1].length, 2u);
    EXPECT_EQ(shaped.clusters[2].first, 0u);
    ASSERT_EQ(shaped.glyphs.size(), 3u);
    const unsigned isolatedSeen = gdi::shape(stockFace(), U"\u0633", true).glyphs.at(0).index;
    const unsigned isolatedMeem = gdi::shape(stockFace(), U"\u0645", true).glyphs.at(0).index;
    EXPECT_NE(shaped.glyphs[2].index, isolatedSeen);
    EXPECT_EQ(shaped.glyphs[0].index, isolatedMeem);
    EXPECT_EQ(extentOf(text), shaped.width);
}

TEST(Shaping, ACombiningMarkJoinsItsBaseAndTakesNoRoom) {
    const gdi::ShapedText composed = gdi::shape(stockFace(), U"e\u0301", false);
    ASSERT_EQ(composed.clusters.size(), 1u);
    EXPECT_EQ(composed.clusters[0].length, 2u);
    EXPECT_EQ(composed.width, stockFace().advance(U'e'));
    // The font has é, and e with the combining acute looks just like it.
    EXPECT_EQ(drawn(U"e\u0301").bitmap().pixels, drawn(U"\u00E9").bitmap().pixels);

    // ы has no composed form: the accent is a glyph of its own, placed by
    // the shaper, with no advance.
    const gdi::ShapedText placed = gdi::shape(stockFace(), U"\u044B\u0301", false);
    ASSERT_EQ(placed.clusters.size(), 1u);
    ASSERT_EQ(placed.glyphs.size(), 2u);
    EXPECT_EQ(placed.width, stockFace().advance(U'\u044B'));
    EXPECT_EQ(extentOf(U"\u044B\u0301"), stockFace().advance(U'\u044B'));
}

// The ink the mark adds to its base's, on the same canvas.
RECT markInk(const Canvas& base, const Canvas& marked) {
    return boundsWhere(RECT{0, 0, marked.width(), marked.height()},
                       [&](int x, int y) { return marked.touched(x, y) && !base.touched(x, y); });
}

TEST(Shaping, MarksStandOverOrUnderTheirBaseAtEveryScale) {
    struct Case {
        const char32_t* base;
        const char32_t* marked;
        bool above;
    };
    const Case cases[] = {
        {U"\u0428", U"\u0428\u0301", true},   // Ш́
        {U"\u0448", U"\u0448\u0301", true},   // ш́
        {U"\u03A8", U"\u03A8\u0308", true},   // Ψ̈
        {U"\u0448", U"\u0448\u0323", false},  // ш̣
        {U"W", U"W\u0307\u0301", true},       // two marks stacked
    };
    for (const double factor : {1.0, 1.5, 2.0}) {
        const gdi::Scale scale = gdi::Scale::fromFactor(factor);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "scale " << factor << " U+" << std::hex << int(c.marked[1]));
            const Canvas base = drawn(c.base, scale), marked = drawn(c.marked, scale);
            const RECT baseInk = base.touchedBounds(), mark = markInk(base, marked);
            ASSERT_LT(mark.left, mark.right) << "the mark draws nothing";
            const int centre = (mark.left + mark.right) / 2;
            EXPECT_GE(centre, baseInk.left);
            EXPECT_LT(centre, baseInk.right);
            if (c.above)
                EXPECT_LE(mark.bottom, baseInk.top);
            else
                EXPECT_GE(mark.top, baseInk.bottom);
        }
    }
}

TEST(Shaping, ShapedLinesAreMeasuredAsTheyAreDrawn) {
    const std::u32string samples[] = {
        U"\u0E19\u0E49\u0E33 \u0E18\u0E31\u0E19\u0E27\u0E32\u0E04\u0E21",
        U"\u0915\u094D\u0937\u093F \u0926\u093F\u0938\u0902\u092C\u0930",
        U"\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645",
        U"Datum: \u0633\u0644\u0627\u0645 15/12",
        U"\u0410\u0301\u0431\u0432 e\u0301te\u0301",
    };
    for (const double factor : {1.0, 1.5, 2.0}) {
        const gdi::Scale scale = gdi::Scale::fromFactor(factor);
        for (const auto& text : samples) {
            SCOPED_TRACE(testing::Message() << "scale " << factor << " " << codepage::unicodeToUtf8(text));
            const int width = extentOf(text);
            Canvas canvas = drawn(text, scale);
            RECT calculated{2, 2, 198, 28};
            const std::wstring w = wide(text);
            DrawTextW(canvas.dc(), w.c_str(), -1, &calculated, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
            EXPECT_EQ(calculated.right - calculated.left, width);
            // The ink stays in the measured cell, give or take the bearing
            // of an outer letter.
            const RECT ink = canvas.touchedBounds();
            EXPECT_GE(ink.left, scale.toScreen(2) - 1);
            EXPECT_LE(ink.right, scale.toScreen(2 + width) + 1);
            EXPECT_GT(canvas.count(kBlack), 20);
        }
    }
}

TEST(Shaping, LatinWordsOnAShapedLineLookAsTheyDoAlone) {
    const Canvas alone = drawn(U"Datum:"), withArabic = drawn(U"Datum: \u0633\u0644\u0627\u0645");
    const RECT word = alone.touchedBounds();
    for (int y = word.top; y < word.bottom; ++y)
        for (int x = word.left; x < word.right; ++x)
            ASSERT_EQ(alone.at(x, y), withArabic.at(x, y)) << x << "," << y;
    EXPECT_EQ(extentOf(U"Datum: \u0633\u0644\u0627\u0645"),
              extentOf(U"Datum: ") + extentOf(U"\u0633\u0644\u0627\u0645"));
}

TEST(Shaping, DirectionMarksAndJoinersInShapedTextDrawNothing) {
    Canvas plain = drawn(U"\u0633\u0644\u0627\u0645");
    EXPECT_EQ(drawn(U"\u200F\u0633\u0644\u0627\u0645\u200E").bitmap().pixels, plain.bitmap().pixels);
    EXPECT_EQ(drawn(U"\u0633\u0644\u0627\u0645\u2069").bitmap().pixels, plain.bitmap().pixels);
    EXPECT_EQ(extentOf(U"\u200F\u0633\u0644\u0627\u0645\u200E"), extentOf(U"\u0633\u0644\u0627\u0645"));
}

TEST(Shaping, EndlessMarksGiveASoundResult) {
    const std::u32string accented = U"a" + std::u32string(5000, U'\u0301');
    EXPECT_EQ(extentOf(accented), stockFace().advance(U'a'));
    const gdi::ShapedText shaped = gdi::shape(stockFace(), accented, false);
    ASSERT_EQ(shaped.clusters.size(), 1u);
    EXPECT_EQ(shaped.clusters[0].length, accented.size());
    // The base is drawn where it would be alone; the marks pile up above
    // it, most of them beyond the canvas.
    const Canvas a = drawn(U"a"), marked = drawn(accented);
    const RECT base = a.touchedBounds();
    for (int y = base.top; y < base.bottom; ++y)
        for (int x = base.left; x < base.right; ++x) ASSERT_TRUE(!a.touched(x, y) || marked.touched(x, y));

    const std::u32string onlyMarks(100000, U'\u0301');
    EXPECT_EQ(extentOf(onlyMarks), 0);
    const std::u32string words = U"Text " + onlyMarks + U" Ende";
    EXPECT_EQ(extentOf(words), extentOf(U"Text  Ende"));
    const Canvas cut = drawn(words, gdi::Scale(), DT_END_ELLIPSIS);
    EXPECT_GT(cut.count(kBlack), 20);

    // One endless word at a scale: its letters are spread over its mapped
    // width from the left edge on.
    std::u32string word;
    for (int i = 0; i < 50000; ++i) word += U"\u0E01\u0E32";
    const gdi::Scale scale = gdi::Scale::fromFactor(1.5);
    const Canvas wide = drawn(word, scale);
    EXPECT_GT(wide.count(kBlack), 100);
    EXPECT_LE(wide.touchedBounds().left, scale.toScreen(2) + 1);
}

TEST(Shaping, CharactersNoFontHasAreDrawnAsTheMissingGlyphBox) {
    const gdi::Glyph& box = stockFace().glyphAt(0);
    ASSERT_FALSE(box.ink.empty());
    int boxInk = 0;
    for (uint8_t set : box.ink) boxInk += set;
    const char32_t missing[] = {0x10FFFD, 0xD800, 0xDFFF, 0x110000, 0xFFFFFFFF};
    for (char32_t c : missing) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << int(c));
        const std::u32string alone(1, c);
        EXPECT_EQ(drawn(alone).count(kBlack), boxInk);
        EXPECT_EQ(extentOf(alone), box.advance);
        // With a mark the text goes through the shaper, which takes invalid
        // values for the replacement character; the box is drawn still.
        const std::u32string marked = alone + U"\u0301";
        const gdi::ShapedText shaped = gdi::shape(stockFace(), marked, false);
        ASSERT_FALSE(shaped.glyphs.empty());
        EXPECT_EQ(shaped.glyphs[0].index, 0u);
        EXPECT_GT(drawn(marked).count(kBlack), boxInk);
        EXPECT_EQ(extentOf(marked), box.advance);
    }
}

// The first word of a right-to-left line is shown at its right end, and
// each word is drawn as it is drawn alone.
TEST(Shaping, ArabicWordsAreShownFromTheRight) {
    const std::u32string first = U"\u0633\u0644\u0627\u0645", second = U"\u0639\u0644\u064A\u0643\u0645";
    const Canvas line = drawn(first + U" " + second), alone = drawn(first);
    const int shift = extentOf(first + U" " + second) - extentOf(first);
    const RECT word = alone.touchedBounds();
    ASSERT_LT(word.left, word.right);
    for (int y = 0; y < line.height(); ++y)
        for (int x = word.left; x < word.right; ++x)
            ASSERT_EQ(alone.at(x, y), line.at(x + shift, y)) << x << "," << y;
}

class ShapedLabel : public testing_support::HeadlessTest {
protected:
    // The black ink a label shows on the screen.
    RECT inkOf(const wchar_t* text, DWORD style, RECT place) {
        const HWND frame = createFrame(300, 120);
        const HWND label = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | style, place.left,
                                           place.top, place.right - place.left, place.bottom - place.top,
                                           frame, nullptr, nullptr, nullptr);
        SetWindowTextW(label, text);
        pump();
        return boundsWhere(
            place, [&](int x, int y) { return gdi::fromPixel(m_display.framebuffer().at(x, y)) == kBlack; });
    }
};

// A label lays its text out by the width it has when shaped: Arabic centred
// stands in the middle, and Thai wraps between its words to fit.
TEST_F(ShapedLabel, IsCentredAndWrappedByItsShapedWidth) {
    const RECT place{20, 20, 220, 80};
    const RECT centred = inkOf(L"\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645", SS_CENTER, place);
    ASSERT_LT(centred.left, centred.right) << "nothing drawn";
    EXPECT_LE(std::abs((centred.left - place.left) - (place.right - centred.right)), 2);

    const RECT narrow{20, 20, 80, 110};
    const RECT wrapped = inkOf(
        L"\u0E18\u0E31\u0E19\u0E27\u0E32\u0E04\u0E21 \u0E19\u0E49\u0E33 "
        L"\u0E18\u0E31\u0E19\u0E27\u0E32\u0E04\u0E21",
        SS_LEFT, narrow);
    ASSERT_LT(wrapped.left, wrapped.right) << "nothing drawn";
    EXPECT_LT(wrapped.right, narrow.right);
    EXPECT_GT(wrapped.bottom - wrapped.top, stockFace().height()) << "one line only";
}

}  // namespace
