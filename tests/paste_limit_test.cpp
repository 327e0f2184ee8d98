// A paste reads only as much of the clipboard as the field can take. The
// headless clipboard cuts what it gives at the length the field asks for, as
// the X11 one does, so these cases show that the field asks for enough,
// whatever the length of the characters and wherever the cut falls.
#include <gtest/gtest.h>

#include <string>

#include "platform/winapi.h"
#include "tests/support/headless_fixture.h"

namespace {

class PasteLimitTest : public testing_support::HeadlessTest {};

std::string textOf(HWND hwnd) {
    std::string text(static_cast<size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

TEST_F(PasteLimitTest, AFieldGetsAllItsRoomFromLongCharactersAndLineBreaks) {
    struct Case {
        const char* name;
        size_t room;
        std::string clipboard;
        std::string pasted;  // cp1252
    };
    const Case cases[] = {
        {"characters of four bytes become '?'", 6, "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600xy",
         "?????x"},
        {"characters of three bytes", 2, "€€€€", "\x80\x80"},
        {"a line break that fits", 3, "a\nbc", "a\r\n"},
        {"half a line break is dropped", 2, "a\nbc", "a"},
        {"a field with no room left", 0, "abc", ""},
    };
    const HWND frame = createFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND edit = CreateWindowExA(0, "EDIT", nullptr, WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 10,
                                          200, 100, frame, nullptr, nullptr, nullptr);
        SendMessageA(edit, EM_LIMITTEXT, c.room == 0 ? 1 : c.room, 0);
        if (c.room == 0) SetWindowTextA(edit, "x");
        SendMessageA(edit, EM_SETSEL, 1, 1);
        m_display.writeClipboard(c.clipboard);
        SendMessageA(edit, WM_PASTE, 0, 0);
        EXPECT_EQ(textOf(edit), (c.room == 0 ? "x" : "") + c.pasted);
        DestroyWindow(edit);
    }
}

}  // namespace
