// List and combo entries in any script: the window system keeps and draws
// them as code points, and the program, built with 8-bit texts, reads them
// in its code page ("?" for what the code page lacks), as it always has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/codepage.h"
#include "platform/user/accessible.h"
#include "platform/user/control_support.h"
#include "platform/winapi.h"
#include "tests/support/headless_fixture.h"

namespace {

// Turns a UTF-8 literal into the wide text that the Unicode entry messages take, going through
// code points: codepage::utf8ToUnicode first, then codepage::toWide.
std::wstring wide(const std::string& utf8) {
    return codepage::toWide(codepage::utf8ToUnicode(utf8));
}

class UnicodeEntriesTest : public testing_support::HeadlessTest {
protected:
    // The x offset lets several lists stand side by side. At 120 pixels wide, offsets of 0, 130
    // and 260 keep them from overlapping.
    HWND list(DWORD style = 0, int x = 0) {
        return CreateWindowExA(0, "LISTBOX", nullptr, WS_CHILD | WS_VISIBLE | style, x, 0, 120, 100, frame(),
                               nullptr, nullptr, nullptr);
    }
    // The combo sits at x 200, clear of a list at x 0 that is 120 wide, so a list and a combo can
    // share one frame.
    HWND combo(DWORD style = 0) {
        return CreateWindowExA(0, "COMBOBOX", nullptr, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | style, 200,
                               0, 120, 100, frame(), nullptr, nullptr, nullptr);
    }
    // Creates the frame on first use and then returns the same window, so every list and combo in
    // a test is a child of one frame.
    HWND frame() {
        if (!m_frame) m_frame = createFrame();
        return m_frame;
    }

    // The wide text lives only for the duration of the call. The pointer goes through SendMessageA
    // even though it points at wide characters, and the control's result is returned unchanged.
    static LRESULT addUnicode(HWND control, const std::string& utf8) {
        const std::wstring text = wide(utf8);
        return SendMessageA(control, user::kAddUnicodeEntry, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // The buffer starts zeroed, so if the message writes nothing, this returns an empty string
    // rather than garbage.
    static std::string unicodeEntry(HWND control, int index) {
        wchar_t buffer[64] = {};
        SendMessageA(control, user::kGetUnicodeEntry, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(buffer));
        return codepage::unicodeToUtf8(codepage::fromWide(buffer));
    }
    // getText picks LB_GETTEXT or CB_GETLBTEXT, so one helper reads either control's entries as
    // the program's 8-bit bytes.
    static std::string codePageEntry(HWND control, UINT getText, int index) {
        char buffer[64] = {};
        SendMessageA(control, getText, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    // The count is asked again on each pass through the loop, with the same message family as the
    // control.
    static std::vector<std::string> unicodeEntries(HWND control, UINT getCount) {
        std::vector<std::string> out;
        for (int i = 0; i < static_cast<int>(SendMessageA(control, getCount, 0, 0)); ++i)
            out.push_back(unicodeEntry(control, i));
        return out;
    }

    HWND m_frame = nullptr;
};

TEST_F(UnicodeEntriesTest, TheProgramReadsEntriesInItsCodePageTheSystemInCodePoints) {
    struct Control {
        const char* what;
        HWND hwnd;
        UINT getText, getLength;
    };
    const Control controls[] = {{"list box", list(), LB_GETTEXT, LB_GETTEXTLEN},
                                {"combo box", combo(), CB_GETLBTEXT, CB_GETLBTEXTLEN}};
    for (const Control& c : controls) {
        // Entries are appended in order: 0 is "Привет", 1 is the cp1252 bytes, 2 is "Grüße 😀".
        addUnicode(c.hwnd, "Привет");
        // A cp1252 entry from the program keeps every byte, the C1 row
        // of the code page among them.
        SendMessageA(c.hwnd, c.getText == LB_GETTEXT ? LB_ADDSTRING : CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>("B\xE4r \x80"));
        // The emoji lies beyond the Basic Multilingual Plane, yet the 8-bit reading gives it a
        // single "?" (checked below).
        addUnicode(c.hwnd, "Grüße 😀");
        EXPECT_EQ(codePageEntry(c.hwnd, c.getText, 0), "??????") << c.what;
        EXPECT_EQ(unicodeEntry(c.hwnd, 0), "Привет") << c.what;
        EXPECT_EQ(codePageEntry(c.hwnd, c.getText, 1), "B\xE4r \x80") << c.what;
        EXPECT_EQ(unicodeEntry(c.hwnd, 1), "Bär €") << c.what;
        EXPECT_EQ(codePageEntry(c.hwnd, c.getText, 2),
                  "Gr\xFC\xDF"
                  "e ?")
            << c.what;
        EXPECT_EQ(unicodeEntry(c.hwnd, 2), "Grüße 😀") << c.what;
        // One character a code point in both forms, so one length serves.
        EXPECT_EQ(SendMessageA(c.hwnd, c.getLength, 2, 0), 7) << c.what;
        // Only indices 0 to 2 exist, so index 3 has no length and gives -1.
        EXPECT_EQ(SendMessageA(c.hwnd, c.getLength, 3, 0), -1) << c.what;
        const std::wstring inserted = wide("שלום");
        // Inserting at 1 returns 1 and pushes the cp1252 entry to index 2.
        EXPECT_EQ(
            SendMessageA(c.hwnd, user::kInsertUnicodeEntry, 1, reinterpret_cast<LPARAM>(inserted.c_str())), 1)
            << c.what;
        EXPECT_EQ(unicodeEntry(c.hwnd, 1), "שלום") << c.what;
    }
}

TEST_F(UnicodeEntriesTest, TheComboBoxTextIsTheSelectedEntryInEitherForm) {
    HWND box = combo();
    addUnicode(box, "Ελληνικά");
    // Selecting entry 0 makes its text the combo's window text.
    SendMessageA(box, CB_SETCURSEL, 0, 0);
    char narrow[32] = {};
    // Eight Greek letters give eight bytes, each "?", because the code page has none of them.
    EXPECT_EQ(GetWindowTextA(box, narrow, 32), 8);
    EXPECT_STREQ(narrow, "????????");
    // user::windowText reads the same window text as code points.
    EXPECT_EQ(codepage::unicodeToUtf8(user::windowText(box)), "Ελληνικά");
    // Setting the text chooses the entry of that name.
    addUnicode(box, "日本");
    EXPECT_TRUE(SetWindowTextW(box, wide("日本").c_str()));
    // Setting the text to "日本" selects that entry, the second one added, at index 1.
    EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), 1);
}

// "Änne" lands between "alice" and "Bert", so Ä counts as A. "борис" stays ahead of "Борис"
// because it was added first.
TEST_F(UnicodeEntriesTest, EntriesSortByCodePointsAndKeepTheGermanOrder) {
    HWND sorted = list(LBS_SORT);
    for (const char* name : {"борис", "Zeta", "Änne", "Алла", "Bert", "Ωmega", "alice", "Борис"})
        addUnicode(sorted, name);
    // Latin before Greek before Cyrillic; case does not count and equal
    // names keep the order they came in.
    EXPECT_EQ(unicodeEntries(sorted, LB_GETCOUNT),
              (std::vector<std::string>{"alice", "Änne", "Bert", "Zeta", "Ωmega", "Алла", "борис", "Борис"}));
}

TEST_F(UnicodeEntriesTest, ATypedLetterOfAnyScriptChoosesTheNextEntryItBegins) {
    HWND names = list();
    for (const char* name : {"Anna", "борис", "Бэла", "Ärger", "Ωmega"}) addUnicode(names, name);
    SetFocus(names);
    struct Typed {
        const char* letter;
        LRESULT caret;
    };
    // From the caret on, round the end; either case finds either case.
    const Typed typed[] = {{"Б", 1}, {"б", 2}, {"б", 1}, {"ä", 3}, {"ω", 4}, {"a", 0}, {"ж", 0}};
    // Starting from caret 0, "Б" finds борис (1). "б" moves on to Бэла (2). The next "б" wraps
    // round to 1. "ж" begins no entry, so the caret stays at 0.
    for (const Typed& t : typed) {
        type(t.letter);
        EXPECT_EQ(SendMessageA(names, LB_GETCARETINDEX, 0, 0), t.caret) << t.letter;
    }
    HWND box = combo();
    for (const char* name : {"Anna", "Бэла"}) addUnicode(box, name);
    SetFocus(box);
    // "б" selects Бэла, the combo's entry 1.
    type("б");
    EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), 1);
    // The open list moves its highlight, which assistive technology sees.
    SendMessageA(box, CB_SHOWDROPDOWN, TRUE, 0);
    // Returns the index of the item that assistive technology reports as Focused, or -1 if none
    // is.
    auto highlighted = [&] {
        user::AccessibleDescription description;
        EXPECT_TRUE(user::describeWindow(box, description));
        for (size_t i = 0; i < description.items.size(); ++i)
            if (description.items[i].states & user::accessible_state::Focused) return static_cast<int>(i);
        return -1;
    };
    // With the list open, "a" moves the highlight to Anna.
    type("a");
    EXPECT_EQ(highlighted(), 0);
    type("Б");
    EXPECT_EQ(highlighted(), 1);
}

TEST_F(UnicodeEntriesTest, FindingAndSelectingByTextIgnoresCaseAndGoesRoundTheEnd) {
    HWND names = list(), box = combo();
    for (HWND control : {names, box})
        for (const char* name : {"Heinz", "Herta", "heinz", "\xC4nne"})
            SendMessageA(control, control == names ? LB_ADDSTRING : CB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(name));
    struct Case {
        const char* text;
        WPARAM after;
        bool exact;
        LRESULT found;
    };
    // Entries are 0 Heinz, 1 Herta, 2 heinz, 3 Änne. A search starts after `after`, so "he" after
    // 0 finds Herta (1). Exact "heinz" after 0 skips Heinz and finds 2.
    const Case cases[] = {
        {"he", static_cast<WPARAM>(-1), false, 0},
        {"he", 0, false, 1},
        {"HE", 2, false, 0},  // round the end
        {"heinz", 0, true, 2},
        {"hei", static_cast<WPARAM>(-1), true, -1},
        {"\xE4", static_cast<WPARAM>(-1), false, 3},  // "ä" finds "Änne"
        {"x", static_cast<WPARAM>(-1), false, -1},
    };
    for (const Case& c : cases) {
        const auto text = reinterpret_cast<LPARAM>(c.text);
        EXPECT_EQ(SendMessageA(names, c.exact ? LB_FINDSTRINGEXACT : LB_FINDSTRING, c.after, text), c.found)
            << c.text << " after " << static_cast<int>(c.after);
        EXPECT_EQ(SendMessageA(box, c.exact ? CB_FINDSTRINGEXACT : CB_FINDSTRING, c.after, text), c.found)
            << c.text << " after " << static_cast<int>(c.after);
    }
    // Selecting by prefix after 0 picks Herta and returns its index.
    EXPECT_EQ(SendMessageA(names, LB_SELECTSTRING, 0, reinterpret_cast<LPARAM>("he")), 1);
    EXPECT_EQ(SendMessageA(names, LB_GETCURSEL, 0, 0), 1);
    // "\xC4" after 1 passes Herta and heinz and reaches Änne at 3.
    EXPECT_EQ(SendMessageA(box, CB_SELECTSTRING, 1, reinterpret_cast<LPARAM>("\xC4")), 3);
    EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), 3);
    // A failed selection returns CB_ERR and leaves the earlier selection at 3.
    EXPECT_EQ(SendMessageA(box, CB_SELECTSTRING, 1, reinterpret_cast<LPARAM>("x")), CB_ERR);
    EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), 3);
    // A null text pointer finds nothing and gives LB_ERR.
    EXPECT_EQ(SendMessageA(names, LB_FINDSTRING, 0, 0), LB_ERR);
}

// What the program would read of the entry drawn as the program would
// write it shows other pixels than the entry in its own letters.
TEST_F(UnicodeEntriesTest, EntriesAreDrawnInTheirOwnLetters) {
    // Three lists at x 0, 130 and 260, so each draws in its own strip of the screen.
    HWND own = list(0, 0), twin = list(0, 130), asRead = list(0, 260);
    addUnicode(own, "Привет مرحبا");
    addUnicode(twin, "Привет مرحبا");
    // This is what the program reads of the same text: six "?" for the Cyrillic word and five for
    // the Arabic one.
    SendMessageA(asRead, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("?????? ?????"));
    pump();
    // Collects screen pixels of the first row band, rows top+2 to top+16, keeping a 2-pixel margin
    // inside the list's edges.
    auto firstRow = [&](HWND hwnd) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        std::vector<uint32_t> pixels;
        for (int y = r.top + 2; y < r.top + 16; ++y)
            for (int x = r.left + 2; x < r.right - 2; ++x) pixels.push_back(m_display.framebuffer().at(x, y));
        return pixels;
    };
    // Identical text drawn in two lists gives identical pixels, so the difference checked next
    // comes from the letters themselves.
    EXPECT_EQ(firstRow(own), firstRow(twin));
    EXPECT_NE(firstRow(own), firstRow(asRead));
}

TEST_F(UnicodeEntriesTest, AssistiveTechnologyHearsEntriesInTheirOwnLetters) {
    HWND names = list(), box = combo();
    addUnicode(names, "Привет");
    addUnicode(box, "שלום");
    user::AccessibleDescription listDescription, comboDescription;
    ASSERT_TRUE(user::describeWindow(names, listDescription));
    ASSERT_TRUE(user::describeWindow(box, comboDescription));
    // Each control holds exactly one entry, so item 0 is the one that was added.
    ASSERT_EQ(listDescription.items.size(), 1u);
    ASSERT_EQ(comboDescription.items.size(), 1u);
    EXPECT_EQ(listDescription.items[0].name, "Привет");
    EXPECT_EQ(comboDescription.items[0].name, "שלום");
}

}  // namespace
