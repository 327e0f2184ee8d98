// gallery-script addressing controls by their ID: "click #301" acts where
// "click X Y" at the control's centre acts, "focus #310" gives a control the
// keys, and IDs that name no single control stop the script.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/gallery_run.h"

namespace {

using testing_support::dumpLine;
using testing_support::field;
using testing_support::point;
using testing_support::rectOf;
using testing_support::runGallery;

// Dump line numbers of the controls used here.
constexpr int kSugarLine = 5;    // "Zucker", ID 102
constexpr int kSourceLine = 12;  // field 301
constexpr int kListLine = 22;    // list box 310

std::string centreOf(int dumpLineNumber) {
    const RECT r = rectOf(dumpLine(runGallery("dump\n").out, dumpLineNumber));
    return point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

TEST(ScriptIds, EveryMouseCommandActsAtTheCentreOfTheControl) {
    const std::string source = centreOf(kSourceLine), sugar = centreOf(kSugarLine);
    // Each script once with the ID and once with the centre's coordinates;
    // the two runs must print the same.
    struct Case {
        const char* script;  // %301 and %102 stand for the two ways of naming
    };
    const Case cases[] = {
        {"click %102\ndump\n"},
        {"dblclick %301\nkey Ctrl+C\nprint clipboard\n"},
        {"rclick %301\nkey m\nkey Ctrl+C\nprint clipboard\n"},
        {"press %102\nmove 5 5\nmove %102\nrelease %102\ndump\n"},
        {"press %102\nrelease 5 5\ndump\n"},
    };
    auto spelled = [](std::string script, const std::string& field301, const std::string& field102) {
        for (auto [mark, with] : {std::pair{"%301", field301}, std::pair{"%102", field102}})
            for (size_t at; (at = script.find(mark)) != std::string::npos;) script.replace(at, 4, with);
        return script;
    };
    for (const Case& c : cases) {
        const auto byId = runGallery(spelled(c.script, "#301", "#102"));
        const auto byPoint = runGallery(spelled(c.script, source, sugar));
        EXPECT_EQ(byId.status, 0) << c.script << byId.err;
        EXPECT_EQ(byId.out, byPoint.out) << c.script;
    }
}

TEST(ScriptIds, ClicksAndDragsByIdDoWhatAPersonSees) {
    EXPECT_EQ(field(dumpLine(runGallery("click #102\ndump\n").out, kSugarLine), "check="), "1");
    EXPECT_EQ(field(dumpLine(runGallery("press #102\nrelease 5 5\ndump\n").out, kSugarLine), "check="), "0")
        << "a press let go outside is no click";
    EXPECT_EQ(runGallery("rclick #301\nkey m\nkey Ctrl+C\nprint clipboard\n").out,
              "clipboard \"Auch Copy und Paste!\"\nrunning\n")
        << "the context menu of field 301 selected all of it";
}

TEST(ScriptIds, FocusSendsTheFollowingKeysToTheControl) {
    // Space selects the list's caret item, as after reaching the list with
    // the dialog keyboard.
    const auto list = runGallery("focus #310\nkey Space\ndump\n");
    const auto tabbed = runGallery(
        "key Shift+Tab Shift+Tab Shift+Tab Shift+Tab Shift+Tab Shift+Tab Shift+Tab\n"
        "key Space\ndump\n");
    EXPECT_NE(dumpLine(list.out, kListLine).find(" focus"), std::string::npos) << list.out;
    EXPECT_NE(field(dumpLine(list.out, kListLine), "sel="), "");
    EXPECT_EQ(list.out, tabbed.out);

    const auto typed = runGallery("focus #301\nkey Ctrl+A\ntype Hallo\ndump\n");
    EXPECT_EQ(testing_support::text(dumpLine(typed.out, kSourceLine)), "Hallo");
}

TEST(ScriptIds, InBurstsAnIdIsLookedUpAfterTheInputBeforeIt) {
    const char* script = "focus #301\ntype ab\nfocus #304\ntype 7\ndump\n";
    const auto burst = runGallery(script, {"--burst"});
    EXPECT_EQ(testing_support::text(dumpLine(burst.out, kSourceLine)), "abAuch Copy und Paste!");
    EXPECT_EQ(burst.out, runGallery(script).out);
}

TEST(ScriptIds, IdsThatNameNoSingleControlAreErrors) {
    struct Case {
        const char* script;
        const char* error;
        const char* out;  // what ran before the error
    };
    const Case cases[] = {
        // Known from the script alone: nothing runs.
        {"dump\nclick #abc\n", "2: '#abc' is no control ID: # and a whole number from 0 to 65535\n", ""},
        {"click #70000\n", "1: '#70000' is no control ID: # and a whole number from 0 to 65535\n", ""},
        {"press #-1\n", "1: '#-1' is no control ID: # and a whole number from 0 to 65535\n", ""},
        {"click #65535\n", "1: '#65535' is the ID every label without one shares; give X Y instead\n", ""},
        {"focus 10 10\n", "1: 'focus' takes a control ID as #ID\n", ""},
        {"focus\n", "1: 'focus' takes a control ID as #ID\n", ""},
        {"resize #301\n", "1: 'resize' takes two whole numbers X Y\n", ""},
        // Known only when the window is there: the script stops at the line.
        {"print clipboard\nclick #999\nprint clipboard\n", "2: no control has the ID 999\n",
         "clipboard (empty)\nrunning\n"},
        {"focus #0\nkey Tab\n", "1: no control has the ID 0\n", "running\n"},
        {"press #102\nrelease #9\n", "2: no control has the ID 9\n", "running\n"},
    };
    for (const Case& c : cases) {
        const auto run = runGallery(c.script);
        EXPECT_EQ(run.status, 2) << c.script;
        EXPECT_EQ(run.err, c.error) << c.script;
        EXPECT_EQ(run.out, c.out) << c.script;
    }
}

}  // namespace
