// Runs the real program under gallery-script and reads back the screenshot
// it took at the end of the script, so a test can look at the pixels a
// person would see.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/png.h"
#include "tests/support/gallery_run.h"
#include "tests/support/temp_file.h"

namespace testing_support {

struct GalleryShot {
    GalleryRun run;
    display::Bitmap image;  // empty when no screenshot could be read

    COLORREF at(int x, int y) const { return gdi::fromPixel(image.at(x, y)); }

    // How many pixels of the rectangle (frame client coordinates) have the
    // colour.
    int count(const RECT& r, COLORREF color) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += at(x, y) == color;
        return n;
    }
};

inline GalleryShot runGalleryShot(const std::string& script, const std::vector<std::string>& args = {}) {
    const TempFile file(".png");
    GalleryShot shot;
    shot.run = runGallery(script + "\nshot " + file.path() + "\n", args);
    gdi::readPng(file.path(), shot.image);
    return shot;
}

}  // namespace testing_support
