// The classic clipboard calls over the display's clipboard, which holds
// UTF-8 with LF as other programs on the desktop expect: who may open it,
// what each text format reads and writes, who owns the memory, and what
// becomes of malformed text from outside.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gdi/codepage.h"
#include "platform/user/control_support.h"
#include "platform/winapi.h"
#include "tests/support/headless_fixture.h"

namespace {

class ClipboardApiTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        m_frame = createFrame();
        m_other =
            CreateWindowExA(0, "STATIC", nullptr, WS_CHILD, 0, 0, 10, 10, m_frame, nullptr, nullptr, nullptr);
    }

    // Copies the bytes into a new movable block and unlocks it before returning, so the handle the
    // clipboard receives carries no lock; the size passed in must already count the terminator.
    static HGLOBAL block(const void* bytes, size_t size) {
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
        std::memcpy(GlobalLock(memory), bytes, size);
        GlobalUnlock(memory);
        return memory;
    }
    // The size includes the NUL, so "given" makes a 6-byte block, which is the size the ownership
    // test checks.
    static HGLOBAL codePageBlock(const std::string& text) { return block(text.c_str(), text.size() + 1); }
    // The terminating unit is counted too, each unit taking sizeof(WCHAR) bytes.
    static HGLOBAL unicodeBlock(const std::wstring& text) {
        return block(text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    }

    // What the program reads in each format, as UTF-8 for the Unicode one.
    static std::string codePageText() {
        // "(none)" rather than an empty string lets an assertion tell a missing format from empty
        // text; the text is read up to its first NUL.
        const HANDLE memory = GetClipboardData(CF_TEXT);
        if (!memory) return "(none)";
        const std::string text(static_cast<const char*>(GlobalLock(memory)));
        GlobalUnlock(memory);
        return text;
    }
    static std::string unicodeText() {
        const HANDLE memory = GetClipboardData(CF_UNICODETEXT);
        if (!memory) return "(none)";
        // The wide text is turned into UTF-8 so that expectations can be written as ordinary UTF-8
        // literals.
        const std::wstring text(static_cast<LPCWSTR>(GlobalLock(memory)));
        GlobalUnlock(memory);
        return codepage::unicodeToUtf8(codepage::fromWide(text));
    }
    // What the desktop's other programs would see, with "(none)" when the display clipboard holds
    // nothing.
    std::string outside() { return m_display.readClipboard().value_or("(none)"); }

    HWND m_frame = nullptr, m_other = nullptr;
};

// Before any open, every call except the availability query fails; afterwards ownership passes
// from m_frame, to no window, to m_other.
TEST_F(ClipboardApiTest, OneWindowHasItOpenAndOnlyAnOpenClipboardIsReadOrSet) {
    m_display.writeClipboard("text");
    HGLOBAL memory = codePageBlock("x");
    EXPECT_FALSE(CloseClipboard());
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    // Because this fails, the block stays the test's own, which is why freeing it at the end
    // succeeds.
    EXPECT_EQ(SetClipboardData(CF_TEXT, memory), nullptr);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT)) << "asking needs no open clipboard";

    EXPECT_FALSE(OpenClipboard(reinterpret_cast<HWND>(0x7777))) << "no such window";
    ASSERT_TRUE(OpenClipboard(m_frame));
    EXPECT_FALSE(OpenClipboard(m_other));
    EXPECT_FALSE(OpenClipboard(nullptr));
    // Opens do not nest: the single close below releases it, and a second close then fails.
    EXPECT_TRUE(OpenClipboard(m_frame)) << "the window that has it open may ask again";
    EXPECT_EQ(codePageText(), "text");
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());

    // Opening with no window still claims the clipboard, so m_other is refused until it is closed.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(m_other));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(OpenClipboard(m_other));
    EXPECT_TRUE(CloseClipboard());
    // GlobalFree returns nullptr on success.
    EXPECT_EQ(GlobalFree(memory), nullptr);
}

// A window destroyed while it has the clipboard open gives it up, and the
// memory it was handed goes with it, so the other windows can copy again.
TEST_F(ClipboardApiTest, AWindowDestroyedWithTheClipboardOpenGivesItUp) {
    m_display.writeClipboard("text");
    const HWND opener =
        CreateWindowExA(0, "STATIC", nullptr, WS_CHILD, 0, 0, 10, 10, m_frame, nullptr, nullptr, nullptr);
    ASSERT_TRUE(OpenClipboard(opener));
    // This handle belongs to the clipboard, and the window's destruction must free it.
    const HANDLE read = GetClipboardData(CF_TEXT);
    ASSERT_NE(read, nullptr);
    DestroyWindow(opener);
    // A size of 0 is how these tests see that a block was freed.
    EXPECT_EQ(GlobalSize(read), 0u) << "handed-out memory is freed with the clipboard's closing";
    ASSERT_TRUE(OpenClipboard(m_other));
    EXPECT_EQ(codePageText(), "text");
    EXPECT_TRUE(CloseClipboard());
}

// Each case sets one format and checks three views: the display's UTF-8 with LF, CF_TEXT in code
// page 1252 with CRLF, and CF_UNICODETEXT with CRLF. Characters code page 1252 lacks become '?',
// so "Привет" reads as six of them. A lone CR passes outside untouched but reads as CRLF inside.
TEST_F(ClipboardApiTest, EachFormatIsMadeFromTheOtherWithCrLfInsideAndLfOutside) {
    struct Case {
        const char* what;
        UINT format;
        std::string set;  // cp1252 for CF_TEXT, UTF-8 for CF_UNICODETEXT
        std::string outside, codePage, unicode;
    };
    const Case cases[] = {
        {"Unicode text", CF_UNICODETEXT, "Grüße\r\nПривет €", "Grüße\nПривет €",
         "Gr\xFC\xDF"
         "e\r\n?????? \x80",
         "Grüße\r\nПривет €"},
        {"code-page text", CF_TEXT, "B\xE4r\r\n\x80\x81", "Bär\n€\xC2\x81", "B\xE4r\r\n\x80\x81",
         "Bär\r\n€\xC2\x81"},
        {"a lone CR stays", CF_TEXT, "a\rb", "a\rb", "a\r\nb", "a\r\nb"},
        {"a lone surrogate goes out as U+FFFD", CF_UNICODETEXT, "",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD",
         "a?b?",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty `set` selects a hand-built string with a lone surrogate and a value past
        // U+10FFFF, which no valid UTF-8 can carry; such a case must therefore use CF_UNICODETEXT.
        // Each bad unit comes out as U+FFFD outside and as '?' in the code page.
        const std::wstring wide = c.set.empty() ? std::wstring{L'a', wchar_t(0xD800), L'b', wchar_t(0x110000)}
                                                : codepage::toWide(codepage::utf8ToUnicode(c.set));
        HGLOBAL memory = c.format == CF_TEXT ? codePageBlock(c.set) : unicodeBlock(wide);
        ASSERT_TRUE(OpenClipboard(m_frame));
        EXPECT_TRUE(EmptyClipboard());
        // On success the call returns the very handle it was given.
        EXPECT_EQ(SetClipboardData(c.format, memory), memory);
        EXPECT_EQ(outside(), c.outside);
        EXPECT_EQ(codePageText(), c.codePage);
        EXPECT_EQ(unicodeText(), c.unicode);
        EXPECT_TRUE(CloseClipboard());
    }
    // Mixed line ends from outside: "a\nb\r\nc" reads as "a\r\nb\r\nc", so an existing CRLF is not
    // doubled.
    m_display.writeClipboard("a\nb\r\nc");
    ASSERT_TRUE(OpenClipboard(m_frame));
    EXPECT_EQ(unicodeText(), "a\r\nb\r\nc") << "another program's line ends";
    EXPECT_EQ(GetClipboardData(2), nullptr) << "a format other than text";
    EXPECT_FALSE(IsClipboardFormatAvailable(2));
    EXPECT_TRUE(CloseClipboard());
}

// Emptying hides the display's text from every format, not just the one last set.
TEST_F(ClipboardApiTest, AnEmptiedClipboardHoldsNothingForAnyone) {
    m_display.writeClipboard("text");
    ASSERT_TRUE(OpenClipboard(m_frame));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    ASSERT_TRUE(OpenClipboard(m_frame));
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    EXPECT_TRUE(CloseClipboard());
    m_display.clearClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT)) << "a clipboard no program holds";
}

TEST_F(ClipboardApiTest, TheClipboardOwnsTheMemoryItTookAndGaveOut) {
    HGLOBAL given = codePageBlock("given");
    EXPECT_EQ(GlobalSize(given), 6u);
    ASSERT_TRUE(OpenClipboard(m_frame));
    EmptyClipboard();
    ASSERT_EQ(SetClipboardData(CF_TEXT, given), given);
    // A non-null return from GlobalFree means failure: the block now belongs to the clipboard.
    EXPECT_EQ(GlobalFree(given), given) << "the program no longer frees what it gave";
    EXPECT_EQ(SetClipboardData(CF_TEXT, given), nullptr) << "nor gives it twice";
    EXPECT_EQ(SetClipboardData(CF_TEXT, reinterpret_cast<HANDLE>(0x1234)), nullptr) << "no block";
    const HANDLE read = GetClipboardData(CF_TEXT);
    ASSERT_NE(read, nullptr);
    // A block handed out by a read cannot be freed by the program either; it stays 6 bytes until
    // the clipboard is closed.
    EXPECT_EQ(GlobalFree(read), read);
    EXPECT_EQ(GlobalSize(read), 6u);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(GlobalSize(read), 0u) << "what was read is freed when the clipboard closes";
    EXPECT_EQ(GlobalSize(given), 6u) << "what was given lives until the clipboard is emptied";
    ASSERT_TRUE(OpenClipboard(m_frame));
    EmptyClipboard();
    EXPECT_EQ(GlobalSize(given), 0u);
    EXPECT_TRUE(CloseClipboard());

    // Locks are counted. The first unlock leaves one lock held and returns TRUE, the second
    // returns FALSE, and only then is the free expected to succeed.
    HGLOBAL own = GlobalAlloc(GHND, 4);
    EXPECT_NE(GlobalLock(own), nullptr);
    EXPECT_NE(GlobalLock(own), nullptr);
    EXPECT_TRUE(GlobalUnlock(own)) << "still locked once";
    EXPECT_FALSE(GlobalUnlock(own));
    EXPECT_EQ(GlobalFree(own), nullptr);
    // Once a handle has been freed, a further free returns the handle and a lock returns nullptr.
    EXPECT_EQ(GlobalFree(own), own) << "freed twice";
    EXPECT_EQ(GlobalLock(own), nullptr);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, SIZE_MAX), nullptr) << "more than the process can have";
}

// Each malformed part of another program's text is one U+FFFD, and what
// follows it arrives whole.
TEST_F(ClipboardApiTest, MalformedUtf8FromOutsideBecomesReplacementCharacters) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u32string read;
    };
    // Overlong forms, encoded surrogates and values past U+10FFFF yield one U+FFFD per byte, so
    // "\xC0\xAF" gives two. A sequence cut short, whether at the end or before a character, yields
    // one. A NUL disappears from the text.
    const Case cases[] = {
        {"an overlong slash",
         "a\xC0\xAF"
         "b",
         U"a\uFFFD\uFFFDb"},
        {"an overlong three-byte form",
         "a\xE0\x80\xAF"
         "b",
         U"a\uFFFD\uFFFD\uFFFDb"},
        {"a lone continuation byte",
         "a\x80"
         "b",
         U"a\uFFFDb"},
        {"a sequence cut at the end", "ab\xE2\x82", U"ab\uFFFD"},
        {"a sequence cut before a character",
         "a\xE2\x82"
         "b",
         U"a\uFFFDb"},
        {"an encoded surrogate",
         "a\xED\xA0\x80"
         "b",
         U"a\uFFFD\uFFFD\uFFFDb"},
        {"beyond U+10FFFF",
         "a\xF4\x90\x80\x80"
         "b",
         U"a\uFFFD\uFFFD\uFFFD\uFFFDb"},
        {"a lead byte no character has",
         "a\xFF"
         "b",
         U"a\uFFFDb"},
        {"a NUL is dropped", std::string("a\0b", 3), U"ab"},
        {"four bytes done right",
         "a\xF0\x9F\x98\x80"
         "b",
         U"a\U0001F600b"},
    };
    // The same bytes must read consistently in both formats; the code-page expectation is derived
    // from the expected code points with codepage::narrow.
    for (const Case& c : cases) {
        m_display.writeClipboard(c.bytes);
        ASSERT_TRUE(OpenClipboard(m_frame));
        EXPECT_EQ(unicodeText(), codepage::unicodeToUtf8(c.read)) << c.what;
        EXPECT_EQ(codePageText(), codepage::narrow(c.read)) << c.what;
        EXPECT_TRUE(CloseClipboard());
    }
    // A field takes the same through Ctrl+V.
    const HWND edit = CreateWindowExA(0, "EDIT", nullptr, WS_CHILD | WS_VISIBLE, 10, 10, 200, 24, m_frame,
                                      nullptr, nullptr, nullptr);
    SetFocus(edit);
    // The bytes are "П", then an encoded surrogate giving three U+FFFD, then a cut sequence giving
    // one: four replacements in all, as the edit control shows.
    m_display.writeClipboard("\xD0\x9F\xED\xA0\x80\xE2\x82");
    key('V', display::ModCtrl);
    EXPECT_EQ(user::windowText(edit), U"П\uFFFD\uFFFD\uFFFD\uFFFD");
}

TEST_F(ClipboardApiTest, AReadLimitKeepsEndlessTextFromOutsideShort) {
    m_display.writeClipboard(std::string(100000, 'x'));
    ASSERT_TRUE(OpenClipboard(m_frame));
    {
        // The limit is tied to this scope: inside it, 100000 bytes of outside text come back as
        // fewer than 50 bytes, and the full text returns as soon as the limit is destroyed.
        const user::ClipboardReadLimit limit(10);
        EXPECT_LT(unicodeText().size(), 50u);
    }
    EXPECT_EQ(unicodeText().size(), 100000u) << "the limit ends with its scope";
    EXPECT_TRUE(CloseClipboard());
}

}  // namespace
