// Text in any script inside the window system: typed, pasted and set as
// Unicode it stays Unicode on screen, in the undo step and on the clipboard,
// while the program, built with 8-bit texts, reads it in its code page at
// the call ("?" for what the code page lacks).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/codepage.h"
#include "platform/user/accessible.h"
#include "platform/winapi.h"
#include "tests/support/gallery_run.h"
#include "tests/support/headless_fixture.h"

namespace {

using testing_support::dumpLine;
using testing_support::runGallery;
using testing_support::text;

// The gallery's large field, its read-only field and the button between.
constexpr int kLargeField = 12;
constexpr int kReadOnlyField = 13;

TEST(UnicodeGallery, TypedCyrillicStaysInTheFieldItsUndoAndTheClipboard) {
    const auto run = runGallery(
        "focus #301\nkey Ctrl+A\ntype Привет\ndump\n"
        "key Ctrl+A\nkey Ctrl+C\nprint clipboard\n"
        "key Ctrl+Z\ndump\nkey Ctrl+Z\ndump\n"
        "click #303\ndump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // dumpLine reads the last dump of what it is given, so each dump is cut
    // out on its own.
    std::vector<std::string> dumps;
    for (size_t at = run.out.find("frame "); at != std::string::npos;) {
        const size_t next = run.out.find("frame ", at + 1);
        dumps.push_back(run.out.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    ASSERT_EQ(dumps.size(), 4u) << run.out;
    EXPECT_EQ(text(dumpLine(dumps[0], kLargeField)), "Привет");
    EXPECT_NE(run.out.find("clipboard \"Привет\""), std::string::npos) << run.out;
    // Undo takes the typing back, and undoing the undo brings it again.
    EXPECT_EQ(text(dumpLine(dumps[1], kLargeField)), "Auch Copy und Paste!");
    EXPECT_EQ(text(dumpLine(dumps[2], kLargeField)), "Привет");
    // "Zeige Text" copies what the program reads of it.
    EXPECT_EQ(text(dumpLine(dumps[3], kLargeField)), "Привет");
    EXPECT_EQ(text(dumpLine(dumps[3], kReadOnlyField)), "??????");
}

TEST(UnicodeGallery, PastedTextInOtherScriptsArrivesWhole) {
    const auto run = runGallery(
        "clipboard Ελληνικά\\nשלום 日本\nfocus #301\nkey Ctrl+A\nkey Ctrl+V\ndump\n"
        "key Ctrl+A\nkey Ctrl+X\nprint clipboard\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(text(dumpLine(run.out, kLargeField)), "Ελληνικά\r\nשלום 日本");
    EXPECT_NE(run.out.find("clipboard \"Ελληνικά\\nשלום 日本\""), std::string::npos) << run.out;
}

// Keys the program's texts know are matched in its code page: a letter
// beyond it neither types a digit into the date picker nor picks an entry.
TEST(UnicodeGallery, CharactersBeyondTheCodePageMatchNothing) {
    const auto run =
        runGallery("focus #312\ntype ı\nfocus #309\ntype ł\ndump\ntype Ä\ndump\n", {"--today", "2026-12-15"});
    ASSERT_EQ(run.status, 0) << run.err;
    const size_t second = run.out.rfind("frame ");
    const std::string first = run.out.substr(0, second);
    EXPECT_EQ(testing_support::field(dumpLine(first, 25), "date="), "2026-12-15");
    EXPECT_EQ(testing_support::field(dumpLine(first, 21), "cursel="), "0");
    EXPECT_EQ(testing_support::field(dumpLine(run.out, 21), "cursel="), "1") << "Ä picks Änne";
}

class UnicodeWindowText : public testing_support::HeadlessTest {};

std::string narrowText(HWND hwnd) {
    std::string out(static_cast<size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
    out.resize(static_cast<size_t>(GetWindowTextA(hwnd, out.data(), static_cast<int>(out.size()))));
    return out;
}

std::u32string wideText(HWND hwnd) {
    std::wstring out(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    out.resize(static_cast<size_t>(GetWindowTextW(hwnd, out.data(), static_cast<int>(out.size()))));
    return codepage::fromWide(out);
}

// Every kind of window converts at the program's edge the same way.
TEST_F(UnicodeWindowText, TheProgramReadsItsCodePageAndTheWindowSystemKeepsUnicode) {
    const HWND frame = createFrame();
    std::vector<HWND> windows = {frame};
    for (const char* cls : {"EDIT", "STATIC", "BUTTON"})
        windows.push_back(CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 10, 200, 40,
                                          frame, nullptr, nullptr, nullptr));
    for (HWND hwnd : windows) {
        char cls[32] = {};
        GetClassNameA(hwnd, cls, sizeof cls);
        SCOPED_TRACE(cls);
        ASSERT_TRUE(SetWindowTextW(hwnd, L"Привет €"));
        EXPECT_EQ(wideText(hwnd), U"Привет €");
        EXPECT_EQ(narrowText(hwnd), "?????? \x80");
        EXPECT_EQ(GetWindowTextLengthA(hwnd), 8);
        ASSERT_TRUE(SetWindowTextA(hwnd, "B\xE4ren \x80\x9F"));
        EXPECT_EQ(wideText(hwnd), U"Bären €Ÿ");
        EXPECT_EQ(narrowText(hwnd), "B\xE4ren \x80\x9F");
    }
}

// What the program reads of a text through its 8-bit calls: one byte for each
// character, "?" for what the code page lacks (a character beyond the Basic
// Multilingual Plane too, and each combining mark on its own), and a short
// buffer cut after whole characters with its terminating zero.
TEST_F(UnicodeWindowText, TheProgramsReadingOfATextAsATable) {
    struct Case {
        const wchar_t* text;
        int length;
        const char* whole;
        const char* inThreeBytes;
    };
    const Case cases[] = {
        {L"", 0, "", ""},
        {L"Grüße €", 7,
         "Gr\xFC\xDF"
         "e \x80",
         "Gr"},
        {L"Привет", 6, "??????", "??"},
        {L"a\U0001F600b", 3, "a?b", "a?"},
        {L"e\u0301\u0302", 3, "e??", "e?"},
        {L"\u200F15/12", 6, "?15/12", "?1"},
        {L"\uFFFDx", 2, "?x", "?x"},
    };
    const HWND frame = createFrame();
    const HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 24, frame, nullptr,
                                      nullptr, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.whole);
        ASSERT_TRUE(SetWindowTextW(edit, c.text));
        EXPECT_EQ(GetWindowTextLengthA(edit), c.length);
        EXPECT_EQ(GetWindowTextLengthW(edit), c.length);
        EXPECT_EQ(narrowText(edit), c.whole);
        char shortBuffer[3] = {'#', '#', '#'};
        EXPECT_EQ(GetWindowTextA(edit, shortBuffer, 3), static_cast<int>(std::strlen(c.inThreeBytes)));
        EXPECT_STREQ(shortBuffer, c.inThreeBytes);
        char wmBuffer[3] = {'#', '#', '#'};
        EXPECT_EQ(SendMessageA(edit, WM_GETTEXT, 3, reinterpret_cast<LPARAM>(wmBuffer)),
                  static_cast<LRESULT>(std::strlen(c.inThreeBytes)));
        EXPECT_STREQ(wmBuffer, c.inThreeBytes);
    }
}

// The limit counts characters, however many bytes each takes outside.
TEST_F(UnicodeWindowText, TheLimitOfAFieldCountsCharacters) {
    const HWND frame = createFrame();
    const HWND edit =
        CreateWindowExA(0, "EDIT", nullptr, WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, 10, 10,
                        200, 100, frame, nullptr, nullptr, nullptr);
    SetFocus(edit);
    std::string clipboard;
    for (int i = 0; i < 40000; ++i) clipboard += "ж";
    m_display.writeClipboard(clipboard);
    key('V', display::ModCtrl);
    EXPECT_EQ(GetWindowTextLengthW(edit), 32767);
    const std::u32string text = wideText(edit);
    ASSERT_EQ(text.size(), 32767u);
    EXPECT_EQ(text.find_first_not_of(U'ж'), std::u32string::npos);
}

// A window of the program's own class reads typed characters in the code
// page; the controls read them as code points.
TEST_F(UnicodeWindowText, TypedCharactersReachTheProgramInItsCodePage) {
    static std::vector<WPARAM> received;
    received.clear();
    const HWND frame =
        createFrame(200, 100, [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (msg == WM_CHAR) received.push_back(wParam);
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        });
    SetFocus(frame);
    type("äЖ€");
    EXPECT_EQ(received, (std::vector<WPARAM>{0xE4, '?', 0x80}));

    const HWND edit = CreateWindowExA(0, "EDIT", nullptr, WS_CHILD | WS_VISIBLE, 10, 10, 150, 20, frame,
                                      nullptr, nullptr, nullptr);
    SetFocus(edit);
    type("äЖ€");
    EXPECT_EQ(wideText(edit), U"äЖ€");
}

// The input method hands over UTF-8; each malformed part of it is typed as
// one U+FFFD, and the characters after it arrive.
TEST_F(UnicodeWindowText, MalformedTextFromTheInputMethodTypesReplacementCharacters) {
    struct Case {
        const char* what;
        std::string typed;
        std::u32string shown;
    };
    const Case cases[] = {
        {"an overlong form",
         "a\xC0\xAF"
         "b",
         U"a\uFFFD\uFFFDb"},
        {"a lone continuation byte", "\x80ж", U"\uFFFDж"},
        {"a sequence cut at the end", "ж\xF0\x9F\x98", U"ж\uFFFD"},
        {"an encoded surrogate",
         "\xED\xA0\x80"
         "b",
         U"\uFFFD\uFFFD\uFFFDb"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    const HWND frame = createFrame();
    for (const Case& c : cases) {
        const HWND edit = CreateWindowExA(0, "EDIT", nullptr, WS_CHILD | WS_VISIBLE, 10, 10, 150, 20, frame,
                                          nullptr, nullptr, nullptr);
        SetFocus(edit);
        type(c.typed);
        EXPECT_EQ(wideText(edit), c.shown) << c.what;
        DestroyWindow(edit);
    }
}

// Assistive technology reads what the field holds, not the program's view.
TEST_F(UnicodeWindowText, AccessibilityReadsTheUnicodeText) {
    const HWND frame = createFrame();
    const HWND edit = CreateWindowExA(0, "EDIT", nullptr, WS_CHILD | WS_VISIBLE, 10, 10, 150, 20, frame,
                                      nullptr, nullptr, nullptr);
    SetWindowTextW(edit, L"Привет, שלום");
    user::AccessibleDescription description;
    ASSERT_TRUE(user::describeWindow(edit, description));
    ASSERT_TRUE(description.text.has_value());
    EXPECT_EQ(description.text->utf8, "Привет, שלום");
}

// A line of Hebrew reads from the right: its first character stands at the
// right end, and the caret before it too, while positions stay logical.
TEST_F(UnicodeWindowText, AFieldShowsRightToLeftTextFromTheRightWithTheCaretAtItsEdges) {
    const HWND frame = createFrame();
    const HWND edit = CreateWindowExA(0, "EDIT", nullptr, WS_CHILD | WS_VISIBLE, 10, 10, 150, 20, frame,
                                      nullptr, nullptr, nullptr);
    const HWND shown = CreateWindowExA(0, "EDIT", nullptr, WS_CHILD | WS_VISIBLE, 10, 40, 150, 20, frame,
                                       nullptr, nullptr, nullptr);
    SetWindowTextW(edit, L"אבג");
    SetWindowTextW(shown, L"\u202Dגבא\u202C");  // the same letters forced left to right, reversed
    pump();
    const auto& pixels = m_display.framebuffer();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 150; ++x)
            ASSERT_EQ(pixels.at(10 + x, 10 + y), pixels.at(10 + x, 40 + y)) << x << "," << y;

    SIZE size{};
    HDC dc = GetDC(edit);
    GetTextExtentPoint32W(dc, L"אבג", 3, &size);
    ReleaseDC(edit, dc);
    auto selectionAfterClickAt = [&](int x) {
        click(10 + 1 + x, 20);
        DWORD from = 0, to = 0;
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        return to;
    };
    EXPECT_EQ(selectionAfterClickAt(0), 3u) << "the left end is the end of the text";
    EXPECT_EQ(selectionAfterClickAt(size.cx), 0u) << "the right end is its start";

    // The caret at the start stands at the right end: the columns the caret
    // inverts lie there.
    SetFocus(shown);
    pump();
    const std::vector<uint32_t> before(pixels.pixels.begin(), pixels.pixels.end());
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, 0);
    pump();
    int leftmost = 1000, rightmost = -1;
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 160; ++x)
            if (pixels.at(x, y) != before[static_cast<size_t>(y) * pixels.width + x]) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    ASSERT_GE(rightmost, 0) << "no caret drawn";
    EXPECT_GE(leftmost, 10 + 1 + size.cx - 2);
    EXPECT_LE(rightmost, 10 + 1 + size.cx + 1);
}

}  // namespace
