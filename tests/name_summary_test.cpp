// The right "Zeige Auswahl" as a person uses it: choose a name in the combo
// box, select names in the list box (scrolling it to reach the last one),
// press the button, read the label below the list.
#include <gtest/gtest.h>

#include <string>

#include "platform/winapi.h"
#include "tests/support/gallery_run.h"

namespace {

using testing_support::dumpLine;
using testing_support::field;
using testing_support::point;
using testing_support::rectOf;
using testing_support::runGallery;
using testing_support::text;

// Where the list box's rows and its scroll bar's arrows are, from the list
// box the program shows and its row height (the closed combo box is one row
// plus 6 pixels high).
struct ListGeometry {
    RECT list{};
    int row = 0;

    std::string rowClick(int visibleRow) const {
        return "click " + point(list.left + 20, list.top + 1 + visibleRow * row + row / 2) + "\n";
    }
    std::string scrollDown() const { return "click " + point(list.right - 9, list.bottom - 5) + "\n"; }
    std::string scrollUp() const { return "click " + point(list.right - 9, list.top + 5) + "\n"; }
};

ListGeometry galleryList() {
    const auto run = runGallery("dump\n");
    ListGeometry g;
    g.list = rectOf(dumpLine(run.out, 22));
    const RECT combo = rectOf(dumpLine(run.out, 21));
    g.row = combo.bottom - combo.top - 6;
    return g;
}

TEST(NameSummary, ShowsTheComboNameThenTheSelectedListNamesInListOrder) {
    const ListGeometry g = galleryList();
    ASSERT_EQ((g.list.bottom - g.list.top - 2) / g.row, 4) << "four rows show; Paul needs scrolling";
    const std::string show = "click #311\n";
    const std::string allFive =
        g.rowClick(0) + g.rowClick(1) + g.rowClick(2) + g.rowClick(3) + g.scrollDown() + g.rowClick(3);
    struct Case {
        const char* what;
        std::string script;
        const char* shown;
    };
    const Case cases[] = {
        {"right after start", show, "Alice"},
        {"Caesar, then Paul and Berta",
         "click 330 20\nkey End Enter\n" + g.scrollDown() + g.rowClick(3) + g.scrollUp() + g.rowClick(0) +
             show,
         "Caesar Berta Paul"},
        {"all five", allFive + show, "Alice Berta Egon Heinz Herta Paul"},
        {"all five, then none again",
         allFive + "key Home Space Down Space Down Space Down Space Down Space\n" + show, "Alice"},
    };
    for (const Case& c : cases) {
        const auto run = runGallery(c.script + "dump\n");
        EXPECT_EQ(text(dumpLine(run.out, 23)), c.shown) << c.what;
    }
}

}  // namespace
