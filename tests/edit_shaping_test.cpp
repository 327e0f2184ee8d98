// The edit field with text that needs shaping: typed Thai, Devanagari,
// Arabic and combining marks are shown as DrawTextW shows them, and the
// caret, the keys, the mouse and the selection treat a cluster as one
// character, except Backspace, which takes back one code point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/gdi/codepage.h"
#include "platform/winapi.h"
#include "tests/canvas.h"
#include "tests/support/headless_fixture.h"

namespace {

using display::ModShift;

constexpr int kLeft = 10, kTop = 10, kWidth = 240, kHeight = 24;
// The gap the field leaves between its edge and the text.
constexpr int kMargin = 1;

class EditShaping : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        m_frame = createFrame();
    }

    HWND makeField(DWORD style = 0) {
        const HWND edit = CreateWindowExA(0, "EDIT", nullptr, WS_CHILD | WS_VISIBLE | ES_MULTILINE | style,
                                          kLeft, kTop, kWidth, kHeight, m_frame, nullptr, nullptr, nullptr);
        SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_VAR_FONT)), TRUE);
        return edit;
    }

    static std::pair<DWORD, DWORD> selectionOf(HWND edit) {
        DWORD from = 0, to = 0;
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        return {from, to};
    }

    static std::u32string textOf(HWND edit) {
        std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
        text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
        return {text.begin(), text.end()};
    }

    int extentOf(HWND edit, std::u32string_view text) {
        const std::wstring wide(text.begin(), text.end());
        SIZE size{};
        HDC dc = GetDC(edit);
        SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
        GetTextExtentPoint32W(dc, wide.data(), static_cast<int>(wide.size()), &size);
        ReleaseDC(edit, dc);
        return size.cx;
    }

    COLORREF shownAt(int x, int y) { return gdi::fromPixel(m_display.framebuffer().at(kLeft + x, kTop + y)); }

    HWND m_frame = nullptr;
};

std::wstring wide(std::u32string_view text) {
    return {text.begin(), text.end()};
}

std::string utf8(std::u32string_view text) {
    return codepage::unicodeToUtf8(text);
}

// What the user types, the keys pressed after it, and where the caret and
// the text are then.
struct KeyCase {
    const char* what;
    std::u32string typed;
    std::vector<std::pair<unsigned, unsigned>> keys;
    DWORD from, to;
    std::u32string text;
};

TEST_F(EditShaping, KeysTreatAClusterAsOneCharacterButBackspaceTakesOneCodePoint) {
    const std::u32string thai = U"\u0E19\u0E49\u0E33";            // น้ำ: one cluster of three
    const std::u32string conjunct = U"\u0915\u094D\u0937\u093F";  // क्षि: one cluster of four
    const std::u32string accented = U"e\u0301";
    const std::u32string arabic = U"\u0633\u0644\u0627\u0645";  // سلام: a cluster a letter
    const std::vector<KeyCase> cases = {
        {"Left over Thai", thai, {{VK_LEFT, 0}}, 0, 0, thai},
        {"Left then Right over Thai", thai, {{VK_LEFT, 0}, {VK_RIGHT, 0}}, 3, 3, thai},
        {"Left over a conjunct", U"a" + conjunct, {{VK_LEFT, 0}}, 1, 1, U"a" + conjunct},
        {"Left over a letter and its mark", U"x" + accented, {{VK_LEFT, 0}}, 1, 1, U"x" + accented},
        {"Right from the start over a mark",
         accented + U"x",
         {{VK_HOME, 0}, {VK_RIGHT, 0}},
         2,
         2,
         accented + U"x"},
        {"Left in Arabic steps a letter", arabic, {{VK_LEFT, 0}}, 3, 3, arabic},
        {"Backspace takes the last mark", thai, {{VK_BACK, 0}}, 2, 2, U"\u0E19\u0E49"},
        {"Backspace in a conjunct", conjunct, {{VK_BACK, 0}}, 3, 3, U"\u0915\u094D\u0937"},
        {"Delete takes the whole cluster", thai + U"x", {{VK_HOME, 0}, {VK_DELETE, 0}}, 0, 0, U"x"},
        {"Delete after a letter",
         U"a" + conjunct + U"b",
         {{VK_HOME, 0}, {VK_RIGHT, 0}, {VK_DELETE, 0}},
         1,
         1,
         U"ab"},
        {"Shift+Left selects a cluster", U"a" + thai, {{VK_LEFT, ModShift}}, 1, 4, U"a" + thai},
        {"Shift+Right selects a cluster",
         thai + U"b",
         {{VK_HOME, 0}, {VK_RIGHT, ModShift}},
         0,
         3,
         thai + U"b"},
    };
    HWND edit = nullptr;
    for (const KeyCase& c : cases) {
        if (edit) DestroyWindow(edit);
        edit = makeField();
        SetFocus(edit);
        type(utf8(c.typed));
        for (const auto& [vk, modifiers] : c.keys) key(vk, modifiers);
        const auto [from, to] = selectionOf(edit);
        EXPECT_EQ(from, c.from) << c.what;
        EXPECT_EQ(to, c.to) << c.what;
        EXPECT_EQ(utf8(textOf(edit)), utf8(c.text)) << c.what;
    }
}

// The field draws a line that needs shaping exactly as DrawTextW draws it at
// the same place, joined Arabic and placed marks included.
TEST_F(EditShaping, ALineIsDrawnAsDrawTextDrawsIt) {
    const std::vector<std::u32string> lines = {
        U"\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645",  // Arabic, joined
        U"\u0E19\u0E49\u0E33\u0E43\u0E08 \u0E01\u0E34\u0E19",        // Thai marks
        U"\u0915\u094D\u0937\u093F\u0924\u093F",                     // a Devanagari conjunct
        U"Cafe\u0301 a\u0308\u0304\tx",                              // Latin marks and a tab
        U"abc \u05D0\u05D1 \u0645\u0631\u062D\u0628\u0627 12",       // mixed directions
    };
    const COLORREF window = GetSysColor(COLOR_WINDOW), ink = GetSysColor(COLOR_WINDOWTEXT);
    for (const std::u32string& line : lines) {
        const HWND edit = makeField();
        const std::wstring w = wide(line);
        SetWindowTextW(edit, w.c_str());
        pump();

        Canvas expected(kWidth, kHeight, window);
        SelectObject(expected.dc(), GetStockObject(ANSI_VAR_FONT));
        SetTextColor(expected.dc(), ink);
        SetBkMode(expected.dc(), TRANSPARENT);
        RECT rect{kMargin, 0, kWidth - kMargin, kHeight};
        DrawTextW(expected.dc(), w.c_str(), static_cast<int>(w.size()), &rect,
                  DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
        ASSERT_GT(expected.count(ink), 20) << utf8(line);
        int differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth - kMargin; ++x) differing += shownAt(x, y) != expected.at(x, y);
        EXPECT_EQ(differing, 0) << utf8(line);
        DestroyWindow(edit);
    }
}

// A click lands on the nearest edge of a cluster, never inside it, and a
// double click selects whole clusters.
TEST_F(EditShaping, TheMouseLandsOnClusterEdges) {
    const std::u32string thai = U"\u0E19\u0E49\u0E33";
    const HWND edit = makeField();
    SetWindowTextW(edit, wide(thai + thai + U" \u0E01").c_str());
    pump();
    const int cluster = extentOf(edit, thai);
    ASSERT_GT(cluster, 4);
    const int y = kTop + kHeight / 2;
    struct ClickCase {
        int x;
        DWORD caret;
    };
    for (const ClickCase& c : {ClickCase{1, 0}, ClickCase{cluster / 2 - 1, 0}, ClickCase{cluster / 2 + 2, 3},
                               ClickCase{cluster - 1, 3}, ClickCase{cluster + cluster / 2 + 2, 6}}) {
        click(kLeft + kMargin + c.x, y);
        EXPECT_EQ(selectionOf(edit), std::make_pair(c.caret, c.caret)) << "click at " << c.x;
    }
    press(kLeft + kMargin + 2, y);
    release(kLeft + kMargin + 2, y);
    press(kLeft + kMargin + 2, y);
    release(kLeft + kMargin + 2, y);
    EXPECT_EQ(selectionOf(edit), std::make_pair(DWORD{0}, DWORD{7})) << "the word and the space after it";
}

// In joined Arabic the caret keeps the rules of right-to-left text: the
// start of the text is at the right end of the line, its end at the left.
TEST_F(EditShaping, AClickOnJoinedArabicFindsTheLogicalPosition) {
    const std::u32string arabic = U"\u0633\u0644\u0627\u0645";
    const HWND edit = makeField();
    SetWindowTextW(edit, wide(arabic).c_str());
    pump();
    const int width = extentOf(edit, arabic);
    const int y = kTop + kHeight / 2;
    click(kLeft + kMargin, y);
    EXPECT_EQ(selectionOf(edit).first, 4u) << "the left end";
    click(kLeft + kMargin + width, y);
    EXPECT_EQ(selectionOf(edit).first, 0u) << "the right end";
}

// A selection that ends inside a cluster highlights the whole cluster and
// nothing beyond it.
TEST_F(EditShaping, TheHighlightCoversWholeClusters) {
    const std::u32string thai = U"\u0E19\u0E49\u0E33";
    const HWND edit = makeField(ES_NOHIDESEL);
    SetWindowTextW(edit, wide(thai + U"\u0E01\u0E01").c_str());
    SendMessageA(edit, EM_SETSEL, 1, 2);
    pump();
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    int leftmost = kWidth, rightmost = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (shownAt(x, y) == highlight) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    EXPECT_EQ(leftmost, kMargin);
    EXPECT_EQ(rightmost, kMargin + extentOf(edit, thai) - 1);
}

// Hostile text: the field stays usable and its text whole, whatever the
// shaper makes of it.
// A single-line field without ES_AUTOHSCROLL takes as much pasted text as
// fits by its shaped width: joined Arabic letters are narrower than the same
// letters alone, so adding up their widths one by one would take too few.
TEST_F(EditShaping, AFieldWithoutAutoScrollTakesWhatFitsByItsShapedWidth) {
    const HWND edit = CreateWindowExA(0, "EDIT", nullptr, WS_CHILD | WS_VISIBLE, kLeft, kTop, 100, kHeight,
                                      m_frame, nullptr, nullptr, nullptr);
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_VAR_FONT)), TRUE);
    RECT client{};
    GetClientRect(edit, &client);
    const int room = client.right - 2 * kMargin;
    std::u32string pasted;
    for (int i = 0; i < 12; ++i) pasted += U"\u0645\u0631\u062D\u0628\u0627 ";
    SetFocus(edit);
    m_display.writeClipboard(utf8(pasted));
    key('V', display::ModCtrl);
    const std::u32string kept = textOf(edit);
    ASSERT_FALSE(kept.empty());
    ASSERT_LT(kept.size(), pasted.size());
    EXPECT_EQ(kept, pasted.substr(0, kept.size()));
    EXPECT_LE(extentOf(edit, kept), room);
    EXPECT_GT(extentOf(edit, pasted.substr(0, kept.size() + 1)), room) << "one more character would have fit";
}

TEST_F(EditShaping, HostileTextGivesASoundResult) {
    struct HostileCase {
        const char* what;
        std::wstring text;
    };
    const std::vector<HostileCase> cases = {
        {"100 000 marks", std::wstring(100000, L'\u0301')},
        {"a cluster of 5000 marks", L"a" + std::wstring(5000, L'\u0E49') + L"b"},
        {"lone surrogate halves", std::wstring{L'\u0E19', static_cast<wchar_t>(0xD800), L'\u0E49',
                                               static_cast<wchar_t>(0xDC00), L'x'}},
        {"characters no font has", std::wstring{L'\u0E19', static_cast<wchar_t>(0x10FFFD),
                                                static_cast<wchar_t>(0xE000), L'\u0301', L'y'}},
    };
    for (const HostileCase& c : cases) {
        const HWND edit = makeField();
        SetFocus(edit);
        SetWindowTextW(edit, c.text.c_str());
        pump();
        EXPECT_EQ(static_cast<size_t>(GetWindowTextLengthW(edit)), c.text.size()) << c.what;
        key(VK_END);
        key(VK_BACK);
        EXPECT_EQ(static_cast<size_t>(GetWindowTextLengthW(edit)), c.text.size() - 1) << c.what;
        key(VK_LEFT);
        EXPECT_LT(selectionOf(edit).first, c.text.size() - 1) << c.what;
        key(VK_HOME);
        key(VK_DELETE);
        const size_t left = static_cast<size_t>(GetWindowTextLengthW(edit));
        EXPECT_LT(left, c.text.size() - 1) << c.what;
        EXPECT_EQ(selectionOf(edit), std::make_pair(DWORD{0}, DWORD{0})) << c.what;
        DestroyWindow(edit);
    }
}

}  // namespace
