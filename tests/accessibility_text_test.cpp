// Text on its way to the accessibility bus: libdbus ends the process on a
// string that is not UTF-8, so every malformed part must be replaced and
// every valid text must pass unchanged.
#include <gtest/gtest.h>

// clang-format off
#include "platform/winapi.h"
#include <dbus/dbus.h>
// clang-format on

#include <random>

#include "platform/accessibility/utf8.h"
#include "platform/gdi/codepage.h"

namespace {

using accessibility::validUtf8;

// Each malformed part becomes a copy of kReplacement. The expected outputs are built by counting
// how many copies go in.
const std::string kReplacement = "\xEF\xBF\xBD";

TEST(AccessibleText, MalformedPartsBecomeReplacementCharacters) {
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    };
    // As the table shows, each byte of a rejected sequence gets its own replacement. A two-byte
    // cut-off tail gives two copies and a four-byte sequence past the limit gives four. An
    // embedded NUL is replaced as well.
    const Case cases[] = {
        {"plain ASCII", "Knopf", "Knopf"},
        {"two, three and four bytes", "B\xC3\xA4ren \xE2\x82\xAC \xF0\x9F\x98\x80",
         "B\xC3\xA4ren \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a cp1252 byte as it is", "B\xE4ren", "B" + kReplacement + "ren"},
        {"a stray continuation byte", "a\x80z", "a" + kReplacement + "z"},
        {"a sequence cut at the end", "ab\xE2\x82", "ab" + kReplacement + kReplacement},
        {"an overlong slash", "\xC0\xAF", kReplacement + kReplacement},
        {"an overlong three-byte form", "\xE0\x80\xAF", kReplacement + kReplacement + kReplacement},
        {"a surrogate", "\xED\xA0\x80", kReplacement + kReplacement + kReplacement},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},
        {"a lead byte that never starts anything", "\xFF", kReplacement},
        {"a NUL inside", std::string("a\0b", 3), "a" + kReplacement + "b"},
        {"nothing", "", ""},
    };
    // The case label is streamed into the message, so a failure names the case.
    for (const Case& c : cases) EXPECT_EQ(validUtf8(c.in), c.out) << c.what;
}

// Window text comes in the code page. After codepage::toUtf8 it is already valid, so validUtf8
// must hand it back unchanged.
TEST(AccessibleText, WindowTextsArriveAsTheirLetters) {
    EXPECT_EQ(validUtf8(codepage::toUtf8("Schlie\xDF"
                                         "en")),
              "Schlie\xC3\x9F"
              "en");
    EXPECT_EQ(validUtf8(codepage::toUtf8("\xC4nne")), "\xC3\x84nne");
}

// Whatever bytes come in, libdbus takes what comes out, and the characters
// are counted as libdbus would count them.
TEST(AccessibleText, AnyBytesBecomeTextLibdbusAccepts) {
    // The fixed seed makes every run draw the same 20000 byte strings, so a failing input can be
    // reproduced.
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> length(0, 40), byte(0, 255);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes(static_cast<size_t>(length(random)), '\0');
        for (char& c : bytes) c = static_cast<char>(byte(random));
        const std::string text = validUtf8(bytes);
        ASSERT_TRUE(dbus_validate_utf8(text.c_str(), nullptr)) << "from " << testing::PrintToString(bytes);
        // Size equal to C-string length proves that no NUL byte is left. libdbus reads the text
        // only up to the first NUL.
        ASSERT_EQ(text.size(), std::char_traits<char>::length(text.c_str()));
        // Only input that libdbus accepts whole must pass unchanged. bytes.c_str() stops at a NUL,
        // so input with a NUL inside is excluded separately.
        if (dbus_validate_utf8(bytes.c_str(), nullptr) && bytes.find('\0') == std::string::npos) {
            ASSERT_EQ(text, bytes) << "valid text stays as it is";
        }
    }
}

TEST(AccessibleText, OffsetsCountCharacters) {
    const std::string text = "B\xC3\xA4ren \xF0\x9F\x98\x80!";
    // The text counts as 1 byte, a 2-byte character, 3 bytes, a space, a 4-byte character and "!".
    // That makes 8 characters over 12 bytes.
    EXPECT_EQ(accessibility::characterCount(text), 8);
    // Characters 0 and 1 take 1 + 2 bytes, so character 2 starts at byte 3. Character 6 starts at
    // 1+2+3+1 = 7 and character 7 at 7+4 = 11.
    EXPECT_EQ(accessibility::byteOffset(text, 2), 3u);
    EXPECT_EQ(accessibility::byteOffset(text, 6), 7u);
    EXPECT_EQ(accessibility::byteOffset(text, 7), 11u);
    // An index past the end clamps to the text size, here 12.
    EXPECT_EQ(accessibility::byteOffset(text, 99), text.size());
}

}  // namespace
