// The test window as a person meets it: its title and size, its grey
// background, and every way of closing it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/gdi/png.h"
#include "platform/winapi.h"
#include "tests/support/gallery_run.h"

namespace {

using testing_support::runGallery;

// Client areas of the controls, where the background does not show.
constexpr RECT kControls[] = {
    {40, 10, 140, 390}, {160, 10, 260, 420}, {280, 10, 500, 420}, {400, 10, 500, 30}};

// Rectangles are half-open, as in Win32: left and top count as inside, right and bottom do not, so
// (140, 10) lies just outside the first control and counts as background.
bool onAControl(int x, int y) {
    for (const RECT& r : kControls)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

// The script prefixed by `before` runs first, then one shot. The pid in the file name keeps test
// processes running in parallel from overwriting each other's file. Failures are only EXPECTs, so
// an unreadable file yields an empty bitmap that the callers' size ASSERTs then stop on.
display::Bitmap shot(const std::string& before = "") {
    const std::string path = "/tmp/gallery-frame-test-" + std::to_string(getpid()) + ".png";
    auto run = runGallery(before + "shot " + path + "\n");
    EXPECT_EQ(run.status, 0) << run.err;
    display::Bitmap bitmap;
    EXPECT_TRUE(gdi::readPng(path, bitmap));
    std::remove(path.c_str());
    return bitmap;
}

// 0xC0C0C0u is RGB(192, 192, 192) packed, the same grey the rectangle test in gdi_text_test
// expects from LTGRAY_BRUSH.
int nonGreyBackgroundPixels(const display::Bitmap& bitmap) {
    int wrong = 0;
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            if (!onAControl(x, y) && bitmap.at(x, y) != 0xC0C0C0u) ++wrong;
    return wrong;
}

TEST(TestWindow, IsTitledTestWithTheClassicClientSize) {
    auto run = runGallery("dump\n");
    // Only the first line of the dump is checked; it describes the frame.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "frame \"Test\" client=538x429");
}

TEST(TestWindow, BackgroundIsLightGreyEverywhereBesideTheControls) {
    auto bitmap = shot();
    ASSERT_EQ(bitmap.width, 538);
    ASSERT_EQ(bitmap.height, 429);
    EXPECT_EQ(nonGreyBackgroundPixels(bitmap), 0);
}

TEST(TestWindow, ResizingRepaintsTheWholeClientAreaGrey) {
    auto bitmap = shot("resize 700 520\n");
    ASSERT_EQ(bitmap.width, 700);
    ASSERT_EQ(bitmap.height, 520);
    EXPECT_EQ(nonGreyBackgroundPixels(bitmap), 0);
    // This is a separate gallery run. 300x200 is smaller than the area the controls span, so the
    // check on the last control shows that shrinking moves no child.
    auto run = runGallery("resize 300 200\ndump\n");
    EXPECT_NE(run.out.find("client=300x200"), std::string::npos);
    EXPECT_NE(run.out.find("rect=400,10,500,30"), std::string::npos) << "controls keep their places";
}

TEST(TestWindow, EveryWayOfClosingEndsWithStatusZero) {
    // (90, 150) lies in the first control and (200, 380) in the second. A press beforehand must
    // not change the exit status.
    for (const char* script :
         {"close\n", "key Alt+F4\n", "press 90 150\nclose\n", "press 200 380\nkey Alt+F4\n"}) {
        auto run = runGallery(script);
        EXPECT_EQ(run.out, "exit 0\n") << script;
    }
}

TEST(TestWindow, KeysGoThroughTheDialogKeyboard) {
    auto run = runGallery("key Tab\ndump\n");
    // After one Tab, the dump line that dumpLine picks at 4 must carry the focus mark and the one
    // at 29 must not.
    EXPECT_NE(testing_support::dumpLine(run.out, 4).find(" focus"), std::string::npos)
        << "Tab from the close button wraps to the first enabled tab stop";
    EXPECT_EQ(testing_support::dumpLine(run.out, 29).find(" focus"), std::string::npos);
}

}  // namespace
