// Input that arrives together, before the program paints again, as an X
// server delivers it to a program that was busy for a moment: the window
// must end up showing what it shows when every event is handled and painted
// in turn, and the program must reach the same state.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/gallery_shot.h"

namespace {

using testing_support::dumpLine;
using testing_support::GalleryShot;
using testing_support::rectOf;
using testing_support::runGalleryShot;

const std::vector<std::string> kToday = {"--today", "2026-12-15"};

std::vector<std::string> inBursts() {
    auto args = kToday;
    args.push_back("--burst");
    return args;
}

// Pixels of the rectangle that are not the window's light grey.
int ink(const GalleryShot& shot, const RECT& r) {
    const int all = (r.right - r.left) * (r.bottom - r.top);
    return all - shot.count(r, RGB(192, 192, 192));
}

std::pair<std::string, std::string> splitFirstLine(const std::string& out) {
    const size_t end = std::min(out.find('\n'), out.size());
    return {out.substr(0, end), out.substr(end)};
}

// Pop-ups that close and open within one burst leave the areas they covered
// to the windows beneath; nothing of those may stay blank.
TEST(Burst, PopUpsClosedAndOpenedTogetherLeaveNothingUndrawn) {
    struct Case {
        const char* what;
        const char* script;
    };
    const Case cases[] = {
        {"drop-down list closed by Escape, calendar opened, button clicked",
         "click 370 20\nkey Escape\nclick 370 220\nclick #303\nwait 10\n"},
        {"drop-down list opened and closed on its arrow, calendar opened and closed by Escape",
         "click 370 20\nclick 370 20\nclick 370 220\nkey Escape\nwait 10\n"},
        {"calendar opened and closed, drop-down list opened and closed",
         "click 370 220\nkey Escape\nclick 370 20\nkey Escape\nwait 10\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const GalleryShot together = runGalleryShot(std::string(c.script) + "check paint\ndump", inBursts());
        const GalleryShot inTurn = runGalleryShot(std::string(c.script) + "check paint\ndump", kToday);
        ASSERT_EQ(together.run.status, 0) << together.run.err;
        ASSERT_FALSE(together.image.pixels.empty());
        const auto [check, state] = splitFirstLine(together.run.out);
        EXPECT_EQ(check, "paint ok") << "drawn as a full repaint draws it";
        EXPECT_EQ(state, splitFirstLine(inTurn.run.out).second) << "the same state either way";
        EXPECT_TRUE(together.image.pixels == inTurn.image.pixels) << "the same pixels either way";
        for (int control : {22, 23, 24})
            EXPECT_GT(ink(together, rectOf(dumpLine(together.run.out, control))), 0)
                << "control " << control << " is drawn";
    }
}

// The burst keeps what the script means: separate clicks stay single clicks
// (their time stamps lie apart though the clock only moves at the next
// wait), and timers run at the waits.
TEST(Burst, TheProgramEndsInTheSameStateAsWithOneEventAtATime) {
    const char* const scripts[] = {
        // Two clicks on one word of the large field place the caret twice;
        // a double click would select the word and the typing replace it.
        "click 180 15\nclick 180 15\ntype X\ndump\n",
        // Held on the up-down arrow past the repeat delay, the number counts.
        "press 252 274\nwait 1000\nrelease 252 274\ndump\n",
        // The clipboard command waits for the input before it, or the copy
        // would overwrite it.
        "click 180 15\nkey Ctrl+A Ctrl+C\nclipboard neu\nprint clipboard\nkey Ctrl+V\ndump\n",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        const auto together = testing_support::runGallery(script, inBursts());
        const auto inTurn = testing_support::runGallery(script, kToday);
        ASSERT_EQ(together.status, 0) << together.err;
        EXPECT_EQ(together.out, inTurn.out);
    }
}

}  // namespace
