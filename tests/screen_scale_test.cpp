// The window at the scales of high-resolution screens: the rule that maps
// logical pixels to screen pixels and back, clicks on the borders of small
// controls at every fractional scale, and the scale changing while a pop-up
// is open or a drag is under way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/png.h"
#include "platform/gdi/scale.h"
#include "tests/support/gallery_run.h"
#include "tests/support/temp_file.h"

namespace {

using gdi::Scale;
using testing_support::dumpLine;
using testing_support::field;
using testing_support::runGallery;

std::vector<Scale> everyScale() {
    std::vector<Scale> scales;
    for (int quarters = 4; quarters <= 16; ++quarters) scales.push_back(Scale::fromFactor(quarters / 4.0));
    return scales;
}

TEST(ScaleRule, SpansTileTheScreenAndRoundTrip) {
    for (const Scale& scale : everyScale()) {
        SCOPED_TRACE(scale.factor());
        for (int x = -40; x < 700; ++x) {
            const int begin = scale.toScreen(x), end = scale.toScreen(x + 1);
            // Every logical pixel is a whole number of screen pixels next to
            // its neighbours: no gap, no overlap, never wider than it should be.
            ASSERT_GE(end - begin, static_cast<int>(std::floor(scale.factor()))) << x;
            ASSERT_LE(end - begin, static_cast<int>(std::ceil(scale.factor()))) << x;
            ASSERT_EQ(scale.toLogical(begin), x);
            // Every screen pixel of the span belongs to that logical pixel.
            for (int p = begin; p < end; ++p) ASSERT_EQ(scale.toLogical(p), x) << "screen pixel " << p;
        }
        // Edges land where floor(x * scale + 0.5) puts them.
        for (int x : {-7, 0, 1, 3, 13, 538})
            EXPECT_EQ(scale.toScreen(x), static_cast<int>(std::floor(x * scale.factor() + 0.5))) << x;
    }
}

TEST(ScaleRule, FactorsAreHeldToQuarterStepsFromOneToFour) {
    const struct {
        double asked;
        double held;
        int lineWidth;
    } cases[] = {
        {1.0, 1.0, 1},   {0.5, 1.0, 1},
        {-3.0, 1.0, 1},  {std::numeric_limits<double>::quiet_NaN(), 1.0, 1},
        {1.1, 1.0, 1},   {1.13, 1.25, 1},
        {1.5, 1.5, 1},   {1.75, 1.75, 1},
        {2.0, 2.0, 2},   {2.4, 2.5, 2},
        {3.75, 3.75, 3}, {4.0, 4.0, 4},
        {9.0, 4.0, 4},   {std::numeric_limits<double>::infinity(), 4.0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        const Scale scale = Scale::fromFactor(c.asked);
        EXPECT_EQ(scale.factor(), c.held);
        EXPECT_EQ(scale.lineWidth(), c.lineWidth);
    }
}

// The dumps a script printed, one string each.
std::vector<std::string> dumpsOf(const std::string& out) {
    std::vector<std::string> dumps;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("frame ", 0) == 0) dumps.emplace_back();
        if (!dumps.empty()) dumps.back() += line + "\n";
    }
    return dumps;
}

// A click at a point just inside or just outside a small control, and what
// the control shows afterwards. The clicks follow one another in one run.
struct ClickCase {
    const char* point;
    int control;  // the dump line number
    const char* name;
    const char* expected;
};

constexpr int kUpDown = 16, kScrollBar = 20, kCalendar = 26, kSalt = 4;
constexpr ClickCase kClicks[] = {
    // The up-down control (244,270)-(260,290): the arrows meet between rows
    // 279 and 280.
    {"252 279", kUpDown, "pos=", "14"},
    {"252 280", kUpDown, "pos=", "13"},
    {"244 270", kUpDown, "pos=", "14"},
    {"259 289", kUpDown, "pos=", "13"},
    {"243 275", kUpDown, "pos=", "13"},
    {"252 290", kUpDown, "pos=", "13"},
    // The scroll bar (160,404)-(260,420) and its 16-pixel arrows.
    {"175 412", kScrollBar, "pos=", "12"},
    {"160 404", kScrollBar, "pos=", "11"},
    {"244 412", kScrollBar, "pos=", "12"},
    {"259 419", kScrollBar, "pos=", "13"},
    // Day cells of the month calendar: 14 and 15 December meet between
    // columns 313 and 314; the week above and below between rows 295 and
    // 296 and rows 307 and 308.
    {"313 302", kCalendar, "date=", "2026-12-14"},
    {"314 302", kCalendar, "date=", "2026-12-15"},
    {"320 295", kCalendar, "date=", "2026-12-08"},
    {"320 296", kCalendar, "date=", "2026-12-15"},
    {"320 308", kCalendar, "date=", "2026-12-22"},
    {"320 307", kCalendar, "date=", "2026-12-15"},
    // The check box's corners, and just outside it.
    {"40 140", kSalt, "check=", "1"},
    {"139 159", kSalt, "check=", "2"},
    {"140 150", kSalt, "check=", "2"},
    {"40 139", kSalt, "check=", "2"},
};

TEST(ScreenScale, ClicksOnTheBordersOfSmallControlsHitAtEveryScale) {
    std::string script;
    for (const ClickCase& c : kClicks) script += std::string("click ") + c.point + "\ndump\n";
    for (const char* scale : {"1", "1.25", "1.5", "1.75", "2"}) {
        SCOPED_TRACE(std::string("scale ") + scale);
        const auto run =
            runGallery(script, {"--today", "2026-12-15", "--scale", scale}, {{"LC_ALL", "de_DE.UTF-8"}});
        ASSERT_EQ(run.status, 0) << run.err;
        const auto dumps = dumpsOf(run.out);
        ASSERT_EQ(dumps.size(), std::size(kClicks));
        for (size_t i = 0; i < dumps.size(); ++i) {
            const ClickCase& c = kClicks[i];
            EXPECT_EQ(field(dumpLine(dumps[i], c.control), c.name), c.expected)
                << "after the click at " << c.point;
        }
    }
}

struct Shot {
    display::Bitmap picture;
    std::string out;
};

// Runs the script with a shot at its end; `burst` hands the program all
// input up to the next command that waits at once.
Shot shotOf(const std::string& script, const std::string& scale, bool burst = false) {
    const testing_support::TempFile file(".png");
    const std::string& path = file.path();
    std::vector<std::string> args = {"--today", "2026-12-15", "--scale", scale};
    if (burst) args.push_back("--burst");
    const auto run = runGallery(script + "shot " + path + "\ndump\n", args, {{"LC_ALL", "de_DE.UTF-8"}});
    Shot shot;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(gdi::readPng(path, shot.picture));
    shot.out = run.out;
    return shot;
}

TEST(ScreenScale, OutOfRangeScalesAreHeldAndTheFramebufferIsTheLogicalSizeMapped) {
    const struct {
        const char* asked;
        int width, height;
    } cases[] = {{"1", 538, 429}, {"0.5", 538, 429}, {"1.3", 673, 536}, {"2", 1076, 858}, {"7", 2152, 1716}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        const Shot shot = shotOf("", c.asked);
        EXPECT_EQ(shot.picture.width, c.width);
        EXPECT_EQ(shot.picture.height, c.height);
        // The program sees the same logical window at every scale.
        EXPECT_NE(shot.out.find("client=538x429"), std::string::npos);
    }
}

// A scale change in the middle of something leaves the window as if it had
// been at the new scale all along.
TEST(ScreenScale, ChangingTheScaleWithAPopupOpenOrADragUnderWayKeepsEverythingInStep) {
    const struct {
        const char* what;
        const char* before;
        const char* after;
    } cases[] = {
        {"combo box open", "click 330 20\nmove 330 61\n", "click 330 67\n"},
        {"trackbar thumb dragged", "press 194 340\nmove 210 340\n", "move 230 340\nrelease 230 340\n"},
        {"calendar dropped from the picker", "click 372 220\n", "click 330 330\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* scale : {"1.5", "2"}) {
            SCOPED_TRACE(scale);
            const Shot throughout = shotOf(std::string(c.before) + c.after, scale);
            // In a burst the input before the change is still queued when the
            // desktop changes the scale.
            const bool burst = scale == std::string("2");
            const Shot changed =
                shotOf(std::string(c.before) + "scale " + scale + "\n" + c.after, "1", burst);
            EXPECT_EQ(changed.out, throughout.out);
            EXPECT_EQ(changed.picture.width, throughout.picture.width);
            EXPECT_EQ(changed.picture.height, throughout.picture.height);
            EXPECT_TRUE(changed.picture.pixels == throughout.picture.pixels) << "the pictures differ";
        }
    }
}

// The caret blinks by inverting pixels: the pixels that differ between a shot
// with it shown and one a blink later are the caret.
display::Rect caretOnScreen(const std::string& scale) {
    const testing_support::TempFile shownFile(".png"), hiddenFile(".png");
    const std::string &shown = shownFile.path(), &hidden = hiddenFile.path();
    const auto run =
        runGallery("click 250 200\nshot " + shown + "\nwait 530\nshot " + hidden + "\n", {"--scale", scale});
    EXPECT_EQ(run.status, 0) << run.err;
    display::Bitmap a, b;
    EXPECT_TRUE(gdi::readPng(shown, a) && gdi::readPng(hidden, b));
    display::Rect box{a.width, a.height, 0, 0};
    for (int y = 0; y < std::min(a.height, b.height); ++y)
        for (int x = 0; x < std::min(a.width, b.width); ++x)
            if (a.at(x, y) != b.at(x, y))
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
    return box;
}

TEST(ScreenScale, TheCaretIsAsTallAsTheLineAndAsWideAsALineAtTheScale) {
    const display::Rect atOne = caretOnScreen("1");
    ASSERT_FALSE(atOne.empty()) << "no caret blinked";
    for (const char* scale : {"1.5", "2", "3"}) {
        SCOPED_TRACE(scale);
        const Scale s = Scale::fromFactor(std::stod(scale));
        const display::Rect caret = caretOnScreen(scale);
        EXPECT_EQ(caret.left, s.toScreen(atOne.left));
        EXPECT_EQ(caret.top, s.toScreen(atOne.top));
        EXPECT_EQ(caret.bottom, s.toScreen(atOne.bottom));
        EXPECT_EQ(caret.width(), atOne.width() * s.lineWidth());
    }
}

TEST(ScreenScale, AWindowResizedLargerThanAScreenStillDrawsAndCloses) {
    const auto run = runGallery("resize 1900 1200\nclick 90 150\nclose\n", {"--scale", "2"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("exit 0"), std::string::npos) << run.out;
}

}  // namespace
