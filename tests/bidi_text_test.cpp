// Right-to-left runs shown in visual order and Arabic letters drawn in their
// joining forms, while the text keeps its logical order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/codepage.h"
#include "platform/gdi/text_order.h"
#include "tests/canvas.h"

namespace {

TEST(TextOrder, RightToLeftRunsAreShownFromTheRight) {
    struct Case {
        const char* what;
        std::u32string line;
        std::vector<size_t> order;
    };
    const Case cases[] = {
        {"left to right stays", U"abc", {0, 1, 2}},
        {"Hebrew turns round", U"אבג", {2, 1, 0}},
        {"a Hebrew word inside German", U"ab אב c", {0, 1, 2, 4, 3, 5, 6}},
        {"numbers in Hebrew keep their digits' order", U"א 12", {2, 3, 1, 0}},
        {"a right-to-left mark turns a date round, the numbers stay", U"12\u200F/3", {4, 3, 2, 0, 1}},
        {"a character beyond the basic plane stays whole", U"א😀ב", {2, 1, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(gdi::visualOrder(c.line), c.order) << c.what;
}

Canvas inkOf(const wchar_t* text) {
    Canvas canvas(120, 20);
    SelectObject(canvas.dc(), GetStockObject(ANSI_VAR_FONT));
    SetBkMode(canvas.dc(), TRANSPARENT);
    RECT rect{2, 2, 118, 18};
    DrawTextW(canvas.dc(), text, -1, &rect, DT_SINGLELINE | DT_NOPREFIX);
    return canvas;
}

// Hebrew is drawn as the same letters forced left to right in reverse.
TEST(TextOrder, DrawTextShowsHebrewFromRightToLeft) {
    Canvas drawn = inkOf(L"אבג");
    Canvas reversed = inkOf(L"\u202Dגבא\u202C");
    Canvas logical = inkOf(L"\u202Dאבג\u202C");
    EXPECT_EQ(drawn.bitmap().pixels, reversed.bitmap().pixels);
    EXPECT_NE(drawn.bitmap().pixels, logical.bitmap().pixels);
}

// Joined letters are what is measured and drawn: the width of a word is the
// width of its joined forms.
TEST(TextOrder, ArabicIsMeasuredAndDrawnJoined) {
    Canvas canvas(120, 20);
    SelectObject(canvas.dc(), GetStockObject(ANSI_VAR_FONT));
    const std::wstring word = L"\u0628\u064A\u062A";
    // ب ي ت in their initial, medial and final forms.
    const std::wstring joined = L"\uFE91\uFEF4\uFE96";
    SIZE a{}, b{};
    GetTextExtentPoint32W(canvas.dc(), word.c_str(), 3, &a);
    GetTextExtentPoint32W(canvas.dc(), joined.c_str(), 3, &b);
    EXPECT_EQ(a.cx, b.cx);
    EXPECT_EQ(inkOf(word.c_str()).bitmap().pixels,
              inkOf((L"\u202E" + joined + L"\u202C").c_str()).bitmap().pixels);
}

}  // namespace
