// The scripted driver: its language, its errors and its report of the end.
#include "tools/script/script.h"

#include <gtest/gtest.h>

#include "tests/support/gallery_run.h"

namespace {

using testing_support::runGallery;

TEST(ScriptLanguage, BadLinesAreReportedWithTheirNumberBeforeAnythingRuns) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"dump\nclick 1\n", "2: 'click' takes two whole numbers X Y\n"},
        {"# comment\n\nfly 1 2\n", "3: unknown command 'fly'\n"},
        {"key Ctrl+Banana\n", "1: unknown key 'Banana'\n"},
        {"key\n", "1: 'key' needs at least one key\n"},
        {"wait -5\n", "1: 'wait' takes milliseconds from 0 to one day\n"},
        {"click 99999999999 0\n", "1: coordinates out of range\n"},
        {"click 1.5 2\n", "1: 'click' takes two whole numbers X Y\n"},
        {"move 2000000 0\n", "1: coordinates out of range\n"},
        {"print screen\n", "1: 'print' knows only 'print clipboard'\n"},
        {"shot\n", "1: 'shot' needs a file name\n"},
        {"dump now\n", "1: 'dump' takes no arguments\n"},
    };
    for (const auto& c : cases) {
        auto run = runGallery(c.script);
        EXPECT_EQ(run.status, 2) << c.script;
        EXPECT_EQ(run.err, c.error) << c.script;
        EXPECT_EQ(run.out, "") << "nothing runs when a line is bad: " << c.script;
    }
}

// This test calls the parser directly, with no gallery run. The one key line becomes one command
// holding six chords in order. Shift turns b into the text "B", Ctrl+C keeps its modifier but
// types nothing, Alt+F4 and 7 are checked by key code, and Space types a blank.
TEST(ScriptLanguage, ChordsCarryModifiersAndTheTextTheyType) {
    std::optional<script::ParseError> error;
    auto commands = script::parse("key a Shift+b Ctrl+C Alt+F4 Space 7\n", error);
    ASSERT_FALSE(error);
    ASSERT_EQ(commands.size(), 1u);
    const auto& chords = commands[0].chords;
    ASSERT_EQ(chords.size(), 6u);
    EXPECT_EQ(chords[0].text, "a");
    EXPECT_EQ(chords[1].text, "B");
    EXPECT_EQ(chords[2].text, "") << "Ctrl+letter types nothing";
    EXPECT_EQ(chords[2].modifiers, static_cast<unsigned>(display::ModCtrl));
    EXPECT_EQ(chords[3].vk, 0x73u);
    EXPECT_EQ(chords[4].text, " ");
    EXPECT_EQ(chords[5].vk, static_cast<unsigned>('7'));
}

TEST(ScriptLanguage, EscapesAndQuotingRoundTrip) {
    EXPECT_EQ(script::unescape("a\\nb\\r\\t\\\\c\\x"), "a\nb\r\t\\c\\x");
    EXPECT_EQ(script::quote("say \"hi\"\r\n\t\\"), "\"say \\\"hi\\\"\\r\\n\\t\\\\\"");
}

// An empty script ends with the program still running. close ends the program, so the report is
// its exit code, and the dump after it is never reached.
TEST(ScriptRun, ReportsRunningAtTheEndOrTheExitCodeWhenTheProgramEnds) {
    EXPECT_EQ(runGallery("").out, "running\n");
    auto closed = runGallery("close\ndump\n");
    EXPECT_EQ(closed.out, "exit 0\n") << "nothing after the end runs";
    EXPECT_EQ(closed.status, 0);
}

TEST(ScriptRun, ClipboardTakesAndGivesUtf8) {
    auto run = runGallery("clipboard B\xC3\xA4ren \xE2\x82\xAC\\tx\nprint clipboard\n");
    EXPECT_EQ(run.out, "clipboard \"Bären €\\tx\"\nrunning\n");
}

TEST(ScriptRun, ShotFailsCleanlyOnAnUnwritablePath) {
    auto run = runGallery("shot /nonexistent/dir/x.png\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("1: cannot open /nonexistent/dir/x.png for writing"), std::string::npos)
        << run.err;
}

}  // namespace
