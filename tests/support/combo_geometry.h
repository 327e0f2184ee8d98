// Where a person would point at the gallery's drop-down combo box, worked
// out from the closed box as the program shows it: the field is one row plus
// its 3-pixel edges, and the list below it takes whole rows of the rest of
// the 70 pixels the program gave the combo box.
#pragma once

#include <string>

#include "tests/support/gallery_run.h"

namespace testing_support {

// The combo box is the 21st control of the gallery's dump.
constexpr int kGalleryCombo = 21;

struct ComboGeometry {
    RECT field{};
    int row = 0;
    int rows = 0;

    std::string fieldPoint() const {
        return point((field.left + field.right) / 2, (field.top + field.bottom) / 2);
    }
    std::string rowPoint(int visibleRow) const {
        return point(field.left + 20, field.bottom + 1 + visibleRow * row + row / 2);
    }
    std::string listDownArrow() const { return point(field.right - 9, field.bottom + 1 + rows * row - 4); }
};

inline ComboGeometry galleryCombo() {
    ComboGeometry g;
    g.field = rectOf(dumpLine(runGallery("dump\n").out, kGalleryCombo));
    g.row = (g.field.bottom - g.field.top) - 6;
    g.rows = (70 - (g.field.bottom - g.field.top) - 2) / g.row;
    return g;
}

}  // namespace testing_support
