// The window as a person sees it, pixel for pixel, against pictures checked
// in under tests/reference/. Together the pictures show every control's look:
// each pop-up open, pressed and checked boxes and buttons, selections, and the
// focus on each kind of control. Today and each picture's locale are fixed, and the
// fonts are the ones scripts/install-deps.sh installs, so the pictures are
// the same on every machine set up by it. A picture that differs is written
// into the build folder beside a copy with the differing pixels in red;
// scripts/update-reference-pictures.sh makes the references again on purpose.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/gdi/png.h"
#include "tests/support/gallery_run.h"
#include "tests/support/temp_file.h"

namespace {

struct Picture {
    const char* name;
    const char* script;
    // The screen's scale (gallery-script --scale); the picture's file name
    // carries it unless it is 1.
    const char* scale = "1";
    const char* locale = "de_DE.UTF-8";

    std::string fileName() const {
        return std::string(name) + (std::string(scale) == "1" ? "" : std::string("@") + scale + "x") + ".png";
    }
};

// Each picture holds the focus on one control and as many other states as
// can be seen beside it without hiding one another.
constexpr Picture kPictures[] = {
    // The default push button has the focus.
    {"start", ""},
    // A push button held down, an indeterminate and a checked box, another
    // radio button.
    {"pressed-button", "click 90 150\nclick 90 150\nclick 90 180\nclick 90 285\npress 210 250\n"},
    // A checked box held down, with the focus.
    {"pressed-box", "click 90 150\npress 90 150\n"},
    // The edit field's context menu, over a selected word, with something to
    // paste and nothing to undo.
    {"edit-menu", "clipboard Kuchen\ndblclick 190 18\nrclick 190 90\n"},
    // The dropped list's highlight follows the pointer.
    {"combo-open", "click 330 20\nmove 330 61\n"},
    // Another name in the closed combo box; two names selected in the list
    // box, which has the focus.
    {"list-selection", "click 330 20\nclick 330 61\nclick 330 67\nclick 330 105\n"},
    {"picker-open", "click 372 220\n"},
    // The picker's day field chosen and stepped; another day in the month
    // calendar, which does not have the focus.
    {"picker-focus", "click 400 300\nclick 290 220\nkey Up\n"},
    // The up-down control's upper arrow held down: it steps the number and
    // leaves the focus where it was.
    {"calendar-focus", "click 400 300\npress 252 275\n"},
    // Trackbar B moved a page by a click in its channel.
    {"trackbar-focus", "click 240 382\n"},
    // The scroll bar's right arrow held down.
    {"scroll-bar-focus", "press 252 412\n"},
    // A label that is a tab stop, showing both weekdays.
    {"label-focus", "click 330 410\nkey Shift+Tab\n"},
    // At the scales of high-resolution screens: the same scripts, since
    // scripts speak in logical pixels, drawn with sharp text and lines.
    {"start", "", "2"},
    {"start", "", "1.5"},
    {"pressed-button", "click 90 150\nclick 90 150\nclick 90 180\nclick 90 285\npress 210 250\n", "2"},
    {"pressed-button", "click 90 150\nclick 90 150\nclick 90 180\nclick 90 285\npress 210 250\n", "1.5"},
    {"combo-open", "click 330 20\nmove 330 61\n", "1.5"},
    {"calendar-focus", "click 400 300\npress 252 275\n", "2"},
    {"trackbar-focus", "click 240 382\n", "1.5"},
    {"scroll-bar-focus", "press 252 412\n", "2"},
    // The date controls in other scripts: the picker with a field chosen and
    // the month calendar with its title, weekday names and today line, each
    // in the locale's own letters and order.
    {"dates-pl", "click 290 220\n", "1", "pl_PL.UTF-8"},
    {"dates-ru", "click 290 220\n", "1", "ru_RU.UTF-8"},
    {"dates-ja", "click 290 220\n", "1", "ja_JP.UTF-8"},
    {"dates-ar", "click 290 220\n", "1", "ar_EG.UTF-8"},
    {"dates-th", "click 290 220\n", "1", "th_TH.UTF-8"},
    // The picker's drop-down calendar, open over the gallery's calendar.
    {"dates-open-ar", "click 372 220\n", "1", "ar_EG.UTF-8"},
    {"dates-open-th", "click 372 220\n", "1", "th_TH.UTF-8"},
};

const std::filesystem::path kReferenceDir = REFERENCE_DIR;
const std::filesystem::path kMismatchDir = MISMATCH_DIR;

display::Bitmap shotOf(const std::string& script, const std::string& scale, const std::string& locale) {
    const testing_support::TempFile file(".png");
    const std::string& path = file.path();
    const auto run = testing_support::runGallery(
        script + "\nshot " + path + "\n", {"--today", "2026-12-15", "--scale", scale}, {{"LC_ALL", locale}});
    display::Bitmap image;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(gdi::readPng(path, image)) << "no picture from the script";
    return image;
}

bool samePixel(const display::Bitmap& a, const display::Bitmap& b, int x, int y) {
    return x < a.width && y < a.height && x < b.width && y < b.height && a.at(x, y) == b.at(x, y);
}

// The actual picture faded towards white, with every pixel that differs from
// the reference (or lies outside one of them) in full red.
display::Bitmap differences(const display::Bitmap& actual, const display::Bitmap& reference, int& count) {
    display::Bitmap out;
    out.resize(std::max(actual.width, reference.width), std::max(actual.height, reference.height));
    count = 0;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            uint32_t& pixel = out.pixels[static_cast<size_t>(y) * out.width + x];
            if (!samePixel(actual, reference, x, y)) {
                pixel = 0xFF0000;
                ++count;
                continue;
            }
            const uint32_t p = actual.at(x, y);
            const auto fade = [](uint32_t channel) { return (channel + 2 * 255) / 3; };
            pixel = fade(p >> 16 & 0xFF) << 16 | fade(p >> 8 & 0xFF) << 8 | fade(p & 0xFF);
        }
    }
    return out;
}

std::string write(const display::Bitmap& image, const std::filesystem::path& path) {
    std::string error;
    return gdi::writePng(image, path, error) ? path.string() : "(not written: " + error + ")";
}

TEST(ReferencePictures, WindowLooksAsInTheReference) {
    std::filesystem::create_directories(kMismatchDir);
    for (const Picture& picture : kPictures) {
        const std::string file = picture.fileName();
        SCOPED_TRACE(file);
        const std::string name = file.substr(0, file.size() - 4);
        const std::filesystem::path actualPath = kMismatchDir / file;
        const std::filesystem::path diffPath = kMismatchDir / (name + ".diff.png");
        std::filesystem::remove(actualPath);
        std::filesystem::remove(diffPath);

        const display::Bitmap actual = shotOf(picture.script, picture.scale, picture.locale);
        if (actual.width == 0) continue;
        display::Bitmap reference;
        if (!gdi::readPng(kReferenceDir / file, reference)) {
            ADD_FAILURE() << "no reference picture " << file << "; the actual one is "
                          << write(actual, actualPath);
            continue;
        }
        int differing = 0;
        const display::Bitmap diff = differences(actual, reference, differing);
        if (differing == 0) continue;
        ADD_FAILURE() << differing << " pixels differ (actual " << actual.width << "x" << actual.height
                      << ", reference " << reference.width << "x" << reference.height
                      << ")\n  actual: " << write(actual, actualPath)
                      << "\n  differences in red: " << write(diff, diffPath);
    }
}

}  // namespace
