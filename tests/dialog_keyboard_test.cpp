// The dialog keyboard on a small frame of its own: Tab and Shift+Tab over the
// tab stops, the arrow keys inside a group, Enter and Escape as commands. Keys
// come from the headless display and pass through IsDialogMessageA the way the
// program's frame passes them.
#include <string>
#include <vector>

#include "tests/support/headless_fixture.h"

namespace {

using display::ModShift;

// The frame's answer to DM_GETDEFID: a default ID in the low word and the
// mark that there is one in the high word, or nothing.
constexpr WORD kHasDefId = 0x534B;
LRESULT g_defIdAnswer = 0;

struct Command {
    int id;
    int code;
    HWND from;
    bool operator==(const Command&) const = default;
};
std::vector<Command> g_commands;

LRESULT dialogFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == DM_GETDEFID) return g_defIdAnswer;
    if (msg == WM_COMMAND) {
        g_commands.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The controls in creation order, which is the order of the walk. "hidden"
// is created without WS_VISIBLE. The radio buttons form one group with a
// label and a disabled member inside it; "last" starts the next group.
struct Control {
    const char* name;
    const char* className;
    DWORD style;
    int id;
};
constexpr Control kControls[] = {
    {"first", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 10},
    {"edit", "EDIT", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 11},
    {"disabled", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_DISABLED, 12},
    {"hidden", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 13},
    {"untabbed", "BUTTON", BS_PUSHBUTTON | WS_GROUP, 14},
    {"radioA", "BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 20},
    {"label", "STATIC", SS_LEFT, 21},
    {"radioB", "BUTTON", BS_AUTORADIOBUTTON, 22},
    {"radioOff", "BUTTON", BS_AUTORADIOBUTTON | WS_DISABLED, 23},
    {"radioC", "BUTTON", BS_AUTORADIOBUTTON, 24},
    {"last", "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 30},
};
constexpr const char* kEditText = "Hallo Welt";

class DialogKeyboardTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        g_defIdAnswer = 0;
        m_frame = createFrame(300, 200, dialogFrameProc);
        int y = 0;
        for (const Control& c : kControls) {
            const DWORD visible = std::string(c.name) == "hidden" ? 0 : WS_VISIBLE;
            CreateWindowExA(0, c.className, c.name, WS_CHILD | visible | c.style, 10, y, 120, 16, m_frame,
                            reinterpret_cast<HMENU>(static_cast<intptr_t>(c.id)), nullptr, nullptr);
            y += 17;
        }
        SetWindowTextA(item("edit"), kEditText);
        pump();
        g_commands.clear();
    }

    HWND item(const std::string& name) {
        if (name.empty()) return nullptr;
        for (const Control& c : kControls)
            if (name == c.name) return GetDlgItem(m_frame, c.id);
        ADD_FAILURE() << "no control " << name;
        return nullptr;
    }

    std::string focusName() {
        HWND focus = GetFocus();
        if (!focus) return "";
        for (const Control& c : kControls)
            if (GetDlgItem(m_frame, c.id) == focus) return c.name;
        return "another window";
    }

    void focusOn(const std::string& name) {
        SetFocus(item(name));
        pump();
    }

    // A key pressed and let go, handled as the program's frame handles keys.
    void dialogKey(unsigned vk, unsigned modifiers = 0) {
        display::Event e;
        e.vk = vk;
        e.modifiers = modifiers;
        e.type = display::Event::Type::KeyDown;
        m_display.inject(e);
        e.type = display::Event::Type::KeyUp;
        m_display.inject(e);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST && IsDialogMessageA(m_frame, &msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    HWND m_frame = nullptr;
};

struct Walk {
    const char* from;  // "" for no focus at all
    unsigned vk;
    unsigned modifiers;
    const char* to;
};

TEST_F(DialogKeyboardTest, TabWalksTheVisibleEnabledTabStopsAndWraps) {
    const Walk walks[] = {
        {"", VK_TAB, 0, "first"},
        {"", VK_TAB, ModShift, "last"},
        {"first", VK_TAB, 0, "edit"},
        {"first", VK_TAB, ModShift, "last"},
        {"last", VK_TAB, 0, "first"},
        {"last", VK_TAB, ModShift, "radioA"},
        {"edit", VK_TAB, 0, "radioA"},
        {"radioA", VK_TAB, ModShift, "edit"},
        {"radioA", VK_TAB, 0, "last"},
        // A window without a tab stop that has the focus still starts the
        // walk from its own place.
        {"untabbed", VK_TAB, 0, "radioA"},
        {"untabbed", VK_TAB, ModShift, "edit"},
        {"radioB", VK_TAB, 0, "last"},
    };
    for (const Walk& w : walks) {
        SetFocus(nullptr);
        if (*w.from) focusOn(w.from);
        dialogKey(w.vk, w.modifiers);
        EXPECT_EQ(focusName(), w.to) << (w.modifiers ? "Shift+Tab" : "Tab") << " from '" << w.from << "'";
    }
    for (const Command& c : g_commands) EXPECT_NE(c.code, BN_CLICKED) << "Tab pressed " << c.id;
}

TEST_F(DialogKeyboardTest, TheTabWalkFromOutsideTheDialogStartsAtItsEnds) {
    HWND stranger = CreateWindowExA(0, "BUTTON", "fremd", WS_VISIBLE | WS_TABSTOP, 400, 0, 50, 20, nullptr,
                                    nullptr, nullptr, nullptr);
    EXPECT_EQ(GetNextDlgTabItem(m_frame, stranger, FALSE), item("first"));
    EXPECT_EQ(GetNextDlgTabItem(m_frame, stranger, TRUE), item("last"));
    EXPECT_EQ(GetNextDlgTabItem(m_frame, m_frame, FALSE), item("first"))
        << "the dialog itself is outside too";
}

TEST_F(DialogKeyboardTest, ArrowsWalkOneGroupSkippingLabelsAndDisabledOnes) {
    const Walk walks[] = {
        {"radioA", VK_DOWN, 0, "radioB"},
        {"radioA", VK_RIGHT, 0, "radioB"},
        {"radioA", VK_UP, 0, "radioC"},
        {"radioA", VK_LEFT, 0, "radioC"},
        {"radioB", VK_DOWN, 0, "radioC"},
        {"radioB", VK_UP, 0, "radioA"},
        {"radioC", VK_DOWN, 0, "radioA"},
        {"radioC", VK_RIGHT, 0, "radioA"},
        {"radioC", VK_UP, 0, "radioB"},
        // A group of one keeps the focus; the group before and after it are
        // out of reach.
        {"last", VK_DOWN, 0, "last"},
        {"last", VK_UP, 0, "last"},
        {"first", VK_DOWN, 0, "first"},
        {"untabbed", VK_UP, 0, "untabbed"},
    };
    for (const Walk& w : walks) {
        focusOn(w.from);
        for (int id : {20, 22, 24}) SendMessageA(GetDlgItem(m_frame, id), BM_SETCHECK, BST_UNCHECKED, 0);
        dialogKey(w.vk);
        EXPECT_EQ(focusName(), w.to) << "key " << w.vk << " from " << w.from;
        if (std::string(w.to).starts_with("radio") && std::string(w.to) != w.from) {
            EXPECT_EQ(SendMessageA(item(w.to), BM_GETCHECK, 0, 0), BST_CHECKED)
                << "a radio button reached by an arrow is chosen";
        }
    }
}

TEST_F(DialogKeyboardTest, TabIntoAnEditFieldSelectsAllOfItsText) {
    for (const Walk& w : {Walk{"first", VK_TAB, 0, "edit"}, Walk{"radioA", VK_TAB, ModShift, "edit"}}) {
        SendMessageA(item("edit"), EM_SETSEL, 2, 4);
        focusOn(w.from);
        dialogKey(w.vk, w.modifiers);
        ASSERT_EQ(focusName(), "edit");
        DWORD start = 0, end = 0;
        SendMessageA(item("edit"), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u) << "from " << w.from;
        EXPECT_EQ(end, std::string(kEditText).size()) << "from " << w.from;
    }
}

TEST_F(DialogKeyboardTest, EnterAndEscapeSendTheirCommands) {
    const struct {
        const char* focus;
        LRESULT defId;
        unsigned vk;
        int id;
        const char* from;  // the window the command names, "" for none
    } cases[] = {
        // Enter on anything but a push button: the default ID when the
        // dialog names one, else IDOK.
        {"edit", 0, VK_RETURN, IDOK, ""},
        {"edit", MAKELONG(30, kHasDefId), VK_RETURN, 30, "last"},
        {"edit", MAKELONG(30, 0), VK_RETURN, IDOK, ""},
        {"radioA", MAKELONG(10, kHasDefId), VK_RETURN, 10, "first"},
        {"", 0, VK_RETURN, IDOK, ""},
        {"", MAKELONG(30, kHasDefId), VK_RETURN, 30, "last"},
        // Enter on a push button presses that button, default or not.
        {"first", MAKELONG(30, kHasDefId), VK_RETURN, 10, "first"},
        {"last", 0, VK_RETURN, 30, "last"},
        // Escape is IDCANCEL whatever the default.
        {"edit", 0, VK_ESCAPE, IDCANCEL, ""},
        {"first", MAKELONG(30, kHasDefId), VK_ESCAPE, IDCANCEL, ""},
        {"", 0, VK_ESCAPE, IDCANCEL, ""},
    };
    for (const auto& c : cases) {
        SetFocus(nullptr);
        if (*c.focus) focusOn(c.focus);
        g_defIdAnswer = c.defId;
        g_commands.clear();
        dialogKey(c.vk);
        EXPECT_EQ(g_commands, (std::vector<Command>{{c.id, BN_CLICKED, item(c.from)}}))
            << (c.vk == VK_RETURN ? "Enter" : "Escape") << " on '" << c.focus << "' with default " << std::hex
            << c.defId;
    }
}

}  // namespace
