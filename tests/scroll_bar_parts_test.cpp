// The parts of the gallery's scroll bar reach to their edge pixels: a click
// on the first or last pixel of an arrow steps, one pixel further in pages.
#include <gtest/gtest.h>

#include <string>

#include "tests/position_report.h"
#include "tests/support/gallery_run.h"

namespace {

TEST(ScrollBarParts, EachClickActsOnThePartUnderItsPixel) {
    // The bar spans x 160 to 259 at y 404 to 419, with 16-pixel arrows, and
    // starts at 13 of 1..42 with its thumb nearer the left arrow.
    const struct {
        int x;
        const char* position;
    } clicks[] = {
        {160, "12"}, {175, "12"},  // the left arrow, first and last pixel
        {176, "3"},                // the trough left of the thumb
        {243, "23"},               // the trough right of the thumb
        {244, "14"}, {259, "14"},  // the right arrow
    };
    for (const auto& c : clicks) {
        const auto run =
            testing_support::runGallery("click " + testing_support::point(c.x, 412) + "\ndump\n");
        EXPECT_EQ(
            testing_support::field(testing_support::dumpLine(run.out, position_report::kScrollBar), "pos="),
            c.position)
            << "click at x " << c.x;
    }
}

}  // namespace
