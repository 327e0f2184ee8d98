// Drawing text and rectangles into an offscreen bitmap and reading the pixels
// back; the code-page conversions; screenshots as PNG files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdi/codepage.h"
#include "platform/gdi/font.h"
#include "platform/gdi/png.h"
#include "tests/canvas.h"
#include "tests/support/temp_file.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// RGB(192, 192, 192), the 0xC0C0C0 that LTGRAY_BRUSH fills with in the rectangle tests.
constexpr COLORREF kGrey = RGB(192, 192, 192);

// The texts of the gallery's two labels, in the code page the program uses.
constexpr const char* kWrapText = "CStatic mit extrem viel Text, damit er umbricht";
// 38 characters long; GetTextExtentPoint32A and TextOutA below pass that count literally.
constexpr const char* kNoWrapText = "CStatic ohne Umbruch mit arg viel Text";
// "Schließen"; the octal escape for ß ends where a hex one would run on into "en".
constexpr const char* kCloseCaption = "Schlie\337en";

// The pixels a text leaves on a white canvas, drawn at (2, 2).
std::vector<uint32_t> inkOf(const std::string& text, UINT format = DT_SINGLELINE | DT_NOPREFIX) {
    // The canvas is 120 pixels wide, so index i of the returned pixels lies in row i / 120.
    // Returning all pixels lets two texts be compared pixel for pixel.
    Canvas canvas = textCanvas(120, 20);
    RECT rect{2, 2, 118, 18};
    DrawTextA(canvas.dc(), text.c_str(), static_cast<int>(text.size()), &rect, format);
    const auto& pixels = canvas.bitmap().pixels;
    return {pixels.begin(), pixels.end()};
}

// ---- Code page ------------------------------------------------------------

TEST(Codepage, EveryByteSurvivesTheRoundTripThroughUtf8) {
    std::string all;
    // Bytes 1 to 255; a NUL byte is covered by the last malformed-UTF-8 case instead.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(codepage::fromUtf8(codepage::toUtf8(all)), all);
}

TEST(Codepage, GermanLettersAndTheEuroSignConvertBothWays) {
    const struct {
        const char* cp1252;
        const char* utf8;
    } cases[] = {
        {"B\xE4ren", "Bären"}, {kCloseCaption, "Schließen"}, {"\xC4nne", "Änne"},
        {"\x80 5", "€ 5"},     {"\x84Zitat\x93", "„Zitat“"}, {"", ""},
    };
    // Every pair must convert both ways, the empty string included.
    for (const auto& c : cases) {
        EXPECT_EQ(codepage::toUtf8(c.cp1252), c.utf8);
        EXPECT_EQ(codepage::fromUtf8(c.utf8), c.cp1252);
    }
    // 0x80 to 0x9F are the range where this code page puts printable characters; 0x80 and 0x9F are
    // its two ends.
    EXPECT_EQ(codepage::toUnicode(0x80), U'€');
    EXPECT_EQ(codepage::toUnicode(0x9F), U'Ÿ');
}

TEST(Codepage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    // One '?' per code point, not per byte: "日本" is six UTF-8 bytes but gives two marks, and the
    // four-byte emoji gives one.
    EXPECT_EQ(codepage::fromUtf8("Ω"), "?");
    EXPECT_EQ(codepage::fromUtf8("日本"), "??");
    EXPECT_EQ(codepage::fromUtf8("a😀b"), "a?b");
    EXPECT_EQ(codepage::fromUnicode(U'€'), '\x80');
    // Code point U+0080 has no byte of its own, because byte 0x80 already maps to the euro sign.
    EXPECT_EQ(codepage::fromUnicode(0x0080), '?');  // a C1 control the code page puts the euro sign on
}

TEST(Codepage, MalformedUtf8BecomesOneQuestionMarkPerBrokenPart) {
    const struct {
        std::string utf8;
        std::string expected;
    } cases[] = {
        {"a\xC3", "a?"},                    // truncated at the end
        {"\xC3x", "?x"},                    // lead byte without continuation
        {"\xE2\x82Z", "?Z"},                // truncated euro sign before a letter
        {"\x80\xBF", "??"},                 // stray continuation bytes
        {"\xC0\xAF", "??"},                 // overlong slash
        {"\xE0\x80\xAF", "???"},            // overlong in three bytes
        {"\xED\xA0\x80", "???"},            // a surrogate
        {"\xF4\x90\x80\x80", "????"},       // beyond U+10FFFF
        {"\xF8\x88\x80\x80\x80", "?????"},  // five-byte form
        {"\xFF\xFE", "??"},
        {std::string("x\0y", 3), std::string("x\0y", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(codepage::fromUtf8(c.utf8), c.expected) << c.expected;
}

// ---- Rectangles -----------------------------------------------------------

TEST(Rectangle, NullPenFillStopsOnePixelShortOfRightAndBottom) {
    // The frame paints its client area by filling one more than its size.
    for (POINT origin : {POINT{0, 0}, POINT{3, 2}}) {
        // A white 20x15 bitmap. Per the check at 347, the context draws logical (0, 0) at device
        // `origin` and clips to the whole bitmap.
        display::Bitmap bitmap;
        bitmap.resize(20, 15);
        std::fill(bitmap.pixels.begin(), bitmap.pixels.end(), 0x00FFFFFF);
        auto dc = gdi::makeDeviceContext(bitmap, origin.x, origin.y, display::Rect{0, 0, 20, 15});
        HDC handle = gdi::toHandle(dc.get());
        SelectObject(handle, GetStockObject(NULL_PEN));
        SelectObject(handle, GetStockObject(LTGRAY_BRUSH));
        // With NULL_PEN, Rectangle fills [left, right) x [top, bottom), so passing 11 by 9 colours
        // exactly 10 by 8 pixels.
        Rectangle(handle, 0, 0, 10 + 1, 8 + 1);
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool inside = x >= origin.x && x < origin.x + 10 && y >= origin.y && y < origin.y + 8;
                EXPECT_EQ(bitmap.at(x, y), inside ? 0x00C0C0C0u : 0x00FFFFFFu) << x << "," << y;
            }
    }
}

TEST(Rectangle, PenOutlinesInsideTheRectangleAndBrushFillsTheRest) {
    Canvas canvas(16, 14);
    SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
    SelectObject(canvas.dc(), GetStockObject(LTGRAY_BRUSH));
    // The black pen draws a one-pixel outline on the 10x7 rectangle: 10 pixels each in the top and
    // bottom rows plus 5 each in the side columns gives 30. The inside, 8x5 = 40 pixels, takes the
    // brush.
    Rectangle(canvas.dc(), 2, 3, 12, 10);
    EXPECT_EQ(canvas.count(kBlack), 2 * 10 + 2 * 5);
    EXPECT_EQ(canvas.count(RECT{3, 4, 11, 9}, kGrey), 8 * 5);
    EXPECT_EQ(canvas.count(kGrey), 8 * 5);
    EXPECT_EQ(canvas.touchedBounds(), (RECT{2, 3, 12, 10}));
}

// ---- Fonts ----------------------------------------------------------------

TEST(Font, StockFontHasTheClassicThirteenPixelLine) {
    // ANSI_VAR_FONT and DEFAULT_GUI_FONT must share one face object, while SYSTEM_FONT gets a
    // separate, bold face.
    gdi::FontFace& face = gdi::fontFor(ANSI_VAR_FONT);
    ASSERT_TRUE(face.loaded());
    EXPECT_EQ(face.height(), 13);
    EXPECT_EQ(face.ascent() + face.descent(), face.height());
    EXPECT_FALSE(face.bold());
    EXPECT_EQ(&gdi::fontFor(DEFAULT_GUI_FONT), &face);
    EXPECT_TRUE(gdi::fontFor(SYSTEM_FONT).bold());
    EXPECT_NE(&gdi::fontFor(SYSTEM_FONT), &face);

    Canvas canvas = textCanvas(10, 10);
    TEXTMETRICA metrics{};
    ASSERT_TRUE(GetTextMetricsA(canvas.dc(), &metrics));
    EXPECT_EQ(metrics.tmHeight, 13);
    EXPECT_EQ(metrics.tmAscent + metrics.tmDescent, 13);
    // 400 is the normal (not bold) weight.
    EXPECT_EQ(metrics.tmWeight, 400);
    EXPECT_GT(metrics.tmAveCharWidth, 3);
    EXPECT_LT(metrics.tmAveCharWidth, 8);
}

TEST(Font, BoldSystemFontIsWiderThanTheRegularOne) {
    Canvas canvas = textCanvas(10, 10);
    SIZE regular{}, bold{};
    // Measured once with the stock font and once after selecting the bold SYSTEM_FONT.
    GetTextExtentPoint32A(canvas.dc(), kNoWrapText, 38, &regular);
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    GetTextExtentPoint32A(canvas.dc(), kNoWrapText, 38, &bold);
    EXPECT_GT(bold.cx, regular.cx);
}

TEST(Font, MissingFontFileStillMeasuresButDrawsNoInk) {
    // Even with no file behind it, the face reports a height of at least the 11 requested and a
    // positive width, so layout can go on; only the ink is missing.
    gdi::FontFace face("/nonexistent/font.ttf", 11, false);
    EXPECT_FALSE(face.loaded());
    EXPECT_GE(face.height(), 11);
    EXPECT_GT(face.textWidth("abc"), 0);
    EXPECT_TRUE(face.glyph('a').ink.empty());
}

TEST(Font, FontconfigFindsAFileForTheFallbackFamily) {
    // Depends on fontconfig finding some sans-serif font file on the machine running the test.
    const auto path = gdi::matchFontFile("sans-serif", false);
    ASSERT_TRUE(path.has_value());
    gdi::FontFace face(*path, 11, false);
    EXPECT_TRUE(face.loaded());
    EXPECT_FALSE(face.glyph('A').ink.empty());
}

// ---- Measuring ------------------------------------------------------------

TEST(TextExtent, InkStaysInsideTheMeasuredCell) {
    // "fjgy|" and the umlaut strings reach below the baseline and above the x-height, so they test
    // both vertical bounds. The last check makes the measured width at most 4 pixels wider than
    // the ink.
    for (const char* text : {kNoWrapText, kCloseCaption, "\xC4nne", "fjgy|"}) {
        Canvas canvas = textCanvas(300, 30);
        SIZE size{};
        ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc(), text, static_cast<int>(std::strlen(text)), &size));
        EXPECT_EQ(size.cy, 13);
        TextOutA(canvas.dc(), 10, 5, text, static_cast<int>(std::strlen(text)));
        const RECT ink = canvas.touchedBounds();
        EXPECT_GE(ink.left, 10) << text;
        EXPECT_LE(ink.right, 10 + size.cx) << text;
        EXPECT_GE(ink.top, 5) << text;
        EXPECT_LE(ink.bottom, 5 + 13) << text;
        EXPECT_GT(ink.right - ink.left, size.cx - 4) << text;  // and fills it
    }
}

TEST(TextExtent, EmptyTextHasNoWidthButALineHeight) {
    Canvas canvas = textCanvas(10, 10);
    // Starting from {1, 1} shows the call really writes zero width and a 13-pixel height. A null
    // text with a nonzero count must fail.
    SIZE size{1, 1};
    ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc(), "", 0, &size));
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 13);
    EXPECT_FALSE(GetTextExtentPoint32A(canvas.dc(), nullptr, 3, &size));
}

// ---- TextOutA -------------------------------------------------------------

TEST(TextOut, OpaqueModeFillsExactlyTheTextCell) {
    // In OPAQUE mode every pixel of the measured cell is either text colour or background colour.
    // "B\xE4ren" includes an umlaut.
    Canvas canvas = textCanvas(100, 30);
    SetBkMode(canvas.dc(), OPAQUE);
    SetBkColor(canvas.dc(), RGB(0, 0, 128));
    SetTextColor(canvas.dc(), RGB(255, 255, 0));
    SIZE size{};
    GetTextExtentPoint32A(canvas.dc(), "B\xE4ren", 5, &size);
    TextOutA(canvas.dc(), 7, 4, "B\xE4ren", 5);
    const RECT cell{7, 4, 7 + size.cx, 4 + size.cy};
    const int cellPixels = size.cx * size.cy;
    const int ink = canvas.count(cell, RGB(255, 255, 0));
    EXPECT_GT(ink, 10);
    EXPECT_EQ(canvas.count(cell, RGB(0, 0, 128)) + ink, cellPixels);
    // Nothing is drawn outside the measured cell.
    EXPECT_EQ(canvas.touchedBounds(), cell);
}

TEST(TextOut, TransparentModeOnlyInksTheGlyphs) {
    Canvas canvas = textCanvas(100, 30);
    // A background colour is set but must not show: every pixel ends up either white or text
    // colour, 3000 in total.
    SetBkColor(canvas.dc(), RGB(0, 0, 128));
    SetTextColor(canvas.dc(), RGB(200, 0, 0));
    TextOutA(canvas.dc(), 7, 4, "Knopf", 5);
    const int ink = canvas.count(RGB(200, 0, 0));
    EXPECT_GT(ink, 20);
    EXPECT_EQ(canvas.count(kWhite) + ink, 100 * 30);
}

TEST(TextOut, RespectsTheOriginAndClipOfTheDeviceContext) {
    display::Bitmap bitmap;
    bitmap.resize(120, 40);
    std::fill(bitmap.pixels.begin(), bitmap.pixels.end(), 0x00FFFFFF);
    // The origin is (20, 10) and the clip is [20, 60) x [10, 30). Text started at logical x = -3
    // begins left of the clip and, at 38 characters, runs far past its right edge, so only
    // clipping keeps the ink inside.
    auto dc = gdi::makeDeviceContext(bitmap, 20, 10, display::Rect{20, 10, 60, 30});
    HDC handle = gdi::toHandle(dc.get());
    SelectObject(handle, GetStockObject(ANSI_VAR_FONT));
    SetBkMode(handle, TRANSPARENT);
    TextOutA(handle, -3, 0, kNoWrapText, 38);
    bool inkInside = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            const bool touched = bitmap.at(x, y) != 0x00FFFFFF;
            const bool inClip = x >= 20 && x < 60 && y >= 10 && y < 30;
            if (touched) {
                EXPECT_TRUE(inClip) << x << "," << y;
            }
            inkInside |= touched;
        }
    EXPECT_TRUE(inkInside);
}

TEST(TextOut, NegativeLengthOrMissingTextDrawsNothing) {
    Canvas canvas = textCanvas(50, 20);
    // A negative count or a null text with a positive count fails. A null text with count 0
    // succeeds, and all three leave the canvas white.
    EXPECT_FALSE(TextOutA(canvas.dc(), 0, 0, "abc", -1));
    EXPECT_FALSE(TextOutA(canvas.dc(), 0, 0, nullptr, 3));
    EXPECT_TRUE(TextOutA(canvas.dc(), 0, 0, nullptr, 0));
    EXPECT_EQ(canvas.count(kWhite), 50 * 20);
}

// ---- Glyphs of the code page ----------------------------------------------

TEST(Glyphs, GermanLettersHaveTheirOwnGlyphs) {
    const struct {
        const char* text;
        const char* lookalike;
    } cases[] = {
        {"B\xE4ren", "Baren"},
        {kCloseCaption, "Schlieben"},
        {"\xC4nne", "Anne"},
        {"\x80", "\x81"},  // the euro sign is a real glyph, not the box of an unknown character
    };
    // Each code-page letter must differ in pixels from its ASCII lookalike; 0x81 has no character
    // in this code page.
    for (const auto& c : cases) EXPECT_NE(inkOf(c.text), inkOf(c.lookalike)) << c.text;
}

TEST(Glyphs, DiaeresisSitsAboveItsLetter) {
    gdi::FontFace& face = gdi::fontFor(ANSI_VAR_FONT);
    // Here `top` grows upwards: the umlaut's top must lie above the bare letter's, and its advance
    // stays equal, so swapping "a" for "ä" keeps the line width.
    const int aTop = face.glyph('a').top, capitalTop = face.glyph('A').top;
    EXPECT_GT(face.glyph('\xE4').top, aTop);
    EXPECT_GT(face.glyph('\xC4').top, capitalTop);
    EXPECT_EQ(face.advance('\xE4'), face.advance('a'));
}

// ---- DrawTextA ------------------------------------------------------------

TEST(DrawText, WrapsTheLongLabelOntoCentredLinesInsideItsRectangle) {
    // The rectangle is 100 wide and 40 high, so at most three 13-pixel lines (39) fit.
    const RECT label{40, 10, 140, 50};
    const UINT format = DT_WORDBREAK | DT_CENTER;

    Canvas canvas = textCanvas(180, 70);
    RECT measured = label;
    // DT_CALCRECT returns the height and updates `measured` without drawing; the count check after
    // it confirms the canvas stayed white.
    const int height = DrawTextA(canvas.dc(), kWrapText, -1, &measured, format | DT_CALCRECT);
    EXPECT_EQ(height % 13, 0);
    EXPECT_GE(height / 13, 2);
    EXPECT_LE(height, 40);
    EXPECT_EQ(measured.bottom - measured.top, height);
    EXPECT_LE(measured.right - measured.left, 100);
    EXPECT_EQ(canvas.count(kWhite), 180 * 70) << "DT_CALCRECT must not draw";

    RECT rect = label;
    EXPECT_EQ(DrawTextA(canvas.dc(), kWrapText, -1, &rect, format), height);
    const RECT ink = canvas.touchedBounds();
    EXPECT_GE(ink.left, label.left);
    EXPECT_LE(ink.right, label.right);
    EXPECT_GE(ink.top, label.top);
    EXPECT_LE(ink.bottom, label.bottom);

    int linesWithInk = 0;
    // The text is drawn from label.top, so line n fills the 13-pixel band starting at label.top +
    // 13 * n. A band without ink skips the centring check but then fails the final count. Centring
    // allows 3 pixels of rounding.
    for (int line = 0; line < height / 13; ++line) {
        const RECT band{0, label.top + line * 13, 180, label.top + (line + 1) * 13};
        const RECT lineInk = canvas.touchedBounds(band);
        if (lineInk.right <= lineInk.left) continue;
        ++linesWithInk;
        const int leftMargin = lineInk.left - label.left, rightMargin = label.right - lineInk.right;
        EXPECT_LE(std::abs(leftMargin - rightMargin), 3) << "line " << line;
    }
    EXPECT_EQ(linesWithInk, height / 13);
}

TEST(DrawText, SingleLineIsCutAtTheRightEdge) {
    const RECT label{40, 60, 140, 100};
    Canvas clipped = textCanvas(300, 110);
    RECT rect = label;
    // The return value is one line height. Clipping stops the ink within 3 pixels of the right
    // edge.
    EXPECT_EQ(DrawTextA(clipped.dc(), kNoWrapText, -1, &rect, DT_SINGLELINE), 13);
    const RECT ink = clipped.touchedBounds();
    EXPECT_LE(ink.right, label.right);
    EXPECT_GE(ink.right, label.right - 3) << "the text runs up to the edge";
    EXPECT_GE(ink.top, label.top);
    EXPECT_LE(ink.bottom, label.top + 13);

    Canvas unclipped = textCanvas(300, 110);
    rect = label;
    // The same call with DT_NOCLIP runs more than 50 pixels past the rectangle, which proves the
    // clip above came from the rectangle.
    DrawTextA(unclipped.dc(), kNoWrapText, -1, &rect, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(unclipped.touchedBounds().right, label.right + 50);
}

TEST(DrawText, LineBreaksStartNewLinesUnlessSingleLine) {
    Canvas canvas = textCanvas(10, 10);
    // "\r\n", "\n" and a lone "\r" each start a line. A trailing break adds none, two "\n" in a
    // row make an empty line, empty text still counts one line, and "zwei Wörter" fits in 200
    // pixels.
    const struct {
        const char* text;
        UINT format;
        int lines;
    } cases[] = {
        {"eins\r\nzwei\ndrei\rvier", 0, 4},
        {"eins\r\nzwei\ndrei", DT_SINGLELINE, 1},
        {"eins\r\n", 0, 1},
        {"eins\n\nzwei", 0, 3},
        {"", 0, 1},
        {"zwei W\xF6rter", DT_WORDBREAK, 1},
    };
    for (const auto& c : cases) {
        RECT rect{0, 0, 200, 100};
        EXPECT_EQ(DrawTextA(canvas.dc(), c.text, -1, &rect, c.format | DT_CALCRECT), 13 * c.lines) << c.text;
    }
}

TEST(DrawText, CalcRectGrowsToAWordLongerThanTheLine) {
    Canvas canvas = textCanvas(200, 60);
    SIZE word{};
    GetTextExtentPoint32A(canvas.dc(), "Donaudampfschifffahrt", 21, &word);
    ASSERT_GT(word.cx, 60);
    // Width 60 forces three lines: "ab", the long word, "cd". rect.right grows to the word's
    // width, since the rectangle starts at x = 0.
    RECT rect{0, 0, 60, 0};
    EXPECT_EQ(DrawTextA(canvas.dc(), "ab Donaudampfschifffahrt cd", -1, &rect, DT_WORDBREAK | DT_CALCRECT),
              3 * 13);
    EXPECT_EQ(rect.right, word.cx);

    // Drawn, the long word stands alone on the middle line and is clipped.
    rect = {10, 5, 70, 50};
    // The rectangle runs from x = 10 to 70, so the clipped long word inks up to 68–70. Line three
    // lies 26 to 39 pixels below the top of 5.
    DrawTextA(canvas.dc(), "ab Donaudampfschifffahrt cd", -1, &rect, DT_WORDBREAK);
    const RECT ink = canvas.touchedBounds();
    EXPECT_LE(ink.right, 70);
    EXPECT_GE(ink.right, 68);
    EXPECT_NE(canvas.touchedBounds(RECT{0, 5 + 26, 200, 5 + 39}).right, 0) << "third line drawn";
}

TEST(DrawText, VerticalPlacementOfASingleLine) {
    // The box is 41 high, so VCENTER puts the line at (41 - 13) / 2 = 14 and DT_BOTTOM at 41 - 13
    // = 28. The return value is the text's bottom relative to the top: 14 + 13 = 27 and 28 + 13 =
    // 41. The opaque grey background makes touchedBounds see the whole cell, not just the glyphs.
    const RECT box{0, 0, 100, 41};
    const struct {
        UINT format;
        int expectedTop;
        int expectedReturn;
    } cases[] = {
        {DT_SINGLELINE, 0, 13},
        {DT_SINGLELINE | DT_VCENTER, 14, 27},
        {DT_SINGLELINE | DT_BOTTOM, 28, 41},
        {DT_VCENTER, 0, 13},  // several lines never move down
    };
    for (const auto& c : cases) {
        Canvas canvas = textCanvas(100, 41);
        SetBkMode(canvas.dc(), OPAQUE);
        SetBkColor(canvas.dc(), kGrey);
        RECT rect = box;
        EXPECT_EQ(DrawTextA(canvas.dc(), "Text", -1, &rect, c.format), c.expectedReturn) << c.format;
        const RECT cell = canvas.touchedBounds();
        EXPECT_EQ(cell.top, c.expectedTop) << c.format;
        EXPECT_EQ(cell.bottom, c.expectedTop + 13) << c.format;
    }
}

TEST(DrawText, HorizontalAlignment) {
    const RECT box{10, 0, 110, 13};
    for (UINT align : {DT_LEFT, DT_CENTER, DT_RIGHT}) {
        Canvas canvas = textCanvas(120, 13);
        SetBkMode(canvas.dc(), OPAQUE);
        SetBkColor(canvas.dc(), kGrey);
        SIZE size{};
        GetTextExtentPoint32A(canvas.dc(), "Zebras", 6, &size);
        RECT rect = box;
        DrawTextA(canvas.dc(), "Zebras", -1, &rect, align | DT_SINGLELINE);
        const RECT cell = canvas.touchedBounds();
        // Centring uses integer division: with a width of 41, (10 + 110 - 41) / 2 = 39.
        const LONG expectedLeft = align == DT_LEFT    ? box.left
                                  : align == DT_RIGHT ? box.right - size.cx
                                                      : (box.left + box.right - size.cx) / 2;
        EXPECT_EQ(cell.left, expectedLeft) << align;
        EXPECT_EQ(cell.right - cell.left, size.cx) << align;
    }
}

TEST(DrawText, AmpersandUnderlinesTheNextLetterUnlessNoPrefix) {
    // With prefix handling, the "&" disappears and "D" gets an underline. Text starts at y = 2,
    // its baseline lies at 2 + ascent, and the underline is the row below that. The canvas is 120
    // wide, so i / 120 is the row.
    const auto withPrefix = inkOf("&Datei", DT_SINGLELINE);
    const auto plain = inkOf("Datei");
    ASSERT_NE(withPrefix, plain);
    // Only the underline row below the baseline differs: 2 + ascent + 1.
    const int ascent = gdi::fontFor(ANSI_VAR_FONT).ascent();
    for (size_t i = 0; i < plain.size(); ++i)
        if (withPrefix[i] != plain[i]) {
            EXPECT_EQ(static_cast<int>(i / 120), 2 + ascent + 1);
        }

    // "&&" draws one ampersand. With DT_NOPREFIX the "&" is drawn and the letter is not
    // underlined, so that result differs from plain "Datei". A lone "&" at the end is drawn as is.
    EXPECT_EQ(inkOf("a&&b", DT_SINGLELINE), inkOf("a&b"));
    EXPECT_NE(inkOf("&Datei", DT_SINGLELINE | DT_NOPREFIX), plain);
    EXPECT_EQ(inkOf("ab&", DT_SINGLELINE), inkOf("ab&"));
}

TEST(DrawText, ExpandedTabsJumpToEightAverageCharacterWidths) {
    Canvas canvas = textCanvas(10, 10);
    TEXTMETRICA metrics{};
    // Tab stops lie every 8 average character widths. "a" is narrower than one stop, so "b" starts
    // at 8 widths; with two tabs it starts at 16. With an average width of 5, that is 40 + b.cx.
    GetTextMetricsA(canvas.dc(), &metrics);
    SIZE b{};
    GetTextExtentPoint32A(canvas.dc(), "b", 1, &b);
    RECT rect{0, 0, 300, 0};
    DrawTextA(canvas.dc(), "a\tb", -1, &rect, DT_EXPANDTABS | DT_CALCRECT);
    EXPECT_EQ(rect.right, 8 * metrics.tmAveCharWidth + b.cx);
    rect = {0, 0, 300, 0};
    DrawTextA(canvas.dc(), "a\t\tb", -1, &rect, DT_EXPANDTABS | DT_CALCRECT);
    EXPECT_EQ(rect.right, 16 * metrics.tmAveCharWidth + b.cx);
}

TEST(DrawText, EndEllipsisKeepsTheTextInsideTheRectangle) {
    Canvas canvas = textCanvas(300, 20);
    // The rectangle is 70 wide. Even with DT_NOCLIP the ellipsis ends between 70 and 80, and its
    // last two columns have ink in at most two rows.
    RECT rect{10, 2, 80, 15};
    DrawTextA(canvas.dc(), kNoWrapText, -1, &rect, DT_SINGLELINE | DT_NOCLIP | DT_END_ELLIPSIS);
    const RECT ink = canvas.touchedBounds();
    EXPECT_LE(ink.right, 80);
    EXPECT_GE(ink.right, 70);
    // The last pixels are the three dots: ink only on the baseline rows.
    const RECT dots = canvas.touchedBounds(RECT{ink.right - 2, 0, ink.right, 20});
    EXPECT_LE(dots.bottom - dots.top, 2);
}

TEST(DrawText, ZeroTerminatedAndCountedTextDrawTheSame) {
    Canvas counted = textCanvas(120, 20), terminated = textCanvas(120, 20);
    RECT a{0, 0, 120, 20}, b{0, 0, 120, 20};
    // A count of 10 takes the first ten characters, "Zeige Text", so both canvases must match
    // pixel for pixel.
    DrawTextA(counted.dc(), "Zeige Text und mehr", 10, &a, 0);
    DrawTextA(terminated.dc(), "Zeige Text", -1, &b, 0);
    EXPECT_EQ(counted.bitmap().pixels, terminated.bitmap().pixels);
    RECT c{0, 0, 120, 20};
    // A null text with count 5 still returns one line height, while a null rectangle returns 0.
    EXPECT_EQ(DrawTextA(counted.dc(), nullptr, 5, &c, 0), 13);
    EXPECT_EQ(DrawTextA(counted.dc(), "x", 1, nullptr, 0), 0);
}

// ---- PNG ------------------------------------------------------------------

class PngFile : public ::testing::Test {
protected:
    // m_file is declared first, so it is built before m_path binds to its path, and the reference
    // stays valid for the whole test.
    const testing_support::TempFile m_file{".png"};
    const std::string& m_path = m_file.path();
};

TEST_F(PngFile, WrittenBitmapReadsBackPixelForPixel) {
    Canvas canvas = textCanvas(53, 21);
    SetTextColor(canvas.dc(), RGB(10, 200, 30));
    TextOutA(canvas.dc(), 1, 1, "B\xE4ren", 5);
    // Sets one pixel to a colour not drawn otherwise, so the round trip must also keep arbitrary
    // channel values exactly.
    canvas.bitmap().pixels[0] = 0x00123456;
    std::string error;
    ASSERT_TRUE(gdi::writePng(canvas.bitmap(), m_path, error)) << error;
    display::Bitmap back;
    ASSERT_TRUE(gdi::readPng(m_path, back));
    EXPECT_EQ(back.width, 53);
    EXPECT_EQ(back.height, 21);
    EXPECT_EQ(back.pixels, canvas.bitmap().pixels);
}

TEST_F(PngFile, FailuresAreReportedNotThrown) {
    display::Bitmap bitmap;
    bitmap.resize(4, 4);
    std::string error;
    // An unwritable directory and an empty 0x0 bitmap must both fail with an error message rather
    // than throw.
    EXPECT_FALSE(gdi::writePng(bitmap, "/nonexistent-dir/x.png", error));
    EXPECT_FALSE(error.empty());

    display::Bitmap empty;
    error.clear();
    EXPECT_FALSE(gdi::writePng(empty, m_path, error));
    EXPECT_FALSE(error.empty());

    // Overwrites the temporary file with text, so readPng must reject content that is not PNG.
    std::ofstream(m_path) << "not a png at all";
    display::Bitmap out;
    EXPECT_FALSE(gdi::readPng(m_path, out));
    EXPECT_FALSE(gdi::readPng("/nonexistent-dir/x.png", out));
}

TEST_F(PngFile, TruncatedFileIsRejected) {
    Canvas canvas = textCanvas(60, 20);
    TextOutA(canvas.dc(), 1, 1, "Zeige Text", 10);
    std::string error;
    ASSERT_TRUE(gdi::writePng(canvas.bitmap(), m_path, error));
    // Cutting the file to half its size keeps the header but loses image data.
    std::filesystem::resize_file(m_path, std::filesystem::file_size(m_path) / 2);
    display::Bitmap out;
    EXPECT_FALSE(gdi::readPng(m_path, out));
}

}  // namespace
