// Which entry the drop-down combo box shows and keeps: paging through the
// closed field and typing an initial, the entry the list shows when it
// opens, an entry inserted at the chosen one's place, and no highlight while
// disabled.
#include <algorithm>
#include <string>

#include "platform/gdi/gdi.h"
#include "tests/support/combo_geometry.h"
#include "tests/support/gallery_run.h"
#include "tests/support/headless_fixture.h"

namespace {

using testing_support::ComboGeometry;
using testing_support::dumpLine;
using testing_support::field;
using testing_support::galleryCombo;
using testing_support::runGallery;

// The gallery's combo box; its four names sort as Alice, Änne, Bert,
// Caesar.
constexpr int kCombo = testing_support::kGalleryCombo;
constexpr int kEntries = 4;

int chosenAfter(const std::string& script) {
    return std::stoi(field(dumpLine(runGallery(script + "dump\n").out, kCombo), "cursel="));
}

TEST(ComboBoxSelection, PagingTheClosedFieldKeepsOneEntryOfTheLastPageInView) {
    const ComboGeometry g = galleryCombo();
    ASSERT_GE(g.rows, 2) << "a page of one row would not show the overlap";
    const int page = g.rows - 1;
    const std::string focus = "click " + g.fieldPoint() + "\nkey Escape\n";
    EXPECT_EQ(chosenAfter(focus + "key PageDown\n"), std::min(page, kEntries - 1));
    EXPECT_EQ(chosenAfter(focus + "key End PageUp\n"), std::max(0, kEntries - 1 - page));
}

TEST(ComboBoxSelection, TheListOpensWithTheChosenEntryInView) {
    const ComboGeometry g = galleryCombo();
    ASSERT_LT(g.rows, kEntries) << "the list must scroll for this to show";
    // "Caesar", the last, is chosen; the open list ends with it, so its first
    // row shows the entry a list height above it.
    const int firstShown = kEntries - g.rows;
    EXPECT_EQ(chosenAfter("click " + g.fieldPoint() + "\nkey Escape End F4\nclick " + g.rowPoint(0) + "\n"),
              firstShown);
}

TEST(ComboBoxSelection, AnInitialFindsItsEntryWhateverItsCase) {
    const ComboGeometry g = galleryCombo();
    const std::string focus = "click " + g.fieldPoint() + "\nkey Escape\n";
    for (const char* initial : {"ä", "Ä"})
        EXPECT_EQ(chosenAfter(focus + "type " + initial + "\n"), 1) << initial;
    EXPECT_EQ(chosenAfter(focus + "type C\n"), 3);
}

class ComboBoxSelectionTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        m_frame = createFrame(300, 200);
        m_combo = CreateWindowExA(0, "COMBOBOX", nullptr,
                                  WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | CBS_DROPDOWNLIST, 20, 20,
                                  100, 80, m_frame, nullptr, nullptr, nullptr);
        for (const char* name : {"Alice", "Bert", "Caesar"})
            SendMessageA(m_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        pump();
    }

    std::string chosenText() {
        const LRESULT chosen = SendMessageA(m_combo, CB_GETCURSEL, 0, 0);
        char text[32] = {};
        SendMessageA(m_combo, CB_GETLBTEXT, static_cast<WPARAM>(chosen), reinterpret_cast<LPARAM>(text));
        return text;
    }

    HWND m_frame = nullptr;
    HWND m_combo = nullptr;
};

TEST_F(ComboBoxSelectionTest, AnEntryInsertedAtOrBeforeTheChosenOneLeavesTheChoiceOnItsEntry) {
    SendMessageA(m_combo, CB_SETCURSEL, 1, 0);
    for (int at : {1, 0, 4}) {
        SendMessageA(m_combo, CB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>("Neu"));
        EXPECT_EQ(chosenText(), "Bert") << "inserted at " << at;
    }
    EXPECT_EQ(SendMessageA(m_combo, CB_GETCURSEL, 0, 0), 3);
}

TEST_F(ComboBoxSelectionTest, ADisabledComboBoxShowsNoHighlightEvenWithTheFocus) {
    SendMessageA(m_combo, CB_SETCURSEL, 0, 0);
    EnableWindow(m_combo, FALSE);
    SetFocus(m_combo);
    pump();
    const COLORREF highlight = gdi::systemColor(COLOR_HIGHLIGHT);
    int highlighted = 0;
    for (int y = 20; y < 40; ++y)
        for (int x = 20; x < 120; ++x)
            highlighted += gdi::fromPixel(m_display.framebuffer().at(x, y)) == highlight;
    EXPECT_EQ(highlighted, 0);
}

}  // namespace
