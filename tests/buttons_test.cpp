// Buttons, check boxes, radio buttons and the group box: first as a person
// uses them in the real program (clicks and keys through gallery-script, then
// what the window shows), then single controls under a parent that counts
// their notifications, for what the program cannot show from outside.
#include <cctype>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/gallery_run.h"
#include "tests/support/gallery_shot.h"
#include "tests/support/headless_fixture.h"

namespace {

using testing_support::dumpLine;
using testing_support::field;
using testing_support::runGallery;
using testing_support::runGalleryShot;

// A fixed date makes the date-dependent controls show the same thing on every run, so dumps and
// pixels can be compared exactly.
const std::vector<std::string> kArgs = {"--today", "2024-05-17"};

// Points inside the controls, in frame client coordinates, and the numbers
// of the controls in the dump.
constexpr const char* kClickSalz = "click 60 150\n";
constexpr const char* kClickZucker = "click 60 180\n";
constexpr const char* kClickAmeisen = "click 60 235\n";
constexpr const char* kClickBaeren = "click 60 260\n";
constexpr const char* kClickZebras = "click 60 285\n";
constexpr const char* kClickShowChoice = "click #300\n";
// Control numbers are their positions in the dump. kClose, the last control, has the focus at
// start: the CloseButton test ends the program with Enter before any key moves the focus.
constexpr int kSalz = 4, kZucker = 5, kAmeisen = 6, kBaeren = 7, kZebras = 8, kChoiceLabel = 10,
              kShowChoice = 11, kSourceEdit = 12, kClose = 29;

// Every dump of a run's output, in order: its frame line and one line per
// control, without what the run printed after it.
std::vector<std::string> dumps(const std::string& out) {
    // One string per dump. A line starting "frame " opens a new one, and lines starting with a
    // digit are appended to the latest one. Other lines, such as "exit 0", and anything before the
    // first frame line are dropped. For example "frame …\n4 …\nexit 0\n" gives one dump of two
    // lines.
    std::vector<std::string> all;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("frame ", 0) == 0) all.emplace_back();
        const bool control = !line.empty() && std::isdigit(static_cast<unsigned char>(line[0]));
        if (!all.empty() && (control || line.rfind("frame ", 0) == 0)) all.back() += line + "\n";
    }
    return all;
}

// The search starts after the last quote, so a caption containing the flag's word cannot match. It
// needs a space before the flag and a space or the end of the line after it, so a flag is never
// found as the prefix of a longer word.
bool hasFlag(const std::string& line, const std::string& flag) {
    const size_t afterText = line.rfind('"');
    const size_t at = line.find(" " + flag, afterText == std::string::npos ? 0 : afterText);
    return at != std::string::npos &&
           (at + flag.size() + 1 == line.size() || line[at + flag.size() + 1] == ' ');
}

// The number of the control that has the focus, or 0.
int focused(const std::string& dump) {
    // Controls are numbered 1 to 29, and the first one carrying the flag is returned.
    for (int n = 1; n <= 29; ++n)
        if (hasFlag(dumpLine(dump, n), "focus")) return n;
    return 0;
}

// The check value is "0" for clear, "1" for checked and "2" for indeterminate.
std::string checkOf(const std::string& dump, int n) {
    return field(dumpLine(dump, n), "check=");
}

std::string choiceText(const std::string& dump) {
    return testing_support::text(dumpLine(dump, kChoiceLabel));
}

// --- The program, as a person uses it ---

TEST(ChoiceSummary, SumsUpBothBoxesAndTheChosenAnimal) {
    // The summary reads "Auswahl:", a space, the salt word or nothing, a space, the sugar word or
    // nothing, a space, the animal. As started this gives "Auswahl:" plus three spaces plus
    // "Bären". Two clicks leave salt indeterminate, which counts as not chosen, so that case has
    // two spaces before "Zucker".
    struct Case {
        const char* what;
        std::string actions;
        const char* summary;
    };
    const Case cases[] = {
        {"as started", "", "Auswahl:   Bären"},
        {"both checked, ants", std::string(kClickSalz) + kClickZucker + kClickAmeisen,
         "Auswahl: Salz Zucker Ameisen"},
        {"salt indeterminate, sugar, zebras",
         std::string(kClickSalz) + kClickSalz + kClickZucker + kClickZebras, "Auswahl:  Zucker Zebras"},
    };
    for (const Case& c : cases) {
        // The choice button is pressed twice with a dump after each press, so the second dump
        // shows whether a repeated press changes the label.
        const auto run =
            runGallery(c.actions + kClickShowChoice + "dump\n" + kClickShowChoice + "dump\n", kArgs);
        const auto all = dumps(run.out);
        // Exactly two dumps are expected. Otherwise the run failed, and its stderr is shown.
        ASSERT_EQ(all.size(), 2u) << c.what << "\n" << run.err;
        EXPECT_EQ(choiceText(all[0]), c.summary) << c.what;
        EXPECT_EQ(choiceText(all[1]), c.summary) << c.what << ": a second press changes nothing";
    }
}

TEST(ChoiceSummary, ChangesOnlyWhenAskedFor) {
    // The label is shown first, and only then is salt checked. The first dump must still show the
    // starting summary, and only the second press takes the new check.
    const auto run = runGallery(
        std::string(kClickShowChoice) + kClickSalz + "dump\n" + kClickShowChoice + "dump\n", kArgs);
    const auto all = dumps(run.out);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(checkOf(all[0], kSalz), "1");
    EXPECT_EQ(choiceText(all[0]), "Auswahl:   Bären");
    EXPECT_EQ(choiceText(all[1]), "Auswahl: Salz  Bären");
}

TEST(TriStateBox, StepsThroughItsStatesByMouseAndBySpace) {
    // Three steps go from clear through 1, 2 and back to 0.
    const std::string byMouse =
        std::string(kClickSalz) + "dump\n" + kClickSalz + "dump\n" + kClickSalz + "dump\n";
    // Tab from "Schließen" wraps to "Salz".
    const std::string bySpace = "key Tab\nkey Space\ndump\nkey Space\ndump\nkey Space\ndump\n";
    for (const std::string& script : {byMouse, bySpace}) {
        const auto all = dumps(runGallery(script, kArgs).out);
        ASSERT_EQ(all.size(), 3u) << script;
        EXPECT_EQ(checkOf(all[0], kSalz), "1") << script;
        EXPECT_EQ(checkOf(all[1], kSalz), "2") << script;
        EXPECT_EQ(checkOf(all[2], kSalz), "0") << script;
        // Both ways end with the focus on "Salz". The clicks also give it the focus, which the
        // keyboard script reaches by Tab.
        EXPECT_EQ(focused(all[2]), kSalz) << script;
    }
}

// The clicks leave "Zucker" focused, so the final Space toggles it back to checked and leaves
// "Salz" as it was.
TEST(AutoCheckBox, TogglesItselfByMouseAndBySpace) {
    const auto all = dumps(
        runGallery(std::string(kClickZucker) + "dump\n" + kClickZucker + "dump\nkey Space\ndump\n", kArgs)
            .out);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(checkOf(all[0], kZucker), "1");
    EXPECT_EQ(checkOf(all[1], kZucker), "0");
    EXPECT_EQ(checkOf(all[2], kZucker), "1");
    EXPECT_EQ(checkOf(all[2], kSalz), "0");
}

// The third click lands on the radio button that is already chosen and must leave it chosen and
// the others clear.
TEST(RadioButtons, AClickChoosesOneAndClearsTheOthers) {
    const auto all = dumps(
        runGallery(std::string(kClickAmeisen) + "dump\n" + kClickZebras + "dump\n" + kClickZebras + "dump\n",
                   kArgs)
            .out);
    ASSERT_EQ(all.size(), 3u);
    const char* expected[][3] = {{"1", "0", "0"}, {"0", "0", "1"}, {"0", "0", "1"}};
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(checkOf(all[i], kAmeisen), expected[i][0]) << i;
        EXPECT_EQ(checkOf(all[i], kBaeren), expected[i][1]) << i;
        EXPECT_EQ(checkOf(all[i], kZebras), expected[i][2]) << i;
    }
}

// Clicking "Bären" both focuses and chooses it. Down goes to Zebras. Up Up goes back through Bären
// to Ameisen. Down Down Down goes through Bären and Zebras to "Zeige Auswahl". One more Down
// reaches the large field, where "x" is typed.
TEST(RadioButtons, ArrowKeysMoveTheFocusAndTheChoice) {
    const auto all = dumps(
        runGallery(std::string(kClickBaeren) +
                       "key Down\ndump\nkey Up Up\ndump\nkey Down Down Down\ndump\nkey Down\ntype x\ndump\n",
                   kArgs)
            .out);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(focused(all[0]), kZebras);
    EXPECT_EQ(checkOf(all[0], kZebras), "1");
    EXPECT_EQ(checkOf(all[0], kBaeren), "0");
    EXPECT_EQ(focused(all[1]), kAmeisen);
    EXPECT_EQ(checkOf(all[1], kAmeisen), "1");
    EXPECT_EQ(checkOf(all[1], kZebras), "0");
    // No later control starts a group of its own, so Down from "Zebras"
    // passes the labels and lands on "Zeige Auswahl": the focus moves there,
    // but only a radio button is chosen by the arrival.
    EXPECT_EQ(focused(all[2]), kShowChoice);
    EXPECT_EQ(checkOf(all[2], kZebras), "1");
    // The label is still "---", so arriving on the push button by arrow did not press it.
    EXPECT_EQ(choiceText(all[2]), "---");
    // On to the large field, whose text the arrival selects whole, so typing
    // replaces it.
    EXPECT_EQ(focused(all[3]), kSourceEdit);
    EXPECT_EQ(testing_support::text(dumpLine(all[3], kSourceEdit)), "x");
}

// The starting focus is "Schließen" (29), so the first Tab wraps to 4. After all 19 Tabs the focus
// is back on 29, and each dump records one step.
TEST(TabOrder, WalksTheTabStopsInCreationOrderBothWays) {
    // Enabled controls with WS_TABSTOP, in creation order; "Knopf" is
    // disabled and the edit fields, the up-down control, the group box and
    // four of the labels carry no tab stop.
    const std::vector<int> forward = {4, 5, 6, 7, 8, 11, 14, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
    std::string tabs, backTabs;
    for (size_t i = 0; i < forward.size(); ++i) {
        tabs += "key Tab\ndump\n";
        backTabs += "key Shift+Tab\ndump\n";
    }
    // Backwards from "Schließen" the walk starts at the stop before it.
    std::vector<int> backward(forward.rbegin() + 1, forward.rend());
    backward.push_back(kClose);
    const auto ahead = dumps(runGallery(tabs, kArgs).out);
    const auto back = dumps(runGallery(backTabs, kArgs).out);
    // One dump per key press is expected. A missing dump means the run ended early.
    ASSERT_EQ(ahead.size(), forward.size());
    ASSERT_EQ(back.size(), backward.size());
    for (size_t i = 0; i < forward.size(); ++i) {
        EXPECT_EQ(focused(ahead[i]), forward[i]) << "Tab number " << i + 1;
        EXPECT_EQ(focused(back[i]), backward[i]) << "Shift+Tab number " << i + 1;
    }
}

TEST(CloseButton, EnterSpaceAndClickEndTheProgram) {
    // The close button has the focus at start and lies under the point (450, 20), so each of the
    // three inputs presses it.
    for (const char* script : {"key Enter\n", "key Space\n", "click 450 20\n"}) {
        const auto run = runGallery(script, kArgs);
        // The program prints "exit 0" when it ends, and the run must also end with status 0.
        EXPECT_NE(run.out.find("exit 0"), std::string::npos) << script << run.out;
        EXPECT_EQ(run.status, 0) << script;
    }
}

TEST(Keyboard, EnterAndSpacePressTheFocusedPushButton) {
    // Six tabs from "Schließen" reach "Zeige Auswahl".
    for (const char* press : {"Enter", "Space"}) {
        const auto run =
            runGallery(std::string("key Tab Tab Tab Tab Tab Tab\nkey ") + press + "\ndump\n", kArgs);
        // The run prints one dump, so the whole output can stand in for it.
        EXPECT_EQ(focused(run.out), kShowChoice) << press;
        EXPECT_EQ(choiceText(run.out), "Auswahl:   Bären") << press;
    }
}

// Enter presses only a focused push button; the window has no default
// button to fall back on.
TEST(Keyboard, EnterElsewherePressesNothing) {
    // Each script moves the focus off the close button onto a control that is not a push button.
    const char* focusings[] = {
        "key Tab\n",                  // "Salz"
        "click 60 180\n",             // "Zucker", now checked
        "click 60 235\n",             // "Ameisen", now chosen
        "key Shift+Tab Shift+Tab\n",  // the days label
    };
    for (const char* focusing : focusings) {
        const auto all = dumps(runGallery(std::string(focusing) + "dump\nkey Enter\ndump\n", kArgs).out);
        ASSERT_EQ(all.size(), 2u) << focusing;
        // The whole dump is unchanged, so Enter altered no check, text or focus.
        EXPECT_EQ(all[1], all[0]) << focusing;
        // If the focus were still on the close button, Enter would press it. This guards against a
        // focusing step that did nothing.
        EXPECT_NE(focused(all[0]), kClose) << focusing;
    }
}

TEST(BadInput, ClicksBesideTheButtonsChangeNothing) {
    // None of these points is an enabled button's left click. The disabled button gets a single
    // and a double click, and "Salz" gets a right click.
    const char* clicks[] = {
        "click 135 210\n",  // the group box, beside the radio buttons
        "click 45 297\n",   // the group box's bottom edge
        "click 90 30\n",    // the wrapping label
        "click 90 340\n",   // the choice label
        "click 90 120\n",   // "Knopf", disabled
        "dblclick 90 120\n",
        "rclick 60 150\n",  // "Salz", with the right button
    };
    // This baseline dump is taken with no input at all.
    const auto start = dumps(runGallery("dump\n", kArgs).out);
    ASSERT_EQ(start.size(), 1u);
    for (const char* click : clicks) {
        const auto after = dumps(runGallery(std::string(click) + "dump\n", kArgs).out);
        ASSERT_EQ(after.size(), 1u) << click;
        // Every control line and the frame line must equal the baseline.
        EXPECT_EQ(after[0], start[0]) << click;
    }
}

// Only the "Salz" box's check value is read. A double click counts as two presses and leaves it at
// 2, and one more click wraps it to 0.
TEST(BadInput, OnlyAPressReleasedInsideClicks) {
    struct Case {
        const char* what;
        const char* script;
        const char* check;
    };
    const Case cases[] = {
        {"released outside", "press 60 150\nmove 200 150\nrelease 200 150\n", "0"},
        {"pressed outside, released inside", "press 20 150\nmove 60 150\nrelease 60 150\n", "0"},
        {"out and back in", "press 60 150\nmove 200 150\nmove 70 155\nrelease 70 155\n", "1"},
        {"released on the next box", "press 60 150\nmove 60 180\nrelease 60 180\n", "0"},
        {"double click is two presses", "dblclick 60 150\n", "2"},
        {"double click then a click", "dblclick 60 150\nclick 60 150\n", "0"},
    };
    for (const Case& c : cases) {
        const auto run = runGallery(std::string(c.script) + "dump\n", kArgs);
        EXPECT_EQ(checkOf(run.out, kSalz), c.check) << c.what;
        // "Zucker" stays clear even when the release lands on it, because the press began
        // elsewhere.
        EXPECT_EQ(checkOf(run.out, kZucker), "0") << c.what;
    }
}

// --- What the window shows ---

constexpr COLORREF kFace = RGB(192, 192, 192), kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0),
                   kShadow = RGB(128, 128, 128);
// The dotted focus rectangle inverts the face colour.
constexpr COLORREF kFocusDot = RGB(63, 63, 63);

// The press at (90, 380) holds "Zeige Auswahl", and (40, 370) is its top-left corner.
TEST(ButtonLook, ThePushedLookFollowsThePointerWhileHeld) {
    // The top-left corner of "Zeige Auswahl": white when raised, black
    // (and grey inside it) when pushed.
    const auto held = runGalleryShot("press 90 380", kArgs);
    const auto movedOut = runGalleryShot("press 90 380\nmove 200 380", kArgs);
    const auto backIn = runGalleryShot("press 90 380\nmove 200 380\nmove 95 382", kArgs);
    // The expected shot width of 538 shows that a picture was taken at all. If not, the run's
    // stderr is printed before any pixel is read.
    for (const auto* shot : {&held, &movedOut, &backIn}) ASSERT_EQ(shot->image.width, 538) << shot->run.err;
    EXPECT_EQ(held.at(40, 370), kBlack);
    EXPECT_EQ(held.at(41, 371), kShadow);
    EXPECT_EQ(movedOut.at(40, 370), kWhite);
    EXPECT_EQ(backIn.at(40, 370), kBlack);
    // The press was moved off and never released, so nothing was clicked and the label still reads
    // "---".
    EXPECT_EQ(testing_support::text(
                  dumpLine(runGallery("press 90 380\nmove 200 380\ndump\n", kArgs).out, kChoiceLabel)),
              "---");
}

TEST(ButtonLook, TheCheckBoxShowsItsThreeStates) {
    // Inside the two-pixel bevel of the 13-pixel box, which is centred in
    // the 20-pixel height of "Salz".
    const RECT inside{42, 145, 51, 154};
    // The area is 9 by 9 pixels, which makes 81, all white for the unchecked box.
    const auto unchecked = runGalleryShot("", kArgs);
    const auto checked = runGalleryShot(kClickSalz, kArgs);
    const auto indeterminate = runGalleryShot(std::string(kClickSalz) + kClickSalz, kArgs);
    ASSERT_EQ(indeterminate.image.width, 538) << indeterminate.run.err;
    EXPECT_EQ(unchecked.count(inside, kWhite), 81);
    EXPECT_GT(checked.count(inside, kBlack), 15);
    EXPECT_EQ(checked.count(inside, kShadow), 0);
    // Indeterminate: a grey mark on a dithered field, no black.
    EXPECT_EQ(indeterminate.count(inside, kBlack), 0);
    EXPECT_GT(indeterminate.count(inside, kShadow), 15);
    EXPECT_GT(indeterminate.count(inside, kFace), 15);
}

TEST(ButtonLook, ADisabledCaptionIsGreyAndEmbossed) {
    const auto shot = runGalleryShot("", kArgs);
    ASSERT_EQ(shot.image.width, 538) << shot.run.err;
    // The embossed look of a disabled caption uses a white copy behind a grey one, so it has no
    // black. The enabled caption below is drawn in black.
    const RECT face{43, 113, 137, 127};  // "Knopf" inside its bevel
    EXPECT_EQ(shot.count(face, kBlack), 0);
    EXPECT_GT(shot.count(face, kShadow), 20);
    EXPECT_GT(shot.count(face, kWhite), 20);
    const RECT caption{43, 143, 137, 157};  // "Salz", enabled
    EXPECT_GT(shot.count(caption, kBlack), 20);
}

TEST(ButtonLook, TheFocusRectangleFollowsTheFocus) {
    // The rectangles are those of the close button, of "Salz" and of "Bären".
    const RECT closeButton{400, 10, 500, 30}, salz{40, 140, 140, 160}, radio{50, 250, 130, 270};
    const auto start = runGalleryShot("", kArgs);
    const auto onSalz = runGalleryShot("key Tab", kArgs);
    const auto onBaeren = runGalleryShot(kClickBaeren, kArgs);
    ASSERT_EQ(onBaeren.image.width, 538) << onBaeren.run.err;
    // At start the focus rectangle is drawn on the close button.
    EXPECT_GT(start.count(closeButton, kFocusDot), 40);
    EXPECT_EQ(start.count(salz, kFocusDot), 0);
    EXPECT_EQ(onSalz.count(closeButton, kFocusDot), 0);
    EXPECT_GT(onSalz.count(salz, kFocusDot), 10);
    EXPECT_EQ(onBaeren.count(salz, kFocusDot), 0);
    EXPECT_GT(onBaeren.count(radio, kFocusDot), 10);
}

TEST(ButtonLook, TheDefaultButtonHasTheThickerBorder) {
    // The Tab moves the focus to "Salz", so a black corner on "Schließen" comes from its default
    // border and not from focus. "Zeige Text" keeps the white corner of a raised plain button.
    const auto shot = runGalleryShot("key Tab", kArgs);  // focus away from it
    ASSERT_EQ(shot.image.width, 538) << shot.run.err;
    EXPECT_EQ(shot.at(400, 10), kBlack);   // "Schließen", default
    EXPECT_EQ(shot.at(160, 240), kWhite);  // "Zeige Text", plain
}

// --- Single controls under a parent that counts their notifications ---

struct Notice {
    WORD id;
    WORD code;
};
// Every WM_COMMAND the test parent receives is stored here, and each test empties it before
// counting.
std::vector<Notice> g_notices;

// The parent records the control id and notification code of each WM_COMMAND, then leaves the rest
// to default handling.
LRESULT countingParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) g_notices.push_back({LOWORD(wParam), HIWORD(wParam)});
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Only BN_CLICKED notices from the given id are counted.
int clicksFrom(WORD id) {
    int n = 0;
    for (const Notice& notice : g_notices) n += notice.id == id && notice.code == BN_CLICKED;
    return n;
}

class ButtonControlTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        g_notices.clear();
        m_parent = createFrame(300, 200, countingParentProc);
    }

    // The id is passed in the menu argument, as child windows take it. The pump lets creation and
    // the first paint finish before the test acts.
    HWND create(const char* cls, const char* text, DWORD style, RECT r, int id) {
        HWND hwnd = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                    r.right - r.left, r.bottom - r.top, m_parent,
                                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
        pump();
        return hwnd;
    }
    // The default rectangle holds the point (50, 20) that the mouse tests use.
    HWND button(DWORD style, RECT r = {10, 10, 110, 30}, int id = 1) {
        return create("BUTTON", "Knopf", style, r, id);
    }

    // A key going down or up, as a held key repeats it.
    void keyEvent(display::Event::Type type, unsigned vk, bool repeat = false) {
        display::Event e;
        e.type = type;
        e.vk = vk;
        e.repeat = repeat;
        inject(e);
    }
    bool pushed(HWND hwnd) { return SendMessageA(hwnd, BM_GETSTATE, 0, 0) & BST_PUSHED; }

    HWND m_parent = nullptr;
};

using T = display::Event::Type;

TEST_F(ButtonControlTest, EveryPressGivesAtMostOneClick) {
    struct Step {
        T type;
        int x = 0, y = 0;  // mouse events
        unsigned vk = 0;   // key events
        bool repeat = false;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int clicks;
    };
    // moveIn (60, 22) lies inside the button and moveOut and upOut (200, 20) lie outside. focusOut
    // takes the keyboard away from the window.
    const Step down{T::ButtonDown, 50, 20}, up{T::ButtonUp, 50, 20}, moveOut{T::MouseMove, 200, 20},
        moveIn{T::MouseMove, 60, 22}, upOut{T::ButtonUp, 200, 20}, space{T::KeyDown, 0, 0, VK_SPACE},
        spaceRepeat{T::KeyDown, 0, 0, VK_SPACE, true}, spaceUp{T::KeyUp, 0, 0, VK_SPACE},
        focusOut{T::FocusOut};
    const Case cases[] = {
        {"click", {down, up}, 1},
        {"released outside", {down, moveOut, upOut}, 0},
        {"released outside with no move before", {down, upOut}, 0},
        {"out and back in", {down, moveOut, moveIn, up}, 1},
        {"double click", {down, up, down, up}, 2},
        {"space", {space, spaceUp}, 1},
        {"space held with auto-repeat", {space, spaceRepeat, spaceRepeat, spaceRepeat, spaceUp}, 1},
        {"auto-repeat of a stroke begun elsewhere", {spaceRepeat, spaceRepeat, spaceUp}, 0},
        {"space up alone", {spaceUp}, 0},
        {"space while the mouse holds it", {down, space, spaceUp, up}, 1},
        {"space while the mouse holds it, then let go outside", {down, space, spaceUp, moveOut, upOut}, 0},
        {"mouse while space holds it", {space, down, up, spaceUp}, 1},
        {"window loses the keyboard while held by mouse", {down, focusOut, up}, 0},
        {"window loses the keyboard while held by space", {space, focusOut, spaceUp}, 0},
    };
    // Each case gets a fresh focused button. The notices are cleared after focusing, so only the
    // steps' clicks are counted.
    for (const Case& c : cases) {
        HWND hwnd = button(BS_PUSHBUTTON);
        SetFocus(hwnd);
        g_notices.clear();
        for (const Step& s : c.steps) {
            if (s.type == T::KeyDown || s.type == T::KeyUp)
                keyEvent(s.type, s.vk, s.repeat);
            else
                mouse(s.type, s.x, s.y);
        }
        EXPECT_EQ(clicksFrom(1), c.clicks) << c.what;
        // Whatever the path, every case must end with the button raised and no mouse capture left
        // behind.
        EXPECT_FALSE(pushed(hwnd)) << c.what;
        EXPECT_EQ(GetCapture(), nullptr) << c.what;
        DestroyWindow(hwnd);
        wait(600);  // no double click across cases
    }
}

// The press takes capture and focus. Moving out unpushes the button but keeps the capture, and
// moving back pushes it again. Disabling ends both the pushed look and the capture, so the later
// release clicks nothing.
TEST_F(ButtonControlTest, ThePressShowsWhileHeldAndEndsWhenDisabled) {
    HWND hwnd = button(BS_PUSHBUTTON);
    mouse(T::ButtonDown, 50, 20);
    EXPECT_TRUE(pushed(hwnd));
    EXPECT_EQ(GetCapture(), hwnd);
    EXPECT_EQ(GetFocus(), hwnd);
    mouse(T::MouseMove, 200, 20);
    EXPECT_FALSE(pushed(hwnd));
    mouse(T::MouseMove, 50, 20);
    EXPECT_TRUE(pushed(hwnd));
    EnableWindow(hwnd, FALSE);
    EXPECT_FALSE(pushed(hwnd));
    EXPECT_EQ(GetCapture(), nullptr);
    mouse(T::ButtonUp, 50, 20);
    EXPECT_EQ(clicksFrom(1), 0);
}

TEST_F(ButtonControlTest, AClickRepaintsOnlyTheButton) {
    HWND hwnd = button(BS_PUSHBUTTON, {40, 50, 140, 70});
    create("STATIC", "Nachbar", SS_LEFT, {40, 80, 140, 100}, 2);
    SetFocus(hwnd);
    pump();
    // The count is taken after the focus change has been painted, so only the mouse events are
    // measured.
    const int before = m_display.presentCount();
    for (T type : {T::ButtonDown, T::ButtonUp}) {
        mouse(type, 90, 60);
        // Every rectangle presented lies inside the button (40, 50)–(140, 70), so the neighbouring
        // label is never repainted.
        for (const display::Rect& r : m_display.lastPresented()) {
            EXPECT_GE(r.left, 40);
            EXPECT_GE(r.top, 50);
            EXPECT_LE(r.right, 140);
            EXPECT_LE(r.bottom, 70);
        }
    }
    // Exactly one present follows each of the two mouse events.
    EXPECT_EQ(m_display.presentCount(), before + 2);
    EXPECT_EQ(clicksFrom(1), 1);
}

TEST_F(ButtonControlTest, EachStyleTakesTheCheckStatesItCanShow) {
    struct Case {
        DWORD style;
        LRESULT after[4];  // BM_GETCHECK after BM_SETCHECK with 1, 2, 0, 7
    };
    // Two-state styles store 2 as 1. The value 7 leaves 0 in every style, and push buttons and the
    // group box keep no check at all.
    const Case cases[] = {
        {BS_CHECKBOX, {1, 1, 0, 0}},   {BS_AUTOCHECKBOX, {1, 1, 0, 0}},  {BS_3STATE, {1, 2, 0, 0}},
        {BS_AUTO3STATE, {1, 2, 0, 0}}, {BS_RADIOBUTTON, {1, 1, 0, 0}},   {BS_AUTORADIOBUTTON, {1, 1, 0, 0}},
        {BS_PUSHBUTTON, {0, 0, 0, 0}}, {BS_DEFPUSHBUTTON, {0, 0, 0, 0}}, {BS_GROUPBOX, {0, 0, 0, 0}},
    };
    const WPARAM values[] = {1, 2, 0, 7};
    for (const Case& c : cases) {
        HWND hwnd = button(c.style);
        for (int i = 0; i < 4; ++i) {
            SendMessageA(hwnd, BM_SETCHECK, values[i], 0);
            EXPECT_EQ(SendMessageA(hwnd, BM_GETCHECK, 0, 0), c.after[i])
                << "style " << c.style << " value " << values[i];
        }
        DestroyWindow(hwnd);
    }
}

// Only the automatic styles change their own check. The auto check box toggles, the auto
// three-state box cycles 1, 2, 0, and the auto radio button stays chosen. Every style still
// reports three clicks.
TEST_F(ButtonControlTest, AClickMovesTheAutomaticStylesOnly) {
    struct Case {
        DWORD style;
        LRESULT after[3];  // BM_GETCHECK after one, two and three clicks
    };
    const Case cases[] = {
        {BS_CHECKBOX, {0, 0, 0}},   {BS_AUTOCHECKBOX, {1, 0, 1}}, {BS_3STATE, {0, 0, 0}},
        {BS_AUTO3STATE, {1, 2, 0}}, {BS_RADIOBUTTON, {0, 0, 0}},  {BS_AUTORADIOBUTTON, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        HWND hwnd = button(c.style);
        g_notices.clear();
        for (int i = 0; i < 3; ++i) {
            click(50, 20);
            EXPECT_EQ(SendMessageA(hwnd, BM_GETCHECK, 0, 0), c.after[i])
                << "style " << c.style << " click " << i;
        }
        EXPECT_EQ(clicksFrom(1), 3) << "style " << c.style;
        DestroyWindow(hwnd);
    }
}

// WS_GROUP starts a group that runs up to the next WS_GROUP control, so a, b and manual share one
// group. The point (50, 40) lies on b.
TEST_F(ButtonControlTest, AnAutomaticRadioButtonClearsOnlyItsOwnGroup) {
    HWND a = button(BS_AUTORADIOBUTTON | WS_GROUP, {10, 10, 100, 30}, 1);
    HWND b = button(BS_AUTORADIOBUTTON, {10, 30, 100, 50}, 2);
    HWND manual = button(BS_RADIOBUTTON, {10, 50, 100, 70}, 3);
    HWND otherGroup = button(BS_AUTORADIOBUTTON | WS_GROUP, {10, 70, 100, 90}, 4);
    for (HWND h : {a, manual, otherGroup}) SendMessageA(h, BM_SETCHECK, BST_CHECKED, 0);
    click(50, 40);
    EXPECT_EQ(SendMessageA(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    // The manual radio button in the same group keeps its check, and only automatic ones are
    // cleared.
    EXPECT_EQ(SendMessageA(manual, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(otherGroup, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(clicksFrom(2), 1);
}

TEST_F(ButtonControlTest, TheDialogKeyboardLearnsWhatEachStyleIs) {
    struct Case {
        const char* cls;
        DWORD style;
        LRESULT code;
    };
    const Case cases[] = {
        {"BUTTON", BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {"BUTTON", BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {"BUTTON", BS_AUTOCHECKBOX, DLGC_BUTTON},
        {"BUTTON", BS_3STATE, DLGC_BUTTON},
        {"BUTTON", BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {"BUTTON", BS_GROUPBOX, DLGC_STATIC},
        {"STATIC", SS_SUNKEN | WS_TABSTOP, DLGC_STATIC},
    };
    for (const Case& c : cases) {
        HWND hwnd = create(c.cls, "x", c.style, {10, 10, 110, 30}, 1);
        EXPECT_EQ(SendMessageA(hwnd, WM_GETDLGCODE, 0, 0), c.code) << c.cls << " " << c.style;
        DestroyWindow(hwnd);
    }
}

// Controls created first lie on top. A group box over a button lets the
// click through to it; a label over a button keeps it.
TEST_F(ButtonControlTest, GroupBoxesLetClicksThroughAndLabelsDoNot) {
    // The group box and the label are created before the check boxes, so they lie on top of them.
    create("BUTTON", "Rahmen", BS_GROUPBOX, {0, 0, 150, 60}, 5);
    create("STATIC", "Text", SS_LEFT, {160, 0, 290, 60}, 6);
    HWND under = button(BS_AUTOCHECKBOX, {10, 20, 140, 40}, 1);
    HWND hidden = button(BS_AUTOCHECKBOX, {170, 20, 280, 40}, 2);
    // The click at (50, 30) passes through the group box to "under". The click at (200, 30) is
    // kept by the label, so "hidden" stays clear.
    click(50, 30);
    click(200, 30);
    EXPECT_EQ(SendMessageA(under, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(hidden, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(clicksFrom(5), 0);
    EXPECT_EQ(clicksFrom(2), 0);
}

TEST_F(ButtonControlTest, StateMessagesReportAndSetThePushedLook) {
    HWND hwnd = button(BS_3STATE);
    SendMessageA(hwnd, BM_SETCHECK, BST_INDETERMINATE, 0);
    SetFocus(hwnd);
    pump();
    // The check value and the BST_FOCUS and BST_PUSHED bits come back in one result.
    EXPECT_EQ(SendMessageA(hwnd, BM_GETSTATE, 0, 0), static_cast<LRESULT>(BST_INDETERMINATE | BST_FOCUS));
    // Two neighbours in the top row inside the box, which sits at (10, 13):
    // dithered white and grey while indeterminate, both grey while pushed.
    auto insideRow = [&] {
        // The box sits at (10, 13), so (12, 15) and (13, 15) are two pixels in, inside the bevel.
        // fromPixel turns framebuffer words into RGB values for comparison.
        const auto& fb = m_display.framebuffer();
        return std::pair{gdi::fromPixel(fb.at(12, 15)), gdi::fromPixel(fb.at(13, 15))};
    };
    const auto raised = insideRow();
    EXPECT_NE(raised.first, raised.second);
    SendMessageA(hwnd, BM_SETSTATE, TRUE, 0);
    pump();
    EXPECT_EQ(SendMessageA(hwnd, BM_GETSTATE, 0, 0),
              static_cast<LRESULT>(BST_INDETERMINATE | BST_PUSHED | BST_FOCUS));
    EXPECT_EQ(insideRow(), std::pair(RGB(192, 192, 192), RGB(192, 192, 192)));
    SendMessageA(hwnd, BM_SETSTATE, FALSE, 0);
    pump();
    // Releasing the pushed look brings back exactly the same dither.
    EXPECT_EQ(insideRow(), raised);
    // Setting the pushed state by message never sends a click.
    EXPECT_EQ(clicksFrom(1), 0);
}

TEST_F(ButtonControlTest, ClickMessageClicksOnceAndNeverWhenDisabled) {
    HWND hwnd = button(BS_AUTOCHECKBOX);
    SendMessageA(hwnd, BM_CLICK, 0, 0);
    EXPECT_EQ(clicksFrom(1), 1);
    EXPECT_EQ(SendMessageA(hwnd, BM_GETCHECK, 0, 0), BST_CHECKED);
    // BM_CLICK sends one click and leaves no capture behind.
    EXPECT_EQ(GetCapture(), nullptr);
    EnableWindow(hwnd, FALSE);
    SendMessageA(hwnd, BM_CLICK, 0, 0);
    // A disabled button neither notifies its parent nor changes its check on BM_CLICK.
    EXPECT_EQ(clicksFrom(1), 1);
    EXPECT_EQ(SendMessageA(hwnd, BM_GETCHECK, 0, 0), BST_CHECKED);
}

}  // namespace
