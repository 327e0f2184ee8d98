// The drop-down combo box: in the real program through gallery-script, as a
// person picks a name with the mouse and the keys, and alone on the headless
// display for its messages, notifications, geometry, pixels and for what
// happens to its list when the window loses the keyboard or goes away.
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "tests/support/combo_geometry.h"
#include "tests/support/gallery_run.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/recording_parent.h"

namespace {

using testing_support::ComboGeometry;
using testing_support::dumpLine;
using testing_support::field;
using testing_support::galleryCombo;
using testing_support::point;
using testing_support::rectOf;
using testing_support::runGallery;
using testing_support::text;

// ---- In the program ----

TEST(ComboBoxInTheGallery, ClosedItIsOneFieldHighAndShowsTheFirstName) {
    // Runs the program with only a dump, so the state right after start is checked; row 21 of the
    // dump is the combo box, whose table rectangle is 280,10,380,29.
    const auto run = runGallery("dump\n");
    const std::string combo = dumpLine(run.out, 21);
    const RECT r = rectOf(combo);
    EXPECT_EQ(r.left, 280);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 380);
    // The list box (row 22) starts at y = 60, so a closed box reaching 60 would overlap it.
    EXPECT_LT(r.bottom, 60) << "the closed combo box must not reach the list box";
    EXPECT_EQ(text(combo), "Alice");
    EXPECT_EQ(field(combo, "cursel="), "0");
}

TEST(ComboBoxInTheGallery, APersonChoosesANameWithTheMouseAndTheKeys) {
    const ComboGeometry g = galleryCombo();
    // The cases click row g.rows - 1 as a row apart from rows 0 and 1, so at least two visible
    // rows are needed.
    ASSERT_GE(g.rows, 2);
    const std::string open = "click " + g.fieldPoint() + "\n";
    struct Case {
        const char* what;
        std::string script;
        const char* chosen;
    };
    // Sorted, the entries are Alice, Änne, Bert, Caesar, starting on Alice; for example "type cb"
    // goes to Caesar on c and then to Bert on b, and "key Down Down Escape Down" drops the
    // highlight on Bert at Escape, so the last Down steps from Alice to Änne.
    const Case cases[] = {
        {"click an entry of the open list", open + "click " + g.rowPoint(2) + "\n", "Bert"},
        {"press on the field, drag to an entry, let go",
         "press " + g.fieldPoint() + "\nmove " + g.rowPoint(1) + "\nrelease " + g.rowPoint(1) + "\n", "Änne"},
        {"scroll the open list with its arrow, then click",
         open + "click " + g.listDownArrow() + "\nclick " + g.rowPoint(g.rows - 1) + "\n", "Caesar"},
        {"a second click on the field closes without change",
         open + "move " + g.rowPoint(2) + "\nclick " + g.fieldPoint() + "\nkey Down\n", "Änne"},
        {"Down and Down in the closed field", open + "key Escape Down Down\n", "Bert"},
        {"End and Up in the closed field", open + "key Escape End Up\n", "Bert"},
        {"Home in the closed field", open + "key Escape End Home\n", "Alice"},
        {"typing an initial", open + "key Escape\ntype c\n", "Caesar"},
        {"typing another initial", open + "key Escape\ntype cb\n", "Bert"},
        {"F4, Down, Enter", open + "key Escape F4 Down Enter\n", "Änne"},
        {"Alt+Down, End, Enter", open + "key Escape Alt+Down End Enter\n", "Caesar"},
        {"F4 takes the highlighted entry", open + "key Escape F4 Down F4\n", "Änne"},
        {"Escape closes without change, then Down steps", open + "key Down Down Escape Down\n", "Änne"},
    };
    for (const Case& c : cases) {
        // Each case starts a fresh program, so no case inherits the previous one's choice.
        const auto run = runGallery(c.script + "dump\n");
        const std::string combo = dumpLine(run.out, 21);
        EXPECT_EQ(text(combo), c.chosen) << c.what;
        // The dump marks the control holding the keyboard with " focus".
        EXPECT_NE(combo.find(" focus"), std::string::npos) << c.what << ": the combo box keeps the keyboard";
        // An empty "sel=" on row 22 means the list box under the dropped list gained no selection.
        EXPECT_EQ(field(dumpLine(run.out, 22), "sel="), "") << c.what << ": nothing reached the list box";
        // The dump only contains "running" if the program is still up, so Enter and Escape must be
        // consumed by the combo box and not close the window.
        EXPECT_NE(run.out.find("running"), std::string::npos)
            << c.what << ": Enter or Escape closed the program";
    }
}

TEST(ComboBoxInTheGallery, TheOpenListCoversTheListBoxAndTakesTheClick) {
    const ComboGeometry g = galleryCombo();
    const RECT listBox = rectOf(dumpLine(runGallery("dump\n").out, 22));
    // A point on the last row of the dropped list that also lies on the
    // list box's first entry.
    const int y = g.field.bottom + 1 + (g.rows - 1) * g.row + g.row / 2;
    // Guards that the point lies inside the list box and not on its top border, otherwise the test
    // would prove nothing about covering it.
    ASSERT_GT(y, listBox.top + 1);
    const auto run = runGallery("click " + g.fieldPoint() + "\nclick " + point(300, y) + "\ndump\n");
    // The list opens unscrolled on Alice, so visible row rows - 1 holds entry rows - 1.
    EXPECT_EQ(field(dumpLine(run.out, 21), "cursel="), std::to_string(g.rows - 1));
    EXPECT_EQ(field(dumpLine(run.out, 22), "sel="), "");
    EXPECT_EQ(dumpLine(run.out, 22).find(" focus"), std::string::npos);
}

// The point (60, 180) lies on the "Zucker" check box, rect 40,170,140,190, row 5 of the dump.
TEST(ComboBoxInTheGallery, AClickOutsideTheOpenListClosesItAndGoesNoFurther) {
    const ComboGeometry g = galleryCombo();
    const std::string sugar = "click 60 180\n";
    const auto first =
        runGallery("click " + g.fieldPoint() + "\nmove " + g.rowPoint(2) + "\n" + sugar + "dump\n");
    // Moving over row 2 only highlights; the outside click closes without choosing, so Alice
    // stays.
    EXPECT_EQ(text(dumpLine(first.out, 21)), "Alice");
    EXPECT_EQ(field(dumpLine(first.out, 5), "check="), "0") << "the click only closed the list";
    // The same click once the list has closed reaches the check box.
    const auto second =
        runGallery("click " + g.fieldPoint() + "\nmove " + g.rowPoint(2) + "\n" + sugar + sugar + "dump\n");
    EXPECT_EQ(field(dumpLine(second.out, 5), "check="), "1");
    EXPECT_EQ(text(dumpLine(second.out, 21)), "Alice");
}

// ---- Alone on the headless display ----

constexpr int kComboId = 309;
class ComboBoxTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The recording parent is built only after HeadlessTest::SetUp has run, which is why it is
        // held in an optional.
        m_parent.emplace(*this);
        m_frame = m_parent->hwnd();
    }

    // The program's combo box and names, at (20, 20) with 80 pixels for field
    // and list.
    HWND makeCombo(DWORD extraStyle = WS_VSCROLL) {
        // With CBS_SORT the names end up as Alice, Anne, Bert, Caesar whatever order they are
        // added in.
        HWND combo = CreateWindowExA(
            0, "COMBOBOX", nullptr,
            WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | CBS_SORT | CBS_DROPDOWNLIST | extraStyle, 20, 20,
            100, 80, m_frame, reinterpret_cast<HMENU>(kComboId), nullptr, nullptr);
        // The font is set before any measuring; the geometry test selects the same stock font to
        // compute the expected heights.
        SendMessageA(combo, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_VAR_FONT)), FALSE);
        for (const char* name : {"Caesar", "Alice", "Bert", "Anne"})
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        // Every test starts from Alice at index 0.
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
        pump();
        return combo;
    }

    // The dropped list: the one top-level window besides the frame.
    HWND droppedList() {
        // Returns the first top-level window that is not the frame, or null when no list has been
        // created.
        for (HWND top : m_windowManager.topLevelWindows())
            if (top != m_frame) return top;
        return nullptr;
    }

    RECT screenRect(HWND hwnd) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return r;
    }

    LRESULT selection(HWND combo) { return SendMessageA(combo, CB_GETCURSEL, 0, 0); }
    bool dropped(HWND combo) { return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != FALSE; }

    void mouse(display::Event::Type type, int x, int y, int delta = 0) {
        display::Event e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.delta = delta;
        inject(e);
    }

    uint32_t pixel(int x, int y) { return m_display.framebuffer().at(x, y); }

    // What the combo box tells its parent, the focus coming and going aside.
    std::vector<UINT> notifications() const {
        // Focus notifications are filtered out so the expected sequences depend only on what was
        // chosen, opened or closed.
        return m_parent->codes(WM_COMMAND, kComboId, {CBN_SETFOCUS, CBN_KILLFOCUS});
    }

    std::optional<testing_support::RecordingParent> m_parent;
    HWND m_frame = nullptr;
};

TEST_F(ComboBoxTest, ClosedItIsOneRowHighAndTheCreationHeightGoesToTheList) {
    HWND combo = makeCombo();
    const int field = screenRect(combo).bottom - screenRect(combo).top;
    TEXTMETRICA metrics{};
    HDC dc = GetDC(combo);
    SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    GetTextMetricsA(dc, &metrics);
    ReleaseDC(combo, dc);
    // Field height is the font height plus 6; with a 13-pixel font that is 19, as the gallery's
    // 10..29 shows.
    EXPECT_EQ(field, metrics.tmHeight + 6);

    SetFocus(combo);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    pump();
    HWND list = droppedList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list));
    const RECT dropped = screenRect(list);
    EXPECT_EQ(dropped.top, screenRect(combo).bottom);
    EXPECT_EQ(dropped.left, screenRect(combo).left);
    EXPECT_EQ(dropped.right, screenRect(combo).right);
    // Whole rows of what the field and the two border pixels leave of 80; with tmHeight 13 and
    // field 19, 59 / 13 gives 4 rows, so the list is 54 high.
    const int rows = (80 - field - 2) / metrics.tmHeight;
    EXPECT_EQ(dropped.bottom - dropped.top, 2 + rows * metrics.tmHeight);
    // The list holds the mouse capture, so a click anywhere reaches it first.
    EXPECT_EQ(GetCapture(), list);
    EXPECT_EQ(GetFocus(), combo) << "the combo box keeps the keyboard";

    // Moving the combo box with a new height gives that height to the list.
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    MoveWindow(combo, 20, 20, 100, 160, TRUE);
    // Only the list takes the new height; the closed box stays one field high.
    EXPECT_EQ(screenRect(combo).bottom - screenRect(combo).top, field);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    pump();
    // With the same numbers, (160 - 19 - 2) / 13 is 10 rows, 132 pixels.
    EXPECT_EQ(screenRect(list).bottom - screenRect(list).top,
              2 + (160 - field - 2) / metrics.tmHeight * metrics.tmHeight)
        << "whole rows of what the field leaves of the 160 pixels";
}

TEST_F(ComboBoxTest, NearTheBottomOfTheWindowTheListOpensAbove) {
    HWND combo = makeCombo();
    // At y = 400 there is not room below for the list.
    MoveWindow(combo, 20, 400, 100, 80, TRUE);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    pump();
    EXPECT_EQ(screenRect(droppedList()).bottom, screenRect(combo).top);
    EXPECT_GE(screenRect(droppedList()).top, 0);
}

// The other messages with an index outside the entries are checked beside
// the list box's in list_box_test.cpp.
TEST_F(ComboBoxTest, SelectingAnIndexOutsideTheEntriesClearsTheSelection) {
    HWND combo = makeCombo();
    // As documented, an index out of range clears the selection.
    EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 4, 0), CB_ERR);
    EXPECT_EQ(selection(combo), CB_ERR);
    // The field's text follows the cleared selection and becomes empty.
    EXPECT_EQ(GetWindowTextLengthA(combo), 0);
    EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 2, 0), 2);
    char shown[16] = {};
    GetWindowTextA(combo, shown, sizeof shown);
    EXPECT_STREQ(shown, "Bert");
    EXPECT_TRUE(notifications().empty()) << "changes made by messages are not notified";
}

TEST_F(ComboBoxTest, ItemDataTravelsWithItsEntryWhenLaterEntriesSortBeforeIt) {
    HWND combo = makeCombo();
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    const std::pair<const char*, int> names[] = {
        {"Caesar", 42}, {"Alice", 43}, {"Bert", 44}, {"\xC4nne", 45}};
    for (const auto& [name, value] : names) {
        const LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        // The index returned by CB_ADDSTRING is used, since sorting puts the entry before earlier
        // ones; "Alice" added second lands at 0 and moves "Caesar" to 1.
        SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), value);
    }
    for (int i = 0; i < 4; ++i) {
        char name[16] = {};
        SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
        int expected = -1;
        for (const auto& [n, value] : names)
            if (std::string(n) == name) expected = value;
        EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0), expected) << name;
    }
}

TEST_F(ComboBoxTest, NotificationsTellTheParentWhatTheUserDid) {
    HWND combo = makeCombo();
    SetFocus(combo);
    auto heard = [&] {
        const std::vector<UINT> out = notifications();
        m_parent->clear();
        return out;
    };
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_TRUE(dropped(combo));
    EXPECT_EQ(heard(), (std::vector<UINT>{CBN_DROPDOWN}));
    key(VK_DOWN);
    // Down in the open list moves only the highlight; the selection stays 0 until Enter.
    EXPECT_EQ(selection(combo), 0) << "keys in the open list move the highlight only";
    key(VK_RETURN);
    EXPECT_FALSE(dropped(combo));
    EXPECT_EQ(selection(combo), 1);
    // Enter closes first and then reports the new choice, in that order.
    EXPECT_EQ(heard(), (std::vector<UINT>{CBN_CLOSEUP, CBN_SELCHANGE}));

    key(VK_F4);
    key(VK_DOWN);
    key(VK_ESCAPE);
    EXPECT_EQ(selection(combo), 1);
    // Escape closes and drops the highlight on Bert, so no CBN_SELCHANGE follows.
    EXPECT_EQ(heard(), (std::vector<UINT>{CBN_DROPDOWN, CBN_CLOSEUP}));

    key(VK_DOWN);
    EXPECT_EQ(heard(), (std::vector<UINT>{CBN_SELCHANGE}));
    // End moves from 2 to 3 and is notified; the next Down at the last entry changes nothing and
    // adds nothing.
    key(VK_END);
    key(VK_DOWN);
    EXPECT_EQ(selection(combo), 3);
    EXPECT_EQ(heard(), (std::vector<UINT>{CBN_SELCHANGE})) << "no change at the end, no notification";
    // Changes made with messages are never notified, even if the choice moves.
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    EXPECT_TRUE(heard().empty());
}

TEST_F(ComboBoxTest, WheelOverTheClosedComboStepsThroughTheEntries) {
    HWND combo = makeCombo();
    const RECT r = screenRect(combo);
    const int x = r.left + 10, y = r.top + 5;
    struct Step {
        int notches;
        LRESULT selection;
    };
    // Negative notches step down and positive ones up, clamped at both ends: 0 to 1, 1 to 3, 3
    // stays 3, 3 to 2, and five up from 2 stops at 0.
    for (const Step step : {Step{-1, 1}, Step{-2, 3}, Step{-1, 3}, Step{1, 2}, Step{5, 0}}) {
        mouse(display::Event::Type::Wheel, x, y, step.notches);
        EXPECT_EQ(selection(combo), step.selection) << step.notches;
    }
    EXPECT_FALSE(dropped(combo));
}

TEST_F(ComboBoxTest, LosingTheKeyboardClosesTheListWithoutChange) {
    HWND combo = makeCombo();
    const RECT r = screenRect(combo);
    click(r.left + 10, r.top + 5);
    ASSERT_TRUE(dropped(combo));
    // The pointer sits over the dropped list, 30 pixels below the field, so the test also shows
    // that hovering a row chooses nothing.
    mouse(display::Event::Type::MouseMove, r.left + 10, r.bottom + 30);
    display::Event focusOut;
    focusOut.type = display::Event::Type::FocusOut;
    inject(focusOut);
    EXPECT_FALSE(dropped(combo));
    EXPECT_FALSE(IsWindowVisible(droppedList()));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(selection(combo), 0);
    EXPECT_EQ(notifications(), (std::vector<UINT>{CBN_DROPDOWN, CBN_CLOSEUP}));
}

TEST_F(ComboBoxTest, DestroyingTheComboOrItsWindowWhileOpenLeavesNoWindowBehind) {
    HWND combo = makeCombo();
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = droppedList();
    DestroyWindow(combo);
    pump();
    EXPECT_FALSE(IsWindow(list));
    EXPECT_EQ(GetCapture(), nullptr);
    // The list is removed along with its combo box; only the frame remains top-level.
    EXPECT_EQ(m_windowManager.topLevelWindows(), std::vector<HWND>{m_frame});

    combo = makeCombo();
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    list = droppedList();
    // The list is a top-level window, but destroying the frame must still take it down.
    DestroyWindow(m_frame);
    pump();
    EXPECT_FALSE(IsWindow(list));
    EXPECT_TRUE(m_windowManager.topLevelWindows().empty());
}

TEST_F(ComboBoxTest, OpenListIsDrawnOverWhatLiesBelowAndPresentedInOneFrame) {
    HWND combo = makeCombo();
    // A white window where the list will drop, below the combo box in the
    // stacking order as the list box is in the program.
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hbrBackground = GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = "White";
    RegisterClassA(&wc);
    HWND below = CreateWindowExA(0, "White", nullptr, WS_CHILD | WS_VISIBLE, 20, 40, 100, 60, m_frame,
                                 nullptr, nullptr, nullptr);
    // Painting the white window first makes its pixels the ones the list must cover.
    InvalidateRect(below, nullptr, TRUE);
    pump();
    SetFocus(combo);
    pump();

    // Counts presents so opening and closing each show in exactly one frame, with no half-drawn
    // state.
    const int presentsBefore = m_display.presentCount();
    key(VK_F4);
    EXPECT_EQ(m_display.presentCount(), presentsBefore + 1) << "opening shows in one present";
    const RECT list = screenRect(droppedList());
    const int x = list.left + 50;
    const uint32_t white = gdi::toPixel(RGB(255, 255, 255));
    // Black border pixel 0 at the list's last line, over what was white.
    EXPECT_EQ(pixel(x, list.bottom - 1), 0u) << "the list's border lies over the window below";
    // Twenty pixels in from the right and three below the top lies inside the first row, Alice,
    // the chosen entry.
    EXPECT_EQ(pixel(list.right - 20, list.top + 3), gdi::toPixel(GetSysColor(COLOR_HIGHLIGHT)))
        << "the selected name is highlighted";

    key(VK_ESCAPE);
    EXPECT_EQ(m_display.presentCount(), presentsBefore + 2) << "closing shows in one present";
    // After closing, the white window is repainted where the list lay.
    EXPECT_EQ(pixel(x, list.bottom - 1), white) << "the window below shows again";
}

}  // namespace
