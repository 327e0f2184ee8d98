// The list box through its messages and through input at window coordinates
// on the headless display: selection, the caret keys, the scroll bar, the
// wheel, the notifications and what the rows look like.
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/recording_parent.h"

namespace {

// Control id of every list and of the combo box. notifications() picks WM_COMMAND messages by it.
constexpr int kListId = 310;
// The frame is a RecordingParent, so what a list sends back can be read after input. makeList
// creates, fills and pumps a list. rowCentre and barPoint turn row indices and bar offsets into
// the frame coordinates that click, press and move take.
class ListBoxTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Built only after the base SetUp has run, and given the fixture itself.
        m_parent.emplace(*this);
        m_frame = m_parent->hwnd();
    }

    // A bordered list at (20, 20) of the given height, filled in the given
    // order.
    HWND makeList(DWORD style, const std::vector<const char*>& names, int height = 60) {
        HWND list = CreateWindowExA(0, "LISTBOX", nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER | style, 20, 20,
                                    100, height, m_frame, reinterpret_cast<HMENU>(kListId), nullptr, nullptr);
        // The stock font is set before any entry goes in. FALSE asks for no redraw, because the
        // pump below paints once everything is in.
        SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_VAR_FONT)), FALSE);
        for (const char* name : names) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        // Pumping lets the list handle its pending messages and paint before the test sends input
        // or reads pixels.
        pump();
        return list;
    }

    HWND makeNumberedList(DWORD style, int count) {
        m_names.clear();
        // Every name starts with "N", which the type("n") step relies on. m_names holds the
        // strings so their c_str pointers outlive the call to makeList.
        for (int i = 0; i < count; ++i) m_names.push_back("Name " + std::to_string(100 + i));
        std::vector<const char*> names;
        for (const auto& name : m_names) names.push_back(name.c_str());
        return makeList(style, names);
    }

    // Frame coordinates of the middle of an entry's row as it shows now.
    POINT rowCentre(HWND list, int index) {
        const auto height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
        const auto top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
        // Rows are counted from the top index. With row height h and top t, row i is centred at (i
        // - t) * h + h / 2 in client coordinates; for example h 16, t 2 and i 3 give 24. An x of
        // 30 lies inside the row.
        POINT at{30, (index - top) * height + height / 2};
        MapWindowPoints(list, m_frame, &at, 1);
        return at;
    }

    // Frame coordinates inside the scroll bar: its up arrow, its down arrow,
    // or a point at the given distance from the client top.
    POINT barPoint(HWND list, int y) {
        RECT client;
        GetClientRect(list, &client);
        // Eight pixels past the client's right edge lies in the vertical bar. A negative y counts
        // up from the client bottom, so 4 is in the up arrow and -4 in the down arrow.
        POINT at{client.right + 8, y < 0 ? client.bottom + y : y};
        MapWindowPoints(list, m_frame, &at, 1);
        return at;
    }

    std::vector<int> selection(HWND list) {
        // The 16 slots start as -7. The count that comes back cuts the vector down to the indices
        // actually written.
        std::vector<int> out(16, -7);
        out.resize(static_cast<size_t>(
            SendMessageA(list, LB_GETSELITEMS, 16, reinterpret_cast<LPARAM>(out.data()))));
        return out;
    }

    LRESULT top(HWND list) { return SendMessageA(list, LB_GETTOPINDEX, 0, 0); }
    LRESULT caret(HWND list) { return SendMessageA(list, LB_GETCARETINDEX, 0, 0); }

    // The button comes up without a move first: the pointer is already there.
    void release(POINT at) { mouse(display::Event::Type::ButtonUp, at); }
    void wheel(POINT at, int notches) {
        display::Event e;
        e.x = at.x;
        e.y = at.y;
        // delta is in notches. The wheel test shows that a negative delta moves the rows down the
        // list.
        e.delta = notches;
        e.type = display::Event::Type::Wheel;
        inject(e);
    }

    uint32_t pixel(POINT at) { return m_display.framebuffer().at(at.x, at.y); }

    // Stands in for the program's window and writes down what its list
    // tells it.
    std::optional<testing_support::RecordingParent> m_parent;
    HWND m_frame = nullptr;
    std::vector<std::string> m_names;

    // Unlike the codes call in the click test, this keeps LBN_SETFOCUS and LBN_KILLFOCUS.
    std::vector<UINT> notifications() const { return m_parent->codes(WM_COMMAND, kListId); }
};

// The list box and the combo box keep their entries alike, and an index
// outside them fails alike whichever of the two is asked.
TEST_F(ListBoxTest, MessagesWithAnIndexOutsideTheEntriesFailWithoutChangingAnything) {
    HWND list = makeList(LBS_MULTIPLESEL, {"Heinz", "Berta", "Egon"});
    HWND combo =
        CreateWindowExA(0, "COMBOBOX", nullptr, WS_CHILD | WS_VISIBLE | CBS_SORT | CBS_DROPDOWNLIST, 200, 20,
                        100, 80, m_frame, reinterpret_cast<HMENU>(kListId), nullptr, nullptr);
    for (const char* name : {"Caesar", "Alice", "Bert", "Anne"})
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    pump();
    m_parent->clear();
    // Any write by a text call that should fail would overwrite this marker.
    char buffer[32] = "untouched";
    const auto text = reinterpret_cast<LPARAM>(buffer);
    const auto minusOne = static_cast<WPARAM>(-1);
    struct Case {
        HWND to;  // three entries in the list, four in the combo box
        const char* what;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    // The first index past the end is 3 for the list and 4 for the combo box. The insert cases use
    // one beyond that, 4 and 5. Every case must return LB_ERR.
    const Case cases[] = {
        {list, "text of -1", LB_GETTEXT, minusOne, text},
        {list, "text past the end", LB_GETTEXT, 3, text},
        {list, "text into no buffer", LB_GETTEXT, 0, 0},
        {list, "length past the end", LB_GETTEXTLEN, 3, 0},
        {list, "selection state past the end", LB_GETSEL, 3, 0},
        {list, "selecting past the end", LB_SETSEL, TRUE, 3},
        {list, "selecting below -1", LB_SETSEL, TRUE, -2},
        {list, "data of -1", LB_GETITEMDATA, minusOne, 0},
        {list, "setting data past the end", LB_SETITEMDATA, 3, 99},
        {list, "deleting past the end", LB_DELETESTRING, 3, 0},
        {list, "caret past the end", LB_SETCARETINDEX, 7, 0},
        {list, "top past the end", LB_SETTOPINDEX, 3, 0},
        {list, "inserting beyond the end", LB_INSERTSTRING, 4, reinterpret_cast<LPARAM>("Paul")},
        {list, "adding no text", LB_ADDSTRING, 0, 0},
        {list, "current selection of a multiple-selection list", LB_SETCURSEL, 0, 0},
        {combo, "text of -1", CB_GETLBTEXT, minusOne, text},
        {combo, "text past the end", CB_GETLBTEXT, 4, text},
        {combo, "text into no buffer", CB_GETLBTEXT, 0, 0},
        {combo, "length past the end", CB_GETLBTEXTLEN, 4, 0},
        {combo, "data of -1", CB_GETITEMDATA, minusOne, 0},
        {combo, "setting data past the end", CB_SETITEMDATA, 4, 7},
        {combo, "deleting past the end", CB_DELETESTRING, 4, 0},
        {combo, "inserting beyond the end", CB_INSERTSTRING, 5, reinterpret_cast<LPARAM>("Paul")},
        {combo, "adding no text", CB_ADDSTRING, 0, 0},
    };
    // Because the two error values are equal, one comparison serves both controls.
    static_assert(LB_ERR == CB_ERR);
    for (const Case& c : cases)
        EXPECT_EQ(SendMessageA(c.to, c.msg, c.wParam, c.lParam), LB_ERR)
            << (c.to == list ? "list box: " : "combo box: ") << c.what;
    EXPECT_STREQ(buffer, "untouched");
    // After all the failed calls, the counts, the empty selection, the combo's selection at 0 and
    // the absence of notifications show that nothing changed.
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 3);
    EXPECT_TRUE(selection(list).empty());
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(notifications().empty());
}

TEST_F(ListBoxTest, SelectedItemsComeInAscendingOrderAndNeverOverrunTheCallersRoom) {
    HWND list = makeList(LBS_MULTIPLESEL, {"Heinz", "Berta", "Egon", "Herta", "Paul"});
    // Entries are selected out of order, 4 then 0 then 2, so the ascending output below is the
    // list's doing.
    for (LPARAM index : {4, 0, 2}) SendMessageA(list, LB_SETSEL, TRUE, index);
    EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), 3);

    struct Case {
        int capacity;
        std::vector<int> expected;
    };
    // A capacity of 2 gets the lowest two selected indices. A capacity of zero or below writes
    // nothing and returns 0.
    for (const Case& c : {Case{10, {0, 2, 4}}, Case{2, {0, 2}}, Case{0, {}}, Case{-1, {}}, Case{-100, {}}}) {
        int buffer[12];
        std::fill(std::begin(buffer), std::end(buffer), -7);
        const LRESULT written = SendMessageA(list, LB_GETSELITEMS, static_cast<WPARAM>(c.capacity),
                                             reinterpret_cast<LPARAM>(buffer));
        ASSERT_EQ(written, static_cast<LRESULT>(c.expected.size())) << "capacity " << c.capacity;
        EXPECT_EQ(std::vector<int>(buffer, buffer + written), c.expected) << "capacity " << c.capacity;
        // The slot right after the last one written must still hold -7. With 12 slots, even a full
        // answer of three leaves that slot inside the buffer.
        EXPECT_EQ(buffer[written], -7) << "capacity " << c.capacity << " wrote past its count";
    }
    // With no buffer at all, the call fails.
    EXPECT_EQ(SendMessageA(list, LB_GETSELITEMS, 3, 0), LB_ERR);

    // An index of -1 applies LB_SETSEL to every entry, first clearing them all and then selecting
    // all five.
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    EXPECT_TRUE(selection(list).empty());
    SendMessageA(list, LB_SETSEL, TRUE, -1);
    EXPECT_EQ(selection(list), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(ListBoxTest, ItemDataTravelsWithItsEntryWhenLaterEntriesSortBeforeIt) {
    HWND list = makeList(LBS_MULTIPLESEL | LBS_SORT, {});
    const std::pair<const char*, int> names[] = {
        {"Heinz", 46}, {"Berta", 53}, {"Egon", 13}, {"Herta", 76}, {"Paul", 64}};
    for (const auto& [name, value] : names) {
        // The index comes back at the moment of adding, and later entries that sort before it push
        // it down. Heinz goes in at 0, then Berta moves it to 1, and its data must move with it.
        const LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(index), value);
    }
    for (const auto& [name, value] : names) {
        bool found = false;
        // Each name is looked up by its text, because the test does not assume where sorting put
        // it.
        for (int i = 0; i < 5; ++i) {
            char text[16] = {};
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            if (std::string(text) != name) continue;
            found = true;
            EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0), value) << name;
        }
        EXPECT_TRUE(found) << name;
    }
}

TEST_F(ListBoxTest, ClicksToggleEntriesAndNotifyOnlyWithLbsNotify) {
    // The same clicks run twice, once without LBS_NOTIFY and once with it.
    for (const DWORD notify : {DWORD{0}, LBS_NOTIFY}) {
        m_parent->clear();
        HWND list = makeList(LBS_MULTIPLESEL | notify, {"Berta", "Egon", "Heinz"});
        // In a multiple-selection list every click toggles its row, so the third click on row 2
        // clears it again.
        click(rowCentre(list, 2).x, rowCentre(list, 2).y);
        click(rowCentre(list, 0).x, rowCentre(list, 0).y);
        EXPECT_EQ(selection(list), (std::vector<int>{0, 2}));
        click(rowCentre(list, 2).x, rowCentre(list, 2).y);
        EXPECT_EQ(selection(list), (std::vector<int>{0}));
        EXPECT_EQ(GetFocus(), list);
        const std::vector<UINT> changes(3, LBN_SELCHANGE);
        // Focus codes are left out, so only the three LBN_SELCHANGE codes remain, and those only
        // with LBS_NOTIFY.
        EXPECT_EQ(m_parent->codes(WM_COMMAND, kListId, {LBN_SETFOCUS, LBN_KILLFOCUS}),
                  notify ? changes : std::vector<UINT>{})
            << "style " << notify;
        // The next list is made in the same place, so this one has to go or it would take the
        // clicks.
        DestroyWindow(list);
    }
}

TEST_F(ListBoxTest, ClickBelowTheLastEntrySelectsNothing) {
    HWND list = makeList(LBS_MULTIPLESEL, {"Berta", "Egon"}, 80);
    // The point is 75 pixels below the list's top, past both rows. The click focuses the list but
    // selects nothing, and the caret stays at 0.
    click(30, 20 + 75);
    EXPECT_TRUE(selection(list).empty());
    EXPECT_EQ(caret(list), 0);
    EXPECT_EQ(GetFocus(), list);
}

TEST_F(ListBoxTest, KeysMoveTheCaretAndOnlySpaceChangesTheSelection) {
    HWND list = makeNumberedList(LBS_MULTIPLESEL, 10);
    SetFocus(list);
    pump();
    // Four whole rows show, so a page moves the caret by three.
    struct Step {
        UINT key;
        int caret, top;
        std::vector<int> selected;
    };
    // PgDn from 1 goes to 4 and makes it the last row shown, with top 1. End goes to 9 with top 6,
    // since ten rows with four showing leave 6 as the lowest top. Down at the end stays put. PgUp
    // from 9 goes to 6. Space toggles the entry at the caret.
    const Step steps[] = {
        {VK_DOWN, 1, 0, {}},         {VK_SPACE, 1, 0, {1}},    {VK_NEXT, 4, 1, {1}},
        {VK_SPACE, 4, 1, {1, 4}},    {VK_END, 9, 6, {1, 4}},   {VK_DOWN, 9, 6, {1, 4}},
        {VK_PRIOR, 6, 6, {1, 4}},    {VK_HOME, 0, 0, {1, 4}},  {VK_UP, 0, 0, {1, 4}},
        {VK_SPACE, 0, 0, {0, 1, 4}}, {VK_SPACE, 0, 0, {1, 4}},
    };
    for (const Step& step : steps) {
        key(step.key);
        EXPECT_EQ(caret(list), step.caret) << "after key " << step.key;
        EXPECT_EQ(top(list), step.top) << "after key " << step.key;
        EXPECT_EQ(selection(list), step.selected) << "after key " << step.key;
    }
    // The caret is at 0 and every name starts with "N", so the next match is 1.
    type("n");
    EXPECT_EQ(caret(list), 1) << "an initial moves the caret to the next entry that starts with it";
}

TEST_F(ListBoxTest, SingleSelectionListKeepsOneEntrySelected) {
    HWND list = makeList(LBS_NOTIFY, {"Berta", "Egon", "Heinz"});
    click(rowCentre(list, 1).x, rowCentre(list, 1).y);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
    key(VK_DOWN);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageA(list, LB_GETSEL, 1, 0), 0);
    // The click brings LBN_SETFOCUS and then LBN_SELCHANGE, and the Down key brings the second
    // LBN_SELCHANGE.
    EXPECT_EQ(notifications(), (std::vector<UINT>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE}));
    // A single-selection list refuses the multiple-selection messages.
    EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_SETSEL, TRUE, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 0, 0), 0);
    // Setting -1 clears the selection yet returns LB_ERR, and LB_GETCURSEL then reports no
    // selection.
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ListBoxTest, HeightShrinksToWholeRowsAndTheBarShowsOnlyWhenEntriesDoNotFit) {
    HWND list = makeList(LBS_MULTIPLESEL, {"Berta", "Egon"}, 60);
    const auto rowHeight = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    RECT window, client;
    GetWindowRect(list, &window);
    GetClientRect(list, &client);
    // 58 is the 60 asked for less the two border rows. The height shrinks to the borders plus
    // whole rows; for example, a row height of 16 gives 2 + 3 * 16 = 50.
    EXPECT_EQ(window.bottom - window.top, 2 + (58 / rowHeight) * rowHeight);
    // 98 is the 100 width less the left and right border.
    EXPECT_EQ(client.right, 98) << "no bar while everything fits";

    HWND scrolling = makeList(LBS_MULTIPLESEL | WS_VSCROLL, {"Berta", "Egon"}, 60);
    GetClientRect(scrolling, &client);
    EXPECT_EQ(client.right, 98);
    for (const char* name : {"Heinz", "Herta", "Paul"})
        SendMessageA(scrolling, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    GetClientRect(scrolling, &client);
    // With five entries the rows no longer fit, so the bar appears and takes its width from the
    // client.
    EXPECT_EQ(client.right, 98 - GetSystemMetrics(SM_CXVSCROLL));
    // Deleting index 4 brings the entries back within the height, and the bar goes.
    SendMessageA(scrolling, LB_DELETESTRING, 4, 0);
    GetClientRect(scrolling, &client);
    EXPECT_EQ(client.right, 98);

    // LBS_NOINTEGRALHEIGHT keeps the height exactly as asked.
    HWND exact = makeList(LBS_MULTIPLESEL | LBS_NOINTEGRALHEIGHT, {"Berta"}, 60);
    GetWindowRect(exact, &window);
    EXPECT_EQ(window.bottom - window.top, 60);
}

TEST_F(ListBoxTest, ScrollBarArrowsStepAndStopAtTheirLimits) {
    HWND list = makeNumberedList(LBS_MULTIPLESEL | WS_VSCROLL, 6);
    click(barPoint(list, 4).x, barPoint(list, 4).y);
    EXPECT_EQ(top(list), 0) << "up at the top";
    // Six rows with four showing allow tops 0 to 2, so the third click on the down arrow stays at
    // 2.
    for (int expected : {1, 2, 2}) {
        click(barPoint(list, -4).x, barPoint(list, -4).y);
        EXPECT_EQ(top(list), expected);
    }
    click(barPoint(list, 4).x, barPoint(list, 4).y);
    EXPECT_EQ(top(list), 1);
    EXPECT_TRUE(selection(list).empty()) << "the bar does not select";
    // The bar takes the capture for a click and gives it up on release.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ListBoxTest, HoldingAnArrowRepeatsUntilTheEndAndMovingOffPausesIt) {
    HWND list = makeNumberedList(LBS_MULTIPLESEL | WS_VSCROLL, 40);
    // The press steps once at once. Repeats begin only after a delay of more than 300 ms and less
    // than 600 ms.
    press(barPoint(list, -4));
    EXPECT_EQ(top(list), 1);
    wait(300);
    EXPECT_EQ(top(list), 1) << "no repeat before the first pause is over";
    wait(300);
    const LRESULT afterRepeats = top(list);
    EXPECT_GT(afterRepeats, 2);
    // (5, 5) lies off the bar while the button is still held.
    move(POINT{5, 5});
    wait(500);
    EXPECT_EQ(top(list), afterRepeats) << "off the arrow the repeat pauses";
    move(barPoint(list, -4));
    wait(5000);
    // 36 is 40 rows less the four that show.
    EXPECT_EQ(top(list), 36) << "the last four rows show";
    release(barPoint(list, -4));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ListBoxTest, DraggingTheThumbAndClickingTheTrackScroll) {
    HWND list = makeNumberedList(LBS_MULTIPLESEL | WS_VSCROLL, 40);
    RECT client;
    GetClientRect(list, &client);
    // With 4 of 40 rows the thumb is the smallest, right below the up arrow.
    press(barPoint(list, 16 + 2));
    // The thumb dragged to just above the down arrow gives the last top, 36, and dragged back
    // below the up arrow gives 0.
    move(barPoint(list, client.bottom - 16 - 2));
    EXPECT_EQ(top(list), 36);
    move(barPoint(list, 16 + 2));
    EXPECT_EQ(top(list), 0);
    release(barPoint(list, 16 + 2));

    // A click in the track below the thumb pages by the four rows that show.
    click(barPoint(list, -16 - 2).x, barPoint(list, -16 - 2).y);
    EXPECT_EQ(top(list), 4) << "a click on the track below the thumb pages down";
}

// The rows follow the thumb as it is dragged, so a snap-back has to bring
// them back to where the drag began, not leave them where the thumb was.
TEST_F(ListBoxTest, AThumbDraggedFarFromTheBarTakesTheRowsBackUntilItReturns) {
    HWND list = makeNumberedList(LBS_MULTIPLESEL | WS_VSCROLL, 40);
    SendMessageA(list, LB_SETTOPINDEX, 10, 0);
    RECT client;
    GetClientRect(list, &client);
    // The drag starts at top 10 out of the 36 possible tops. The track below the up arrow,
    // shortened by 2 * 16 + 8, is scaled by 10/36, and 2 is added to land inside the thumb.
    const int thumbY = 16 + (client.bottom - 2 * 16 - 8) * 10 / 36 + 2;
    press(barPoint(list, thumbY));
    const POINT low = barPoint(list, client.bottom - 16 - 2);
    move(low);
    EXPECT_EQ(top(list), 36);
    POINT far = low;
    far.x -= 100;  // more than four bar widths to the left
    move(far);
    EXPECT_EQ(top(list), 10) << "far from the bar the rows go back to where the drag began";
    move(low);
    EXPECT_EQ(top(list), 36) << "near the bar again the rows follow the thumb";
    move(far);
    // Even released far from the bar, the rows end up back at the top where the drag began.
    release(far);
    EXPECT_EQ(top(list), 10) << "released far away, the drag leaves the rows as they were";
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ListBoxTest, WheelScrollsThreeRowsPerNotchWithinTheEntries) {
    HWND list = makeNumberedList(LBS_MULTIPLESEL | WS_VSCROLL, 10);
    const POINT over = rowCentre(list, 1);
    // One notch moves three rows. Five notches down would be 15 but stop at 6, the last top for
    // ten rows. Nine notches up stop at 0.
    wheel(over, -1);
    EXPECT_EQ(top(list), 3);
    wheel(over, -5);
    EXPECT_EQ(top(list), 6);
    wheel(over, 1);
    EXPECT_EQ(top(list), 3);
    wheel(over, 9);
    EXPECT_EQ(top(list), 0);
    // The wheel never selects.
    EXPECT_TRUE(selection(list).empty());
}

TEST_F(ListBoxTest, SelectedRowsShowTheHighlightAndTheCaretRowItsFocusFrame) {
    HWND list = makeList(LBS_MULTIPLESEL | WS_VSCROLL, {"Berta", "Egon", "Heinz", "Herta", "Paul"});
    click(rowCentre(list, 1).x, rowCentre(list, 1).y);
    RECT client;
    GetClientRect(list, &client);
    const auto rowHeight = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    // The far right of a row holds no text: two pixels in it shows the row's
    // colour, its last column the dotted focus frame if the caret is there.
    auto rowColour = [&](int index) {
        // Three pixels in from the client's right edge lies past any text, so the pixel there is
        // the row's fill colour.
        POINT at{client.right - 3, index * rowHeight + rowHeight / 2};
        MapWindowPoints(list, m_frame, &at, 1);
        return pixel(at);
    };
    auto framed = [&](int index) {
        for (int y = index * rowHeight; y < (index + 1) * rowHeight; ++y) {
            POINT at{client.right - 1, y};
            MapWindowPoints(list, m_frame, &at, 1);
            // Any pixel in the last column that differs from the row's fill is taken as a dot of
            // the focus frame.
            if (pixel(at) != rowColour(index)) return true;
        }
        return false;
    };
    const uint32_t highlight = gdi::toPixel(GetSysColor(COLOR_HIGHLIGHT));
    const uint32_t window = gdi::toPixel(GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(rowColour(0), window);
    EXPECT_EQ(rowColour(1), highlight);
    EXPECT_EQ(rowColour(2), window);
    EXPECT_TRUE(framed(1));
    EXPECT_FALSE(framed(0));

    // In a multiple-selection list Down moves only the caret. Row 1 stays highlighted while the
    // frame follows the caret to row 2.
    key(VK_DOWN);
    EXPECT_EQ(rowColour(1), highlight);
    EXPECT_FALSE(framed(1)) << "the frame left with the caret";
    EXPECT_TRUE(framed(2));
    // Three pixels past the client edge and three down lies inside the bar's up arrow.
    POINT arrowFace{client.right + 3, 3};
    MapWindowPoints(list, m_frame, &arrowFace, 1);
    EXPECT_EQ(pixel(arrowFace), gdi::toPixel(GetSysColor(COLOR_BTNFACE))) << "the up arrow of the bar";

    SetFocus(m_frame);
    pump();
    EXPECT_FALSE(framed(2)) << "without the focus there is no frame";
}

// What a list box tells and takes: its parent hears a double click as such,
// an empty list shows where its caret would be only while it has the focus,
// and a press on its border is the list's, not a missing scroll bar's.
constexpr RECT kList{20, 20, 120, 100};

class ListBoxFeedbackTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The recording parent also serves as the 300 by 200 frame.
        m_parent.emplace(*this, 300, 200);
        m_frame = m_parent->hwnd();
    }

    HWND makeList(DWORD style) {
        return CreateWindowExA(0, "LISTBOX", nullptr,
                               WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOINTEGRALHEIGHT | style, kList.left,
                               kList.top, kList.right - kList.left, kList.bottom - kList.top, m_frame,
                               reinterpret_cast<HMENU>(310), nullptr, nullptr);
    }

    // The pixels of the list that are not white: its border, and the caret
    // frame when it shows.
    int inked() {
        int n = 0;
        for (int y = kList.top; y < kList.bottom; ++y)
            for (int x = kList.left; x < kList.right; ++x) n += m_display.framebuffer().at(x, y) != 0xFFFFFFu;
        return n;
    }

    std::optional<testing_support::RecordingParent> m_parent;
    HWND m_frame = nullptr;
};

TEST_F(ListBoxFeedbackTest, ADoubleClickSelectsThenTellsOfTheDoubleClick) {
    HWND list = makeList(LBS_NOTIFY);
    for (const char* name : {"Berta", "Egon"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    pump();
    // The list's top, plus its one border row, plus one and a half rows gives the middle of row 1.
    // With a row height of 16 that is 20 + 1 + 24 = 45.
    const int y = kList.top + 1 + static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0)) * 3 / 2;
    // The pointer is moved there first, so the four button events that follow fall on the same
    // point and count as a double click.
    move(40, y);
    for (auto type : {display::Event::Type::ButtonDown, display::Event::Type::ButtonUp,
                      display::Event::Type::ButtonDown, display::Event::Type::ButtonUp})
        mouse(type, 40, y);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
    // With the focus codes left out, the first press gives LBN_SELCHANGE and the second gives
    // LBN_DBLCLK.
    EXPECT_EQ(m_parent->codes(WM_COMMAND, testing_support::RecordingParent::kAnyChild,
                              {LBN_SETFOCUS, LBN_KILLFOCUS}),
              (std::vector<UINT>{LBN_SELCHANGE, LBN_DBLCLK}));
}

TEST_F(ListBoxFeedbackTest, AnEmptyListShowsItsCaretFrameOnlyWithTheFocus) {
    HWND list = makeList(0);
    pump();
    const int unfocused = inked();
    SetFocus(list);
    pump();
    EXPECT_GT(inked(), unfocused) << "the dotted frame of the first row";
    SetFocus(m_frame);
    pump();
    EXPECT_EQ(inked(), unfocused);
}

// The list has a vertical bar only; the row of its border where a
// horizontal bar would begin belongs to the list like the rest of its frame.
TEST_F(ListBoxFeedbackTest, APressOnTheBottomBorderFocusesTheListAndSelectsNothing) {
    HWND list = makeList(WS_VSCROLL);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Berta"));
    pump();
    // kList.bottom is exclusive, so y 99 is the list's last row, its bottom border.
    click(40, kList.bottom - 1);
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

}  // namespace
