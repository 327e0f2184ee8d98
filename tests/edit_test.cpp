// The edit field: its text model, then the field as a person uses it with
// keys, mouse, clipboard and context menu, and last the three fields of the
// gallery with the "Zeige Text" copy.
#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/controls/edit_buffer.h"
#include "platform/controls/popup_menu.h"
#include "platform/gdi/font.h"
#include "tests/support/gallery_run.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/recording_parent.h"

namespace {

using controls::EditBuffer;
using display::ModCtrl;
using display::ModShift;
using display::MouseButton;
using Type = display::Event::Type;

// --- The text model ---

// Line starts the slow and obvious way: after every CR LF.
std::vector<size_t> lineStartsOf(const std::u32string& text) {
    std::vector<size_t> starts{0};
    // Only a CR directly followed by an LF ends a line; a lone CR or LF stays inside its line. For
    // "a\r\nb" this yields starts {0, 3}.
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == U'\r' && text[i + 1] == U'\n') starts.push_back(i + 2);
    return starts;
}

// Compares every query of the buffer against a fresh count. It uses ASSERT, which only returns
// from this helper, so callers must check HasFatalFailure themselves.
void expectSameLines(const EditBuffer& buffer, const std::u32string& text) {
    ASSERT_EQ(buffer.substr(0, buffer.size()), text);
    const auto starts = lineStartsOf(text);
    ASSERT_EQ(buffer.lineCount(), starts.size());
    int widest = 0;
    std::u32string scratch;
    for (size_t line = 0; line < starts.size(); ++line) {
        const size_t end = line + 1 < starts.size() ? starts[line + 1] - 2 : text.size();
        ASSERT_EQ(buffer.lineStart(line), starts[line]) << "line " << line;
        ASSERT_EQ(buffer.lineEnd(line), end) << "line " << line;
        ASSERT_EQ(buffer.lineText(line, scratch), text.substr(starts[line], end - starts[line]));
        // The measure set by the callers gives 3 per code point, so a line of four characters must
        // be 12 wide.
        ASSERT_EQ(buffer.lineWidth(line), static_cast<int>(3 * (end - starts[line])));
        widest = std::max(widest, buffer.lineWidth(line));
        // Each position from a line's start up to the next line's start belongs to that line,
        // including the CR and LF. On the last line the range runs up to size inclusive, so the
        // position after the last character is checked too.
        for (size_t pos = starts[line]; pos < (line + 1 < starts.size() ? starts[line + 1] : text.size() + 1);
             ++pos)
            ASSERT_EQ(buffer.lineOf(pos), line) << "position " << pos;
    }
    // The cached widest width must equal the maximum of the freshly checked line widths.
    ASSERT_EQ(buffer.widestLine(), widest);
}

// Edits at random places, with line breaks made and broken at the edges of
// every edit, must leave the gapped line index equal to a fresh count.
TEST(EditBuffer, LineIndexStaysRightThroughRandomEdits) {
    // Built with true, the buffer splits its lines at CR LF; the single-line case below builds
    // with false and keeps one line.
    EditBuffer buffer(true);
    // Three per code point makes every expected width follow from the line's length alone.
    buffer.setMeasure([](std::u32string_view line) { return static_cast<int>(3 * line.size()); });
    std::u32string text = U"eins\r\nzwei\r\n";
    buffer.assign(text);
    // A fixed seed replays the same 1500 edits on every run, so a failing round can be reproduced.
    std::mt19937 random(7);
    // CR and LF come separately, so inserts can complete, split or leave lone halves of a CR LF
    // pair at the edges of an edit.
    const std::u32string alphabet = U"ab\r\n ";
    for (int round = 0; round < 1500; ++round) {
        // The position may equal the size, so edits at the very end are tried as well.
        const size_t pos = random() % (text.size() + 1);
        // The count is clipped to what follows pos, so a replace never reaches past the end. A
        // count of 0 makes a pure insert.
        const size_t count = std::min<size_t>(random() % 5, text.size() - pos);
        std::u32string insert;
        // Zero to five characters; zero together with a nonzero count makes a pure deletion.
        for (size_t n = random() % 6; n > 0; --n) insert += alphabet[random() % alphabet.size()];
        buffer.replace(pos, count, insert);
        text.replace(pos, count, insert);
        expectSameLines(buffer, text);
        // Stops at the first mismatch and names the round, since the helper's ASSERT only left the
        // helper.
        if (HasFatalFailure()) FAIL() << "after round " << round;
    }
}

TEST(EditBuffer, SingleLineTextIsOneLineWhateverItHolds) {
    // False gives single-line text, so CR LF is kept as ordinary characters.
    EditBuffer buffer(false);
    buffer.assign(U"a\r\nb");
    // Inserting CR LF at 1 gives "a\r\n\r\nb", six characters that still form one line ending at
    // 6.
    buffer.replace(1, 0, U"\r\n");
    EXPECT_EQ(buffer.lineCount(), 1u);
    EXPECT_EQ(buffer.lineEnd(0), 6u);
}

// The storage takes the narrowest width that holds the text: Latin-1 in one
// byte, the rest of the Basic Multilingual Plane in two, beyond it four.
// Each case edits a text of a hundred lines and checks the text, the line
// index and the bytes held against what its width allows.
struct Edit {
    size_t pos, count;
    std::u32string text;
};
struct WideningCase {
    const char* name;
    std::vector<Edit> edits;
    // Checks that an assign can narrow the storage again after edits widened it.
    std::u32string assignAfter;  // assigned after the edits when not empty
    // The expected bytes per character after the case has run: 1, 2 or 4.
    unsigned width;
};

// Every character in the sentence fits in Latin-1, so the buffer starts at one byte each. Each
// line is 58 characters with its CR LF, 5800 in all.
std::u32string hundredLines() {
    std::u32string text;
    for (int i = 0; i < 100; ++i) text += U"Grüße aus Köln, ½ Maß für 3 £ - und noch etwas mehr Text\r\n";
    return text;
}

TEST(EditBuffer, WidensStorageOnlyAsFarAsTheTextNeeds) {
    const size_t middle = hundredLines().size() / 2;
    const WideningCase cases[] = {
        {"Latin-1 typed into Latin-1", {{middle, 0, U"ÿß"}, {0, 3, U"Ä"}}, U"", 1},
        {"first Cyrillic character", {{middle, 0, U"a"}, {middle + 1, 0, U"ж"}}, U"", 2},
        {"CJK and Arabic", {{0, 0, U"漢字 "}, {middle, 2, U"مرحبا"}}, U"", 2},
        {"emoji after Cyrillic", {{middle, 0, U"ж"}, {10, 0, U"😀"}}, U"", 4},
        {"emoji straight from Latin-1", {{middle, 0, U"\r\n😀\r\n"}}, U"", 4},
        {"replace across the gap after widening",
         {{middle, 0, U"ж"}, {middle - 7, 15, U"Привет\r\nмир"}},
         U"",
         2},
        {"Latin-1 assigned after an emoji", {{middle, 0, U"😀"}}, U"kurz\r\nText", 1},
        {"Cyrillic assigned after an emoji", {{middle, 0, U"😀"}}, U"ещё", 2},
    };
    for (const WideningCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditBuffer buffer(true);
        buffer.setMeasure([](std::u32string_view line) { return static_cast<int>(3 * line.size()); });
        std::u32string text = hundredLines();
        buffer.assign(text);
        // The assigned text is pure Latin-1, so every case starts at width 1.
        ASSERT_EQ(buffer.characterWidth(), 1u);
        // The same edits go to the buffer and to a std::u32string, so the plain string serves as
        // the reference.
        for (const Edit& edit : c.edits) {
            buffer.replace(edit.pos, edit.count, edit.text);
            text.replace(edit.pos, edit.count, edit.text);
        }
        if (!c.assignAfter.empty()) {
            text = c.assignAfter;
            buffer.assign(text);
        }
        expectSameLines(buffer, text);
        EXPECT_EQ(buffer.characterWidth(), c.width);
        // The text and an eighth of room, and a line index whose vectors
        // may have grown to twice the lines.
        const size_t lines = buffer.lineCount();
        // At least the width's bytes for each character held.
        EXPECT_GE(buffer.memoryUsed(), c.width * text.size());
        // At most the text plus an eighth and 256 characters of slack, plus 32 bytes a line for
        // the index. At width 1, 5800 characters in 100 lines would allow 5800 + 725 + 256 + 3200
        // = 9981 bytes.
        EXPECT_LE(buffer.memoryUsed(), c.width * (text.size() + text.size() / 8 + 256) + 4 * 8 * lines);
    }
}

// --- The field, driven by input ---

// The gallery's editable multi-line field and its number field.
constexpr DWORD kSourceStyle =
    WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN;
// In parent coordinates: 100 wide and 150 high for the source, 100 by 20 for the number field.
constexpr RECT kSourceRect{160, 10, 260, 160};
constexpr RECT kNumberRect{160, 270, 260, 290};
// Where text starts inside the source field: border and margin.
constexpr int kTextLeft = 162, kTextTop = 11, kLineHeight = 13;

// Measures with the same stock font that edit() gives every field, so widths match what the field
// draws.
int widthOf(std::string_view text) {
    return gdi::fontFor(ANSI_VAR_FONT).textWidth(text);
}

class EditTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Emplaced only after the base SetUp, because the recording parent is built from the
        // fixture.
        m_parent.emplace(*this);
        // Fields get this window as their parent, so their WM_COMMAND notifications are recorded.
        m_frame = m_parent->hwnd();
    }

    // Every field gets the control id 301, whatever its style.
    HWND edit(DWORD style, RECT r, const std::string& text) {
        HWND hwnd = CreateWindowExA(0, "EDIT", nullptr, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                    r.right - r.left, r.bottom - r.top, m_frame, reinterpret_cast<HMENU>(301),
                                    nullptr, nullptr);
        // Passes FALSE for no repaint here; the pump after setting the text brings the drawing up
        // to date.
        SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_VAR_FONT)), FALSE);
        SetWindowTextA(hwnd, text.c_str());
        pump();
        return hwnd;
    }
    HWND source(const std::string& text) { return edit(kSourceStyle, kSourceRect, text); }

    // Allocates length + 1 for the terminator, then trims to the count actually copied.
    static std::string textOf(HWND hwnd) {
        std::string text(static_cast<size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
        text.resize(static_cast<size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
        return text;
    }
    static std::pair<DWORD, DWORD> selectionOf(HWND hwnd) {
        DWORD start = 0, end = 0;
        SendMessageA(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    static POINT at(size_t line, int x) {
        return {kTextLeft + x, kTextTop + static_cast<int>(line) * kLineHeight + 6};
    }

    void mouse(Type type, POINT p, MouseButton button = MouseButton::Left, unsigned modifiers = 0) {
        display::Event e;
        e.type = type;
        e.x = p.x;
        e.y = p.y;
        e.button = button;
        e.modifiers = modifiers;
        inject(e);
    }
    // The move first puts the pointer over the target. The 600 ms wait keeps a following click
    // from joining this one, as the double-click check shows when it sends its clicks without
    // waiting.
    void clickWith(POINT p, MouseButton button, unsigned modifiers = 0) {
        mouse(Type::MouseMove, p, button, modifiers);
        mouse(Type::ButtonDown, p, button, modifiers);
        mouse(Type::ButtonUp, p, button, modifiers);
        wait(600);
    }
    // Pumping lets the focus messages run before the test sends keys.
    void focus(HWND hwnd) {
        SetFocus(hwnd);
        pump();
    }
    // Returns the open popup menu's top-level window, or nullptr when no menu is open, which is
    // how the menu tests see it open and close.
    HWND openMenu() const {
        for (HWND top : m_windowManager.topLevelWindows()) {
            // A class name longer than the buffer is cut short by GetClassNameA, so it cannot
            // match "PopupMenu" by accident.
            char name[32] = {};
            GetClassNameA(top, name, sizeof name);
            if (std::string(name) == "PopupMenu") return top;
        }
        return nullptr;
    }
    void keys(const std::vector<std::pair<unsigned, unsigned>>& chords) {
        for (auto [vk, modifiers] : chords) key(vk, modifiers);
    }
    // The raw framebuffer value, compared below with 0xRRGGBB constants such as 0xC0C0C0 for grey.
    uint32_t pixel(int x, int y) { return m_display.framebuffer().at(x, y); }
    std::optional<std::string> clipboard() { return m_display.readClipboard(); }
    // Only the codes of WM_COMMAND messages, in the order the parent received them.
    std::vector<UINT> notifications() const { return m_parent->codes(WM_COMMAND); }

    std::optional<testing_support::RecordingParent> m_parent;
    HWND m_frame = nullptr;
};

// The caret to start from, the keys to press, and the expected selection afterwards.
struct Movement {
    const char* name;
    DWORD caret;
    std::vector<std::pair<unsigned, unsigned>> keys;
    DWORD start, end;
};

// "eins zwei\r\ndrei": the line break sits at 9 and 10, "drei" starts at 11.
TEST_F(EditTest, KeysMoveTheCaretAndShiftSelects) {
    // "Down over a short line" goes from column 8 of "eins zwei" to "drei", which is only four
    // long, so it ends at 11 + 4 = 15. Shift+Down from 0 selects up to 11, the start of the next
    // line.
    const std::vector<Movement> cases = {
        {"End then Home", 2, {{VK_END, 0}, {VK_HOME, 0}}, 0, 0},
        {"End stops before the line break", 2, {{VK_END, 0}}, 9, 9},
        {"Ctrl+End and Ctrl+Home", 2, {{VK_END, ModCtrl}}, 15, 15},
        {"Ctrl+Right to the next word", 0, {{VK_RIGHT, ModCtrl}}, 5, 5},
        {"Ctrl+Right ends the line, then crosses it", 5, {{VK_RIGHT, ModCtrl}, {VK_RIGHT, ModCtrl}}, 11, 11},
        {"Ctrl+Left to the start of the word", 15, {{VK_LEFT, ModCtrl}}, 11, 11},
        {"Ctrl+Left from a line start crosses the break", 11, {{VK_LEFT, ModCtrl}, {VK_LEFT, ModCtrl}}, 5, 5},
        {"Right steps over CR LF at once", 9, {{VK_RIGHT, 0}}, 11, 11},
        {"Left steps back over CR LF at once", 11, {{VK_LEFT, 0}}, 9, 9},
        {"Shift+Right selects", 0, {{VK_RIGHT, ModShift}, {VK_RIGHT, ModShift}}, 0, 2},
        {"Shift+End selects to the line end", 1, {{VK_END, ModShift}}, 1, 9},
        {"Shift+Ctrl+End selects to the end", 5, {{VK_END, ModShift | ModCtrl}}, 5, 15},
        {"Left collapses a selection to its start", 0, {{VK_END, ModShift}, {VK_LEFT, 0}}, 0, 0},
        {"Down and Up keep the column", 2, {{VK_DOWN, 0}, {VK_UP, 0}}, 2, 2},
        {"Down over a short line keeps the column for the next", 8, {{VK_DOWN, 0}}, 15, 15},
        {"Up on the first line stays", 3, {{VK_UP, 0}}, 3, 3},
        {"Shift+Down selects into the next line", 0, {{VK_DOWN, ModShift}}, 0, 11},
    };
    HWND hwnd = source("eins zwei\r\ndrei");
    focus(hwnd);
    for (const auto& c : cases) {
        // Every case first sets the caret itself, so the cases stay independent while sharing one
        // field.
        SendMessageA(hwnd, EM_SETSEL, c.caret, static_cast<LPARAM>(c.caret));
        keys(c.keys);
        EXPECT_EQ(selectionOf(hwnd), std::make_pair(c.start, c.end)) << c.name;
    }
}

TEST_F(EditTest, EnterBackspaceAndDeleteEditWholeLineBreaksAndStopAtTheEnds) {
    HWND hwnd = source("ab");
    focus(hwnd);
    // The caret starts at 0, so there is nothing before it to take.
    key(VK_BACK);
    EXPECT_EQ(textOf(hwnd), "ab") << "Backspace at the start";
    key(VK_END, ModCtrl);
    key(VK_DELETE);
    EXPECT_EQ(textOf(hwnd), "ab") << "Delete at the end";
    // Left puts the caret between "a" and "b", so Enter splits the line there.
    key(VK_LEFT);
    key(VK_RETURN);
    EXPECT_EQ(textOf(hwnd), "a\r\nb");
    EXPECT_EQ(SendMessageA(hwnd, EM_GETLINECOUNT, 0, 0), 2);
    // The caret stands after the CR LF, at 3.
    key(VK_BACK);
    EXPECT_EQ(textOf(hwnd), "ab") << "one Backspace takes CR and LF";
    key(VK_RETURN);
    // Left from 3 jumps back over the whole break to 1, where Delete finds the CR LF in front of
    // it.
    key(VK_LEFT);
    key(VK_DELETE);
    EXPECT_EQ(textOf(hwnd), "ab") << "one Delete takes CR and LF";
}

TEST_F(EditTest, TypingReplacesTheSelectionAndUndoTakesBackTheWholeRun) {
    HWND hwnd = source("Auch Copy");
    focus(hwnd);
    // Selects "Copy", from 5 to 9, which typing then replaces.
    SendMessageA(hwnd, EM_SETSEL, 5, 9);
    type("Paste");
    EXPECT_EQ(textOf(hwnd), "Auch Paste");
    // A Backspace inside the typing run belongs to the same undo step.
    key(VK_BACK);
    type("ed");
    EXPECT_EQ(textOf(hwnd), "Auch Pasted");
    key('Z', ModCtrl);
    EXPECT_EQ(textOf(hwnd), "Auch Copy") << "typing, Backspace within it and more typing are one step";
    EXPECT_EQ(selectionOf(hwnd), std::make_pair(DWORD{5}, DWORD{9})) << "the restored text is selected";
    // The field keeps a single undo step, so undoing twice swaps the two texts back.
    key('Z', ModCtrl);
    EXPECT_EQ(textOf(hwnd), "Auch Pasted") << "a second undo redoes";

    // A new run of edits starts here, after the undo.
    key(VK_END);
    key(VK_BACK);
    key(VK_BACK);
    key(VK_BACK);
    EXPECT_EQ(textOf(hwnd), "Auch Pas");
    EXPECT_TRUE(SendMessageA(hwnd, EM_CANUNDO, 0, 0));
    SendMessageA(hwnd, WM_UNDO, 0, 0);
    EXPECT_EQ(textOf(hwnd), "Auch Pasted") << "a run of Backspace is one step";

    // Setting the text programmatically clears the undo step.
    SetWindowTextA(hwnd, "neu");
    EXPECT_FALSE(SendMessageA(hwnd, EM_CANUNDO, 0, 0)) << "WM_SETTEXT starts over";
}

TEST_F(EditTest, ClipboardKeysConvertLineBreaksAndTheCodePage) {
    // The field's text is read as Windows-1252 here: 0xE4 is ä and 0x80 is €. Copying turns it
    // into UTF-8 and CR LF into LF.
    HWND hwnd = source("B\xE4ren \x80\r\nzwei");
    focus(hwnd);
    key('A', ModCtrl);
    key('C', ModCtrl);
    EXPECT_EQ(clipboard(), "Bären €\nzwei");

    // Pasting turns LF, CR and CR LF alike into CR LF. ☃ has no byte in the code page and becomes
    // '?', while é becomes 0xE9.
    m_display.writeClipboard("eins\nzwei\rdrei\r\nvier ☃ é");
    key(VK_END, ModCtrl);
    key('V', ModCtrl);
    EXPECT_EQ(textOf(hwnd), "B\xE4ren \x80\r\nzweieins\r\nzwei\r\ndrei\r\nvier ? \xE9");

    // Selects "Bäre", the first four characters.
    SendMessageA(hwnd, EM_SETSEL, 0, 4);
    key(VK_DELETE, ModShift);
    EXPECT_EQ(clipboard(), "Bäre") << "Shift+Delete cuts";
    EXPECT_EQ(textOf(hwnd).substr(0, 3), "n \x80");
    // The caret stands at 0 after the cut, so Shift+Insert puts "Bäre" back in front of "n".
    key(VK_INSERT, ModShift);
    EXPECT_EQ(textOf(hwnd).substr(0, 5), "B\xE4ren");
    SendMessageA(hwnd, EM_SETSEL, 0, 2);
    key(VK_INSERT, ModCtrl);
    EXPECT_EQ(clipboard(), "Bä") << "Ctrl+Insert copies";
    key('X', ModCtrl);
    EXPECT_EQ(textOf(hwnd).substr(0, 3), "ren");
}

TEST_F(EditTest, BadClipboardContentsPasteSoundlyOrNotAtAll) {
    HWND hwnd = source("fest");
    focus(hwnd);
    key(VK_END);
    m_display.clearClipboard();
    key('V', ModCtrl);
    EXPECT_EQ(textOf(hwnd), "fest") << "an empty clipboard pastes nothing";

    m_display.writeClipboard(std::string("a\0b\xFF\xC3", 5));
    key('V', ModCtrl);
    EXPECT_EQ(textOf(hwnd), "festab??") << "NUL bytes are dropped, broken UTF-8 becomes '?'";

    // The field already holds 8 characters, so only 32767 - 8 = 32759 of the x's go in.
    m_display.writeClipboard(std::string(5'000'000, 'x'));
    key('V', ModCtrl);
    EXPECT_EQ(textOf(hwnd).size(), 32767u) << "megabytes stop at the text limit";
    EXPECT_EQ(textOf(hwnd).substr(0, 8), "festab??") << "what was there stays";
    const std::vector<UINT> heard = notifications();
    EXPECT_NE(std::find(heard.begin(), heard.end(), EN_MAXTEXT), heard.end());
}

TEST_F(EditTest, TheLimitCutsWhatIsInsertedNeverWhatIsThere) {
    HWND hwnd = source("");
    // The default limit is 32767.
    EXPECT_EQ(SendMessageA(hwnd, EM_GETLIMITTEXT, 0, 0), 32767);
    SendMessageA(hwnd, EM_LIMITTEXT, 5, 0);
    focus(hwnd);
    type("123456");
    EXPECT_EQ(textOf(hwnd), "12345");
    // Text set by the program may exceed the limit, but typing into it is refused from then on.
    SetWindowTextA(hwnd, "lang und länger");
    EXPECT_EQ(textOf(hwnd), "lang und länger") << "WM_SETTEXT is not limited";
    key(VK_END, ModCtrl);
    type("x");
    EXPECT_EQ(textOf(hwnd), "lang und länger");
    key(VK_BACK);
    EXPECT_EQ(textOf(hwnd), "lang und länge") << "deleting always works";
    m_display.writeClipboard("a\nb");
    // With room left for two more characters, the pasted "a\nb" becomes "a\r\nb". Two characters
    // would be "a\r", so the cut drops the CR and keeps only "a".
    SendMessageA(hwnd, EM_LIMITTEXT, static_cast<WPARAM>(GetWindowTextLengthA(hwnd) + 2), 0);
    key('V', ModCtrl);
    EXPECT_EQ(textOf(hwnd), "lang und längea") << "a cut never leaves half a line break";
}

TEST_F(EditTest, ASingleLineFieldTakesTheFirstLineAndOnlyWhatFitsWithoutAutoScroll) {
    HWND narrow = edit(WS_BORDER, kNumberRect, "");
    focus(narrow);
    // Without ES_AUTOHSCROLL the field takes characters only while they fit. The number field is
    // 100 wide, and with its borders that leaves the 96 checked below.
    type(std::string(100, 'm'));
    const std::string kept = textOf(narrow);
    EXPECT_GT(kept.size(), 3u);
    EXPECT_LT(kept.size(), 100u);
    EXPECT_LE(widthOf(kept), 96) << "the text fits between the borders";
    ASSERT_FALSE(notifications().empty());
    EXPECT_EQ(notifications().back(), EN_MAXTEXT);

    HWND wide = edit(WS_BORDER | ES_AUTOHSCROLL, RECT{160, 300, 260, 320}, "");
    focus(wide);
    // A single-line field takes only the first line of a pasted text, "erste".
    m_display.writeClipboard("erste\nzweite");
    key('V', ModCtrl);
    type(std::string(100, 'm'));
    EXPECT_EQ(textOf(wide), "erste" + std::string(100, 'm'));
}

TEST_F(EditTest, AReadOnlyFieldIsGreyAndCopiesButTakesNoEdits) {
    HWND hwnd = edit(WS_BORDER | ES_MULTILINE | ES_READONLY, RECT{160, 170, 260, 230}, "Auch HIER Copy!");
    // Made only so that there is an editable field whose white inside can be compared.
    source("");
    // (250, 220) lies inside the read-only field and (200, 100) inside the source field.
    EXPECT_EQ(pixel(250, 220), 0xC0C0C0u);
    EXPECT_EQ(pixel(200, 100), 0xFFFFFFu) << "an editable field is white";
    m_display.writeClipboard("x");
    focus(hwnd);
    type("abc");
    keys({{VK_BACK, 0}, {VK_DELETE, 0}, {VK_RETURN, 0}, {'V', ModCtrl}, {'X', ModCtrl}, {'Z', ModCtrl}});
    EXPECT_EQ(textOf(hwnd), "Auch HIER Copy!");
    keys({{'A', ModCtrl}, {'C', ModCtrl}});
    EXPECT_EQ(clipboard(), "Auch HIER Copy!");
    SendMessageA(hwnd, EM_SETSEL, 5, 9);
    // EM_REPLACESEL still changes the text of a read-only field.
    SendMessageA(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("hier"));
    EXPECT_EQ(textOf(hwnd), "Auch hier Copy!") << "the program may still replace text";
    SendMessageA(hwnd, EM_SETREADONLY, FALSE, 0);
    pump();
    EXPECT_EQ(pixel(250, 220), 0xFFFFFFu);
}

TEST_F(EditTest, MouseClicksPlaceTheCaretDragsAndDoubleClicksSelect) {
    HWND hwnd = source("Auch Copy und Paste!\r\nzweite Zeile");
    // Clicking just after "Auch" puts the caret at 4 and focuses the field.
    clickWith(at(0, widthOf("Auch") + 1), MouseButton::Left);
    EXPECT_EQ(GetFocus(), hwnd);
    EXPECT_EQ(selectionOf(hwnd), std::make_pair(DWORD{4}, DWORD{4}));
    clickWith(at(1, widthOf("zwei")), MouseButton::Left, ModShift);
    EXPECT_EQ(selectionOf(hwnd), std::make_pair(DWORD{4}, DWORD{26}))
        << "Shift+click extends from the anchor";
    EXPECT_EQ(m_display.readPrimarySelection(), " Copy und Paste!\nzwei") << "selected text becomes PRIMARY";

    // The press at the line's start and the release after "Auch Co" select 0 to 7.
    mouse(Type::MouseMove, at(0, 1));
    mouse(Type::ButtonDown, at(0, 1));
    mouse(Type::MouseMove, at(0, widthOf("Auch Co") + 1));
    mouse(Type::ButtonUp, at(0, widthOf("Auch Co") + 1));
    EXPECT_EQ(selectionOf(hwnd), std::make_pair(DWORD{0}, DWORD{7}));
    EXPECT_EQ(m_display.readPrimarySelection(), "Auch Co") << "a dragged selection becomes PRIMARY";
    // Keeps the double click below from joining the drag's press.
    wait(600);

    // Clicking inside "und" selects from 10 to 14, the word plus its trailing space.
    const POINT word = at(0, widthOf("Auch Copy u") + 1);
    for (Type t : {Type::ButtonDown, Type::ButtonUp, Type::ButtonDown, Type::ButtonUp}) mouse(t, word);
    EXPECT_EQ(selectionOf(hwnd), std::make_pair(DWORD{10}, DWORD{14})) << "the word and the space after it";
    EXPECT_EQ(m_display.readPrimarySelection(), "und ");
}

TEST_F(EditTest, ATabRunsToTheNextStopWhateverStandsBeforeIt) {
    source("a\tb\r\n\tb\r\nab\tb");
    // The right end of the ink in a line: where its last "b" ends.
    auto inkEnd = [&](int line) {
        int end = 0;
        // Scans one text line's rows, stopping before the vertical scroll bar and the border, and
        // takes the rightmost black pixel.
        for (int y = kTextTop + line * kLineHeight; y < kTextTop + (line + 1) * kLineHeight; ++y)
            for (int x = kTextLeft; x < kSourceRect.right - 1 - GetSystemMetrics(SM_CXVSCROLL); ++x)
                if (pixel(x, y) == 0) end = std::max(end, x + 1);
        return end;
    };
    const int first = inkEnd(0);
    // The tab after "a" must add more than the width of a plain "b" in place of the tab.
    EXPECT_GT(first, kTextLeft + widthOf("abb"));
    EXPECT_EQ(inkEnd(1), first);
    EXPECT_EQ(inkEnd(2), first);
}

TEST_F(EditTest, TheHighlightCoversTheSelectedCharactersAndNoMore) {
    HWND hwnd = source("abcd");
    focus(hwnd);
    SendMessageA(hwnd, EM_SETSEL, 1, 3);
    pump();
    // The classic highlight is navy.
    auto navyIn = [&](int from, int to) {
        int n = 0;
        for (int y = kTextTop; y < kTextTop + kLineHeight; ++y)
            for (int x = kTextLeft + from; x < kTextLeft + to; ++x) n += pixel(x, y) == 0x000080u;
        return n;
    };
    EXPECT_EQ(navyIn(0, widthOf("a")), 0);
    EXPECT_GT(navyIn(widthOf("a"), widthOf("abc")), 0);
    EXPECT_EQ(navyIn(widthOf("abc"), widthOf("abcd")), 0);
}

TEST_F(EditTest, EndScrollsALongLineToItsEndWithRoomForTheCaret) {
    HWND hwnd = source(std::string(60, 'x'));
    focus(hwnd);
    key(VK_END);
    // Asks for range, page and position together.
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(hwnd, SB_HORZ, &info));
    EXPECT_GT(info.nPos, 0);
    EXPECT_EQ(info.nPos + static_cast<int>(info.nPage), info.nMax + 1) << "the thumb stands at the right end";
    // nMax + 1 is the text width plus one column, so the caret can stand after the last x.
    EXPECT_EQ(info.nMax + 1, widthOf(std::string(60, 'x')) + 1) << "one column after the text for the caret";
}

TEST_F(EditTest, AMiddleClickPastesThePrimarySelectionWhereItIsClicked) {
    HWND hwnd = source("eins drei");
    HWND readOnly = edit(WS_BORDER | ES_MULTILINE | ES_READONLY, RECT{160, 170, 260, 230}, "fest");
    // The LF in the primary selection arrives as CR LF, and the text goes where the middle click
    // lands, after "eins ".
    m_display.writePrimarySelection("zwei\n");
    clickWith(at(0, widthOf("eins ") + 1), MouseButton::Middle);
    EXPECT_EQ(textOf(hwnd), "eins zwei\r\ndrei");
    EXPECT_EQ(GetFocus(), hwnd);
    // (200, 190) lies inside the read-only field, which takes nothing pasted.
    clickWith({200, 190}, MouseButton::Middle);
    EXPECT_EQ(textOf(readOnly), "fest");
}

TEST_F(EditTest, TheContextMenuWorksWithMouseAndKeysAndDisablesWhatDoesNotApply) {
    HWND hwnd = source("Auch Copy und Paste!");
    m_display.clearClipboard();
    // A right click at text x 20 opens the menu with its left edge there.
    clickWith(at(0, 20), MouseButton::Right);
    HWND menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetFocus(), hwnd) << "a right click focuses the field";
    RECT r;
    GetWindowRect(menu, &r);
    EXPECT_EQ(r.left, kTextLeft + 20);
    key(VK_ESCAPE);
    EXPECT_EQ(openMenu(), nullptr);
    EXPECT_EQ(textOf(hwnd), "Auch Copy und Paste!");

    // Items: Undo, separator, Cut, Copy, Paste, Delete, separator, Select All.
    auto itemPoint = [&](int separatorsAbove, int itemsAbove) {
        RECT menuRect;
        GetWindowRect(openMenu(), &menuRect);
        return POINT{menuRect.left + 30,
                     menuRect.top + controls::kMenuFrame + itemsAbove * controls::kMenuItemHeight +
                         separatorsAbove * controls::kMenuSeparatorHeight + controls::kMenuItemHeight / 2};
    };
    clickWith(at(0, 20), MouseButton::Right);
    // Paste has one separator and three items (Undo, Cut, Copy) above it.
    clickWith(itemPoint(1, 3), MouseButton::Left);  // Paste, disabled: the clipboard is empty
    EXPECT_NE(openMenu(), nullptr) << "a disabled entry does nothing";
    // Stepping up half an item from the middle of the first item below the separator, then down
    // half a separator, aims at the separator's middle.
    const POINT belowUndo = itemPoint(0, 1);
    clickWith({belowUndo.x, belowUndo.y - controls::kMenuItemHeight / 2 + controls::kMenuSeparatorHeight / 2},
              MouseButton::Left);
    EXPECT_NE(openMenu(), nullptr) << "a separator is no entry";
    // Select All has two separators and five items above it.
    clickWith(itemPoint(2, 5), MouseButton::Left);  // Select All
    EXPECT_EQ(openMenu(), nullptr);
    EXPECT_EQ(selectionOf(hwnd), std::make_pair(DWORD{0}, DWORD{20}));

    clickWith(at(0, 20), MouseButton::Right);
    // The first Down lands on Undo, so three reach Copy; the whole text is still selected from
    // Select All.
    keys({{VK_DOWN, 0}, {VK_DOWN, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}});  // Undo, Cut, Copy
    EXPECT_EQ(clipboard(), "Auch Copy und Paste!");
    EXPECT_EQ(textOf(hwnd), "Auch Copy und Paste!") << "the Enter that chose Copy types nothing";

    clickWith(at(0, 20), MouseButton::Right);
    // Select All is still in effect, so Delete empties the field.
    type("l");  // the mnemonic of Delete
    EXPECT_EQ(textOf(hwnd), "");
    clickWith(at(0, 20), MouseButton::Right);
    type("R");  // Undo, in either case
    EXPECT_EQ(textOf(hwnd), "Auch Copy und Paste!");

    clickWith(at(0, 20), MouseButton::Right);
    clickWith({450, 400}, MouseButton::Left);
    EXPECT_EQ(openMenu(), nullptr) << "a click outside closes the menu";
}

// Items: Undo, separator, Cut, Copy, Paste, Delete, separator, Select All.
// The pointer on the second separator leaves no entry hot, so Down starts
// again at Undo (disabled: nothing to undo) rather than at Select All.
TEST_F(EditTest, APointerOnAMenuSeparatorLeavesNoEntryHot) {
    HWND hwnd = source("Kuchen");
    clickWith(at(0, 1), MouseButton::Right);
    ASSERT_NE(openMenu(), nullptr);
    RECT menu;
    GetWindowRect(openMenu(), &menu);
    mouse(Type::MouseMove, {menu.left + 30, menu.top + controls::kMenuFrame + 5 * controls::kMenuItemHeight +
                                                controls::kMenuSeparatorHeight * 3 / 2});
    keys({{VK_DOWN, 0}, {VK_RETURN, 0}});
    EXPECT_NE(openMenu(), nullptr) << "Enter on the disabled Undo does nothing";
    EXPECT_EQ(selectionOf(hwnd), std::make_pair(DWORD{0}, DWORD{0}));
}

// EM_SETSEL with -1 selects all of "fest", so Copy has something to take.
TEST_F(EditTest, TheContextMenuOfAReadOnlyFieldOffersOnlyCopyAndSelectAll) {
    HWND hwnd = edit(WS_BORDER | ES_MULTILINE | ES_READONLY, RECT{160, 170, 260, 230}, "fest");
    m_display.writeClipboard("neu");
    SendMessageA(hwnd, EM_SETSEL, 0, -1);
    clickWith({200, 180}, MouseButton::Right);
    // Keys that would choose disabled items, or match no item, leave the menu open.
    for (const char* typed : {"a", "e", "l", "r", "ж"}) type(typed);
    EXPECT_NE(openMenu(), nullptr) << "Cut, Paste, Delete and Undo are disabled, and no entry is Ж";
    EXPECT_EQ(textOf(hwnd), "fest");
    // "k" chooses Copy, which stays enabled.
    type("k");
    EXPECT_EQ(clipboard(), "fest");
}

TEST_F(EditTest, ScrollBarsFollowTheTextAndScrollItWithTheMouse) {
    std::string lines;
    // Thirty lines with no break after the last.
    for (int i = 1; i <= 30; ++i) lines += "Zeile " + std::to_string(i) + (i < 30 ? "\r\n" : "");
    HWND hwnd = source(lines);
    focus(hwnd);
    EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 0);
    // Ten lines show, so a page is ten lines.
    key(VK_NEXT);
    EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 10) << "PageDown turns a page";
    EXPECT_EQ(SendMessageA(hwnd, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 10);
    key(VK_END, ModCtrl);
    // The last line, 30, is shown at the bottom, so the top line is 30 - 10 = 20.
    EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 20) << "ten lines show; the caret line is the last of them";

    // (251, 19) lies on the up arrow of the vertical scroll bar; one click scrolls one line.
    const POINT up{251, 19};
    clickWith(up, MouseButton::Left);
    EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 19);
    // The caret stays at the end of the text, at lines.size().
    EXPECT_EQ(selectionOf(hwnd).first, lines.size()) << "the scroll bar leaves the caret alone";

    mouse(Type::MouseMove, up);
    mouse(Type::ButtonDown, up);
    wait(1000);
    mouse(Type::ButtonUp, up);
    // Holding the button for a second must scroll more than the two further lines that single
    // clicks would give.
    const int held = GetScrollPos(hwnd, SB_VERT);
    EXPECT_LT(held, 17) << "a held arrow repeats";
    EXPECT_GT(held, 0);

    // Three page clicks below the thumb bring the position back to 20 and no further.
    for (int i = 0; i < 3; ++i) clickWith({251, 120}, MouseButton::Left);
    EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 20) << "page clicks stop at the end";

    // Drag the thumb all the way up.
    const POINT thumb{251, 120};
    mouse(Type::ButtonDown, thumb);
    mouse(Type::MouseMove, {251, 0});
    mouse(Type::ButtonUp, {251, 0});
    EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 0);

    display::Event wheel;
    wheel.type = Type::Wheel;
    wheel.x = 200;
    wheel.y = 50;
    // Two notches down scroll six lines.
    wheel.delta = -2;
    inject(wheel);
    EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 6) << "three lines per notch";

    SetWindowTextA(hwnd, ("kurz\r\n" + std::string(60, 'w')).c_str());
    pump();
    // Position 100 lies past the text's 66 characters; the caret is expected at the end of the
    // long line.
    SendMessageA(hwnd, EM_SETSEL, 100, 100);
    const int scrolled = GetScrollPos(hwnd, SB_HORZ);
    EXPECT_GT(scrolled, 0) << "the caret at the end of a long line scrolls it into view";
    // (169, 151) lies on the left arrow of the horizontal scroll bar.
    clickWith({169, 151}, MouseButton::Left);
    EXPECT_LT(GetScrollPos(hwnd, SB_HORZ), scrolled);
}

TEST_F(EditTest, DialogKeyboardKeepsEnterForAMultiLineFieldWithWantReturnOnly) {
    HWND multi = source("");
    HWND single = edit(WS_BORDER, kNumberRect, "");
    auto code = [](HWND hwnd, UINT vk) {
        // A fake WM_KEYDOWN for the key, handed to WM_GETDLGCODE as the pending message.
        MSG msg{hwnd, WM_KEYDOWN, vk, 0, 0, {0, 0}};
        return SendMessageA(hwnd, WM_GETDLGCODE, vk, reinterpret_cast<LPARAM>(&msg));
    };
    EXPECT_TRUE(code(multi, VK_RETURN) & DLGC_WANTALLKEYS);
    EXPECT_FALSE(code(multi, VK_TAB) & (DLGC_WANTALLKEYS | DLGC_WANTTAB));
    EXPECT_FALSE(code(single, VK_RETURN) & DLGC_WANTALLKEYS);
    EXPECT_EQ(code(single, VK_LEFT), DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL);
}

TEST_F(EditTest, EditsTellTheParentBeforeAndAfterTheChange) {
    HWND hwnd = source("");
    focus(hwnd);
    m_parent->clear();
    type("a");
    SetWindowTextA(hwnd, "b");
    // Typing and setting the text each send EN_UPDATE before EN_CHANGE.
    EXPECT_EQ(notifications(), (std::vector<UINT>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
}

TEST_F(EditTest, AMegabyteTextGoesInAndOutWhole) {
    std::string big;
    // Lines are added until the text reaches 1 MiB; it ends with a CR LF.
    for (int i = 0; big.size() < (1 << 20); ++i) big += "Zeile " + std::to_string(i) + " mit etwas Text\r\n";
    HWND hwnd = source("");
    SetWindowTextA(hwnd, big.c_str());
    EXPECT_EQ(textOf(hwnd), big);
    // A limit of 0 removes the default 32767 limit, so typing into the megabyte text is taken.
    SendMessageA(hwnd, EM_LIMITTEXT, 0, 0);
    focus(hwnd);
    key(VK_END, ModCtrl);
    type("x");
    EXPECT_EQ(textOf(hwnd), big + "x");
    // The caret's line, the last one, stands at the bottom of ten shown lines.
    EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), SendMessageA(hwnd, EM_GETLINECOUNT, 0, 0) - 10);
}

// --- The gallery ---

using testing_support::dumpLine;
using testing_support::field;
using testing_support::runGallery;
using testing_support::text;

// Indices of the three fields in the gallery's dump output.
constexpr int kSource = 12, kTarget = 13, kNumber = 15;
// The script clicks the control with id 303.
constexpr char kShowText[] = "click #303\n";
// Clicks into the source field and selects all of it, so whatever is typed next replaces its text.
constexpr char kIntoSource[] = "click 200 80\nkey Ctrl+A\n";

TEST(GalleryEditFields, StartWithTheirTexts) {
    const auto run = runGallery("dump\n");
    EXPECT_EQ(text(dumpLine(run.out, kSource)), "Auch Copy und Paste!");
    EXPECT_EQ(text(dumpLine(run.out, kTarget)), "Auch HIER Copy!");
    EXPECT_EQ(text(dumpLine(run.out, kNumber)), "13");
}

TEST(GalleryEditFields, ShowTextCopiesTheSourceAsItIs) {
    struct Case {
        const char* name;
        std::string script;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"right after start", "", "Auch Copy und Paste!"},
        {"several lines typed with Enter",
         std::string(kIntoSource) + "type eins\nkey Enter\ntype zwei\nkey Enter\n", "eins\r\nzwei\r\n"},
        {"an emptied field", std::string(kIntoSource) + "key Delete\n", ""},
    };
    for (const auto& c : cases) {
        const auto run = runGallery(c.script + kShowText + "dump\n");
        EXPECT_EQ(text(dumpLine(run.out, kTarget)), c.expected) << c.name;
    }
}

TEST(GalleryEditFields, TypedUmlautsAndEuroTravelThroughShowTextToTheClipboard) {
    const auto run = runGallery(std::string(kIntoSource) + "type Bären €\n" + kShowText +
                                "click 200 190\nkey Ctrl+A Ctrl+C\nprint clipboard\ndump\n");
    EXPECT_EQ(text(dumpLine(run.out, kTarget)), "Bären €");
    EXPECT_NE(run.out.find("clipboard \"Bären €\""), std::string::npos) << run.out;
}

TEST(GalleryEditFields, PastedTextGetsLineBreaksAndKeepsEveryCharacter) {
    const auto run =
        runGallery("clipboard eins\\nzwei\\r\\ndrei ☃\n" + std::string(kIntoSource) + "key Ctrl+V\ndump\n");
    EXPECT_EQ(text(dumpLine(run.out, kSource)), "eins\r\nzwei\r\ndrei ☃");
}

TEST(GalleryEditFields, TheReadOnlyFieldRefusesTypingButCopies) {
    const auto run = runGallery(
        "click 200 190\ntype xyz\nkey Backspace Delete Enter Ctrl+V\n"
        "key Ctrl+A Ctrl+C\nprint clipboard\ndump\n");
    EXPECT_EQ(text(dumpLine(run.out, kTarget)), "Auch HIER Copy!");
    EXPECT_NE(run.out.find("clipboard \"Auch HIER Copy!\""), std::string::npos);
    // The read-only field still took the focus from the click.
    EXPECT_NE(dumpLine(run.out, kTarget).find(" focus"), std::string::npos);
}

}  // namespace
