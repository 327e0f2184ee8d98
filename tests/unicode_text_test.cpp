// Text in every script through the wide text functions: each character is
// drawn from the stock font or a fallback face, never as the box for a
// missing glyph, and characters that only steer direction draw nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/codepage.h"
#include "platform/gdi/fallback_fonts.h"
#include "platform/gdi/font.h"
#include "platform/gdi/text_order.h"
#include "tests/canvas.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);

std::wstring wide(const std::string& utf8) {
    const std::u32string text = codepage::utf8ToUnicode(utf8);
    return {text.begin(), text.end()};
}

// The box the stock font draws for a character it has no glyph for, as
// drawn for a control character, which no face is asked for.
const gdi::Glyph& missingGlyphBox() {
    return gdi::fontFor(ANSI_VAR_FONT).glyph(char32_t{0x81});
}

struct ScriptSample {
    const char* script;
    const char* utf8;
    // The letters it measures as, where they join into other forms.
    const char32_t* joined = nullptr;
};

const std::vector<ScriptSample> kSamples = {
    {"Polish", "październik"},
    {"Czech", "říjen"},
    {"Turkish", "Aralık"},
    {"Greek", "Δεκέμβριος"},
    {"Cyrillic", "Декабрь"},
    {"Japanese", "十二月 きょう"},
    {"Chinese", "十二月"},
    {"Korean", "12월"},
    {"Arabic", "ديسمبر", U"\uFEA9\uFEF3\uFEB4\uFEE4\uFE92\uFEAE"},
    {"Hebrew", "דצמבר"},
    {"Thai", "ธันวาคม"},
    {"Persian", "دسامبر", U"\uFEA9\uFEB3\uFE8E\uFEE3\uFE92\uFEAE"},
    {"Devanagari", "दिसंबर"},
};

TEST(UnicodeText, EveryScriptIsDrawnWithInkAndNoMissingGlyphBoxes) {
    gdi::FontFace& face = gdi::fontFor(ANSI_VAR_FONT);
    const gdi::Glyph& box = missingGlyphBox();
    ASSERT_FALSE(box.ink.empty());
    for (const auto& sample : kSamples) {
        const std::u32string text = codepage::utf8ToUnicode(sample.utf8);
        for (char32_t c : text) {
            if (c == U' ') continue;
            const gdi::Glyph& glyph = face.glyph(c);
            EXPECT_FALSE(glyph.ink.empty()) << sample.script << " U+" << std::hex << int(c);
            EXPECT_FALSE(glyph.ink == box.ink && glyph.width == box.width)
                << sample.script << " U+" << std::hex << int(c) << " drawn as the missing-glyph box";
        }
        Canvas canvas = textCanvas(200, 30);
        const std::wstring w = wide(sample.utf8);
        RECT rect{2, 2, 198, 28};
        DrawTextW(canvas.dc(), w.c_str(), static_cast<int>(w.size()), &rect, DT_SINGLELINE | DT_NOPREFIX);
        EXPECT_GT(canvas.count(kBlack), 10) << sample.script;
        SIZE size{};
        ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), w.c_str(), static_cast<int>(w.size()), &size));
        EXPECT_EQ(size.cx, face.textWidth(sample.joined ? std::u32string(sample.joined) : text))
            << sample.script;
        EXPECT_GT(size.cx, 0) << sample.script;
    }
}

TEST(UnicodeText, TheAnsiFunctionsDrawWhatTheWideOnesDrawForTheCodePage) {
    const std::string cp1252 = "B\xE4ren \x80 \x84Zitat\x93";
    const std::u32string unicode = codepage::widen(cp1252);
    const std::wstring w(unicode.begin(), unicode.end());
    Canvas a = textCanvas(160, 20), b = textCanvas(160, 20);
    RECT rect{2, 2, 158, 18};
    DrawTextA(a.dc(), cp1252.c_str(), -1, &rect, DT_SINGLELINE);
    DrawTextW(b.dc(), w.c_str(), -1, &rect, DT_SINGLELINE);
    EXPECT_EQ(a.bitmap().pixels, b.bitmap().pixels);
    EXPECT_GT(a.count(kBlack), 20);
    SIZE sa{}, sb{};
    GetTextExtentPoint32A(a.dc(), cp1252.c_str(), static_cast<int>(cp1252.size()), &sa);
    GetTextExtentPoint32W(b.dc(), w.c_str(), static_cast<int>(w.size()), &sb);
    EXPECT_EQ(sa.cx, sb.cx);
}

TEST(UnicodeText, DirectionMarksAndJoinersTakeNoRoomAndDrawNothing) {
    gdi::FontFace& face = gdi::fontFor(ANSI_VAR_FONT);
    for (char32_t mark : {0x200E, 0x200F, 0x061C, 0x200D, 0x200C, 0x202B, 0x2066, 0xFEFF}) {
        EXPECT_EQ(face.advance(mark), 0) << std::hex << int(mark);
        EXPECT_TRUE(face.glyph(mark).ink.empty()) << std::hex << int(mark);
    }
    // "15‏/12‏/2026" as the Arabic short date spells it reads from the right
    // and shows no marks: it looks like "2026/12/15" written left to right.
    Canvas marked = textCanvas(120, 20), plain = textCanvas(120, 20);
    RECT rect{2, 2, 118, 18};
    DrawTextW(marked.dc(), L"15\u200F/12\u200F/2026", -1, &rect, DT_SINGLELINE);
    DrawTextW(plain.dc(), L"2026/12/15", -1, &rect, DT_SINGLELINE);
    EXPECT_EQ(marked.bitmap().pixels, plain.bitmap().pixels);
}

// The order is part of the look: the same text shows the same faces on
// every machine that installed the project's fonts.
TEST(UnicodeText, FallbackFacesComeInAFixedOrderPerScript) {
    struct Case {
        char32_t character;
        gdi::Script script;
        const char* family;
    };
    const Case cases[] = {
        {U'ŋ', gdi::Script::Latin, nullptr},     // the stock font has it
        {U'Ω', gdi::Script::Greek, nullptr},     // the stock font has it
        {U'Ж', gdi::Script::Cyrillic, nullptr},  // the stock font has it
        {U'א', gdi::Script::Hebrew, nullptr},    // the stock font has it
        {U'\uA7A0', gdi::Script::Latin, "DejaVu Sans"},
        {U'ب', gdi::Script::Arabic, "Noto Sans Arabic"},
        {U'ก', gdi::Script::Thai, "Noto Sans Thai"},
        {U'क', gdi::Script::Devanagari, "Noto Sans Devanagari"},
        {U'月', gdi::Script::Cjk, "WenQuanYi Micro Hei"},
        {U'き', gdi::Script::Cjk, "WenQuanYi Micro Hei"},
        {U'월', gdi::Script::Cjk, "WenQuanYi Micro Hei"},
    };
    gdi::FontFace& stock = gdi::fontFor(ANSI_VAR_FONT);
    for (const auto& c : cases) {
        EXPECT_EQ(gdi::scriptOf(c.character), c.script) << std::hex << int(c.character);
        if (!c.family) {
            EXPECT_TRUE(stock.covers(c.character)) << std::hex << int(c.character);
            continue;
        }
        EXPECT_FALSE(stock.covers(c.character)) << std::hex << int(c.character);
        gdi::FontFace* fallback = gdi::fallbackFace(c.character, stock.pixelSize(), false);
        ASSERT_NE(fallback, nullptr) << std::hex << int(c.character);
        EXPECT_EQ(fallback->familyName(), c.family) << std::hex << int(c.character);
        EXPECT_EQ(fallback->pixelSize(), stock.pixelSize());
    }
    EXPECT_EQ(gdi::fallbackFamilies(gdi::Script::Arabic).front(), std::string("Noto Sans Arabic"));
}

TEST(UnicodeText, ACharacterNoFontHasIsTheMissingGlyphBox) {
    // A code point no font assigns a glyph to.
    const gdi::Glyph& glyph = gdi::fontFor(ANSI_VAR_FONT).glyph(char32_t{0x10FFFD});
    EXPECT_EQ(glyph.ink, missingGlyphBox().ink);
}

}  // namespace
