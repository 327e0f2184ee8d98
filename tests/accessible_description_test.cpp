// What controls tell assistive technology when asked with WM_GETOBJECT, and
// what they announce through NotifyWinEvent as a person works them. The
// bridge to the bus is tested against a real desktop bus in
// tests/accessibility/; here each control answers on the headless display.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/user/accessible.h"
#include "tests/support/headless_fixture.h"

namespace {

namespace is = user::accessible_state;
using user::AccessibleDescription;
using user::AccessibleRole;

// A Heard entry is one WinEvent reduced to its event and window. Object and child ids are dropped,
// so heard() cannot tell apart events for items inside one control.
struct Heard {
    DWORD event;
    HWND hwnd;
};
// The list is global because the hook callback gets no context pointer. SetUp clears it, and tests
// clear it again before steps whose events must stand apart from earlier ones.
std::vector<Heard> g_heard;

void listen(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG, LONG, DWORD, DWORD) {
    g_heard.push_back({event, hwnd});
}

class AccessibleDescriptionTest : public testing_support::HeadlessTest {
protected:
    // The hook is installed after the frame is created and the list is cleared, so the frame's own
    // creation is never heard. Thread and process ids of 0 take events from all threads.
    void SetUp() override {
        HeadlessTest::SetUp();
        m_frame = createFrame();
        g_heard.clear();
        m_hook = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, listen, 0, 0, WINEVENT_OUTOFCONTEXT);
    }
    void TearDown() override { UnhookWinEvent(m_hook); }

    // Creates a visible child of the frame. The RECT is turned into origin and size, and the
    // control id travels in the HMENU argument. Controls left at the default all share id 1.
    HWND control(const char* className, const char* text, DWORD style, RECT r, int id = 1) {
        return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, m_frame,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    }

    // When describeWindow fails, the test is marked failed but goes on with a default-built
    // description.
    static AccessibleDescription describe(HWND hwnd) {
        AccessibleDescription description;
        EXPECT_TRUE(user::describeWindow(hwnd, description));
        return description;
    }

    // Searches everything heard since the last clear. It proves that an event came, not its order
    // or how often.
    static bool heard(DWORD event, HWND hwnd) {
        return std::any_of(g_heard.begin(), g_heard.end(),
                           [&](const Heard& h) { return h.event == event && h.hwnd == hwnd; });
    }

    // Looks up an action by name. A missing name is put into the failure message.
    static const user::AccessibleAction& action(const AccessibleDescription& d, const std::string& name) {
        auto found =
            std::find_if(d.actions.begin(), d.actions.end(), [&](auto& a) { return a.name == name; });
        EXPECT_NE(found, d.actions.end()) << name;
        return *found;
    }

    // m_frame is the parent of every control made by control() and is set in SetUp.
    HWND m_frame = nullptr;
    HWINEVENTHOOK m_hook = nullptr;
};

TEST_F(AccessibleDescriptionTest, ButtonsTellTheirKindCheckAndDefault) {
    HWND close = control("BUTTON",
                         "Schlie\xDF"
                         "en",
                         BS_DEFPUSHBUTTON, {10, 10, 110, 30});
    HWND salt = control("BUTTON", "Salz", BS_3STATE, {10, 40, 110, 60});
    HWND sugar = control("BUTTON", "Zucker", BS_AUTOCHECKBOX, {10, 70, 110, 90});
    HWND bears = control("BUTTON", "B\xE4ren", BS_AUTORADIOBUTTON, {10, 100, 110, 120});
    HWND group = control("BUTTON", "Optionen", BS_GROUPBOX, {0, 95, 120, 130});
    // A three-state box does not change itself, so BM_SETCHECK puts it straight into the
    // indeterminate state.
    SendMessageA(salt, BM_SETCHECK, BST_INDETERMINATE, 0);
    SendMessageA(bears, BM_SETCHECK, BST_CHECKED, 0);

    const auto push = describe(close);
    EXPECT_EQ(push.role, AccessibleRole::PushButton);
    // A default push button reports exactly Focusable and Default, with no check state.
    EXPECT_EQ(push.states, is::Focusable | is::Default);
    // accessibleText gives the window text converted from the code page into UTF-8.
    EXPECT_EQ(user::accessibleText(close),
              "Schlie\xC3\x9F"
              "en");
    const auto box = describe(salt);
    EXPECT_EQ(box.role, AccessibleRole::CheckBox);
    // Indeterminate must be set without Checked for the three-state box.
    EXPECT_EQ(box.states & (is::Checked | is::Indeterminate), is::Indeterminate);
    EXPECT_EQ(describe(sugar).states & is::Checked, 0u);
    const auto radio = describe(bears);
    EXPECT_EQ(radio.role, AccessibleRole::RadioButton);
    EXPECT_EQ(radio.states & is::Checked, is::Checked);
    // A group box is described as a Panel, not as a button.
    EXPECT_EQ(describe(group).role, AccessibleRole::Panel);

    // The action only posts the click; the box checks when the loop takes it.
    action(describe(sugar), "toggle").perform();
    // Right after perform the box is still unchecked. pump() runs the loop that delivers the
    // posted click.
    EXPECT_EQ(SendMessageA(sugar, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    pump();
    EXPECT_EQ(describe(sugar).states & is::Checked, is::Checked);
    EXPECT_TRUE(heard(EVENT_OBJECT_STATECHANGE, sugar));
}

TEST_F(AccessibleDescriptionTest, EditFieldsTellTextCaretSelectionAndWhetherTheyTakeChanges) {
    HWND source = control("EDIT", "Auch Copy", WS_BORDER | ES_MULTILINE, {10, 10, 110, 60});
    HWND target = control("EDIT", "HIER", WS_BORDER | ES_READONLY, {10, 70, 110, 90});
    // EM_SETSEL selects characters 2 to 4. The caret ends at the selection end, 5.
    SendMessageA(source, EM_SETSEL, 2, 5);

    const auto editable = describe(source);
    EXPECT_EQ(editable.role, AccessibleRole::Text);
    EXPECT_EQ(editable.states, is::Focusable | is::MultiLine | is::Editable);
    ASSERT_TRUE(editable.text);
    EXPECT_EQ(editable.text->utf8, "Auch Copy");
    EXPECT_EQ(editable.text->selectionStart, 2);
    EXPECT_EQ(editable.text->selectionEnd, 5);
    EXPECT_EQ(editable.text->caret, 5);
    ASSERT_TRUE(editable.replaceText);
    // An empty range at 4 inserts without replacing, so the UTF-8 text lands right after "Auch".
    // It is stored in the code page and read back as UTF-8.
    EXPECT_TRUE(editable.replaceText(4, 4, " \xC3\x84nne"));
    EXPECT_EQ(describe(source).text->utf8, "Auch \xC3\x84nne Copy");
    EXPECT_TRUE(heard(EVENT_OBJECT_VALUECHANGE, source));

    const auto readOnly = describe(target);
    EXPECT_EQ(readOnly.states, is::Focusable | is::SingleLine | is::ReadOnly);
    // A read-only field offers no replaceText at all, so assistive technology cannot edit it.
    EXPECT_FALSE(readOnly.replaceText);

    // Typing is heard as a change of the text.
    SetFocus(source);
    // Clearing after SetFocus keeps focus events out. Typing then has to raise both a value change
    // and a selection change, because the caret moves.
    g_heard.clear();
    type("x");
    EXPECT_TRUE(heard(EVENT_OBJECT_VALUECHANGE, source));
    EXPECT_TRUE(heard(EVENT_OBJECT_TEXTSELECTIONCHANGED, source));
}

TEST_F(AccessibleDescriptionTest, BarsTellTheirValueAndItsChanges) {
    HWND slider = control("msctls_trackbar32", nullptr, WS_TABSTOP, {10, 10, 110, 40});
    SendMessageA(slider, TBM_SETRANGEMIN, FALSE, 1);
    SendMessageA(slider, TBM_SETRANGEMAX, FALSE, 42);
    SendMessageA(slider, TBM_SETPOS, TRUE, 13);
    // With a line size of 2, one right-arrow key moves the trackbar from 13 to 15.
    SendMessageA(slider, TBM_SETLINESIZE, 0, 2);
    HWND bar = control("SCROLLBAR", nullptr, WS_TABSTOP | SBS_HORZ, {10, 50, 110, 66});
    SetScrollRange(bar, SB_CTL, 1, 42, FALSE);
    SetScrollPos(bar, SB_CTL, 13, FALSE);

    const auto trackbar = describe(slider);
    EXPECT_EQ(trackbar.role, AccessibleRole::Slider);
    // The states must match exactly: Focusable and Horizontal and nothing else.
    EXPECT_EQ(trackbar.states, is::Focusable | is::Horizontal);
    ASSERT_TRUE(trackbar.value);
    EXPECT_EQ(trackbar.value->current, 13);
    EXPECT_EQ(trackbar.value->minimum, 1);
    EXPECT_EQ(trackbar.value->maximum, 42);
    EXPECT_EQ(trackbar.value->step, 2);
    const auto scroll = describe(bar);
    EXPECT_EQ(scroll.role, AccessibleRole::ScrollBar);
    ASSERT_TRUE(scroll.value);
    EXPECT_EQ(scroll.value->current, 13);
    EXPECT_EQ(scroll.value->maximum, 42);

    SetFocus(slider);
    g_heard.clear();
    key(VK_RIGHT);
    EXPECT_EQ(describe(slider).value->current, 15);
    EXPECT_TRUE(heard(EVENT_OBJECT_VALUECHANGE, slider));
    // Setting the position from code must be announced too, not only moves made by a person.
    SetScrollPos(bar, SB_CTL, 20, TRUE);
    EXPECT_TRUE(heard(EVENT_OBJECT_VALUECHANGE, bar));
}

TEST_F(AccessibleDescriptionTest, AnUpDownStandsForTheFieldItCountsIn) {
    HWND field = control("EDIT", nullptr, WS_BORDER, {10, 10, 110, 30});
    // UDS_SETBUDDYINT makes the up-down write its position into the buddy as text, hence "13".
    // UDS_ALIGNRIGHT moves it to its buddy's right edge, so its placeholder rect is never used.
    HWND spin = control("msctls_updown32", nullptr, UDS_SETBUDDYINT | UDS_ALIGNRIGHT, {1, 2, 3, 4});
    SendMessageA(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(field), 0);
    // UDM_SETRANGE takes the maximum in the low word and the minimum in the high word, so this
    // sets 1 to 42.
    SendMessageA(spin, UDM_SETRANGE, 0, MAKELPARAM(42, 1));
    SendMessageA(spin, UDM_SETPOS, 0, MAKELPARAM(13, 0));

    const auto description = describe(spin);
    EXPECT_EQ(description.role, AccessibleRole::SpinButton);
    EXPECT_EQ(description.standsFor, field);
    ASSERT_TRUE(description.value && description.text);
    EXPECT_EQ(description.value->current, 13);
    EXPECT_EQ(description.value->minimum, 1);
    EXPECT_EQ(description.value->maximum, 42);
    EXPECT_EQ(description.text->utf8, "13");
    RECT arrows;
    GetWindowRect(spin, &arrows);
    // The window rect comes in screen coordinates and is mapped into the frame's coordinates
    // before clicking.
    MapWindowPoints(nullptr, m_frame, reinterpret_cast<POINT*>(&arrows), 2);
    g_heard.clear();
    // The click lands 3 pixels below the top at the centre, on the upper arrow, and counts up from
    // 13 to 14.
    click((arrows.left + arrows.right) / 2, arrows.top + 3);
    EXPECT_EQ(describe(spin).value->current, 14);
    EXPECT_TRUE(heard(EVENT_OBJECT_VALUECHANGE, spin));
}

TEST_F(AccessibleDescriptionTest, ListsTellTheirEntriesAndTakeChoices) {
    HWND list = control("LISTBOX", nullptr, WS_BORDER | LBS_MULTIPLESEL, {10, 10, 110, 80});
    for (const char* name : {"Heinz", "Berta", "\xC4nne"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    HWND combo = control("COMBOBOX", nullptr, WS_BORDER | WS_VSCROLL | CBS_DROPDOWNLIST, {150, 10, 250, 80});
    for (const char* name : {"Caesar", "Alice"})
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessageA(combo, CB_SETCURSEL, 1, 0);

    auto names = describe(list);
    EXPECT_EQ(names.role, AccessibleRole::List);
    EXPECT_EQ(names.states, is::Focusable | is::MultiSelectable);
    ASSERT_EQ(names.items.size(), 3u);
    EXPECT_EQ(names.items[2].name, "\xC3\x84nne");
    // Entries start out only Selectable. Entry 1's rect must be exactly one list item high.
    EXPECT_EQ(names.items[1].states, is::Selectable);
    EXPECT_EQ(names.items[1].rect.bottom - names.items[1].rect.top,
              SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_TRUE(names.selectItem);
    // selectItem(1, true) must really select entry 1 in the list, as LB_GETSEL confirms, and
    // announce the selection.
    EXPECT_TRUE(names.selectItem(1, true));
    EXPECT_EQ(SendMessageA(list, LB_GETSEL, 1, 0), 1);
    EXPECT_EQ(describe(list).items[1].states, is::Selectable | is::Selected);
    EXPECT_TRUE(heard(EVENT_OBJECT_SELECTION, list));

    const auto closed = describe(combo);
    EXPECT_EQ(closed.role, AccessibleRole::ComboBox);
    EXPECT_EQ(closed.states, is::Focusable | is::Expandable | is::Collapsed);
    ASSERT_EQ(closed.items.size(), 2u);
    // Entry 1 shows as selected because CB_SETCURSEL chose it above.
    EXPECT_EQ(closed.items[1].states, is::Selectable | is::Selected);
    // While the drop-down list is closed, its entries have no place on screen, so their rects are
    // empty. After press and pump they have one.
    EXPECT_TRUE(IsRectEmpty(&closed.items[0].rect));
    action(closed, "press").perform();
    pump();
    const auto open = describe(combo);
    EXPECT_EQ(open.states, is::Focusable | is::Expandable | is::Expanded);
    EXPECT_FALSE(IsRectEmpty(&open.items[0].rect));
    EXPECT_TRUE(heard(EVENT_OBJECT_STATECHANGE, combo));
}

TEST_F(AccessibleDescriptionTest, TheCalendarsDaysAreCells) {
    HWND calendar = control("SysMonthCal32", nullptr, WS_TABSTOP, {10, 10, 230, 130});
    SYSTEMTIME day{};
    day.wYear = 2026, day.wMonth = 12, day.wDay = 15;
    SendMessageA(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&day));

    const auto description = describe(calendar);
    EXPECT_EQ(description.role, AccessibleRole::Calendar);
    // The calendar reports one TableCell item for each day of the month on show.
    EXPECT_EQ(description.itemRole, AccessibleRole::TableCell);
    ASSERT_EQ(description.items.size(), 31u);
    // The calendar is named by the month on show, and each day says its
    // whole date.
    ASSERT_TRUE(description.name);
    // The displayed year must appear in the calendar's name.
    EXPECT_NE(description.name->find("2026"), std::string::npos) << *description.name;
    // Items are zero-based, so index 14 is the selected fifteenth day. Its name is the day number
    // followed by the calendar's name.
    EXPECT_EQ(description.items[14].name, "15. " + *description.name);
    EXPECT_EQ(description.items[14].states, is::Selectable | is::Selected);
    ASSERT_TRUE(description.selectItem);
    // Selecting index 19 must move the calendar's selection to day 20, which MCM_GETCURSEL reads
    // back.
    EXPECT_TRUE(description.selectItem(19, true));
    SendMessageA(calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&day));
    EXPECT_EQ(day.wDay, 20);
    EXPECT_TRUE(heard(EVENT_OBJECT_SELECTION, calendar));
}

TEST_F(AccessibleDescriptionTest, TheWindowManagerAnnouncesFocusTextAndGoing) {
    HWND label = control("STATIC", "---", 0, {10, 10, 110, 30});
    HWND button = control("BUTTON", "Knopf", BS_PUSHBUTTON, {10, 40, 110, 60});
    const auto description = describe(label);
    // A static control is a Label, and its window text is its text.
    EXPECT_EQ(description.role, AccessibleRole::Label);
    EXPECT_EQ(description.text->utf8, "---");

    SetFocus(button);
    EXPECT_TRUE(heard(EVENT_OBJECT_FOCUS, button));
    SetWindowTextA(label, "Auswahl:   B\xE4ren");
    // Changing a label's text is announced as a name change, and the new text reads back converted
    // to UTF-8.
    EXPECT_TRUE(heard(EVENT_OBJECT_NAMECHANGE, label));
    EXPECT_EQ(describe(label).text->utf8, "Auswahl:   B\xC3\xA4ren");
    DestroyWindow(button);
    EXPECT_TRUE(heard(EVENT_OBJECT_DESTROY, button));

    // A frame does not describe itself: the window system does.
    AccessibleDescription frame;
    // For the frame, describeWindow returns false, so the frame gets no description from here.
    EXPECT_FALSE(user::describeWindow(m_frame, frame));
}

}  // namespace
