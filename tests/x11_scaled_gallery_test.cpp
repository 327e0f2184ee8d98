// The real program on a desktop that says it is scaled (Xft.dpi loaded with
// xrdb, as a person's ~/.Xresources is): its window must have the frame's
// logical size at that scale, follow a change while it runs, show the same
// pixels as gallery-script drawing at that scale, and close normally even
// when it is larger than the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/x11_xlib.h"
#include "platform/gdi/png.h"
#include "tests/support/combo_geometry.h"
#include "tests/support/gallery_on_server.h"
#include "tests/support/xvfb.h"

namespace {

using testing_support::nowMs;

struct Size {
    int width, height;
    bool operator==(const Size&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Size& size) {
    return out << size.width << "x" << size.height;
}

class ScaledGallery : public testing_support::GalleryOnServer {
protected:
    void SetUp() override {
        if (!testing_support::programExists("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        if (!testing_support::programExists("xrdb")) GTEST_SKIP() << "xrdb is not installed";
    }

    // A fresh server for each case, as the resources stay on the server.
    void startServer(const std::vector<std::string>& extraArguments = {}) {
        std::string why;
        ASSERT_TRUE(GalleryOnServer::startServer(extraArguments, why)) << "no virtual X server: " << why;
        ASSERT_NE(m_observer->get(), nullptr);
    }

    void mergeResources(const std::string& resources) { run({"xrdb", "-nocpp", "-merge"}, true, resources); }

    void startGallery() {
        GalleryOnServer::startGallery();
        if (!HasFatalFailure()) XSelectInput(m_observer->get(), m_window, StructureNotifyMask);
    }

    Size size() {
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_observer->get(), m_window, &attributes);
        return {attributes.width, attributes.height};
    }

    // Waits until the window has this size; the size it has then.
    Size waitForSize(Size wanted) {
        const int64_t deadline = nowMs() + kTimeoutMs;
        while (size() != wanted && nowMs() < deadline)
            m_observer->waitFor([&](const XEvent& e) { return e.type == ConfigureNotify; }, 200);
        return size();
    }

    void closeAndExpectExit() {
        m_observer->askToClose(m_window);
        EXPECT_TRUE(m_gallery->waitForExit(kTimeoutMs)) << "the program did not close";
        EXPECT_TRUE(m_gallery->exitedCleanly()) << m_gallery->errors();
    }
};

TEST_F(ScaledGallery, WindowIsTheFrameAtTheDesktopsScaleAndFollowsIt) {
    const struct {
        const char* resources;
        Size size;
    } cases[] = {
        {"Xft.dpi: 192\n", {1076, 858}},  // larger than the 1024x768 screen
        {"Xft.dpi: 144\n", {807, 644}},   // 643.5 rounds up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resources);
        ASSERT_NO_FATAL_FAILURE(startServer());
        mergeResources(c.resources);
        ASSERT_NO_FATAL_FAILURE(startGallery());
        EXPECT_EQ(size(), c.size);
        closeAndExpectExit();
    }

    ASSERT_NO_FATAL_FAILURE(startServer());
    mergeResources("Xft.dpi: 192\n");
    ASSERT_NO_FATAL_FAILURE(startGallery());
    mergeResources("Xft.dpi: 120\n");
    EXPECT_EQ(waitForSize({673, 536}), (Size{673, 536}));
    mergeResources("Xft.dpi: 96\n");
    EXPECT_EQ(waitForSize({538, 429}), (Size{538, 429}));
    closeAndExpectExit();
}

TEST_F(ScaledGallery, ShowsWhatGalleryScriptDrawsAtTheSameScale) {
    for (const auto& [dpi, scale] : {std::pair{"96", "1"}, std::pair{"192", "2"}}) {
        SCOPED_TRACE(dpi);
        // Large enough for the window at twice the size, so that every pixel
        // of it can be read back.
        ASSERT_NO_FATAL_FAILURE(startServer({"-screen", "0", "1600x1200x24"}));
        mergeResources(std::string("Xft.dpi: ") + dpi + "\n");
        ASSERT_NO_FATAL_FAILURE(startGallery());
        const display::Bitmap shown = windowPicture();
        const display::Bitmap drawn = scriptedPicture("", {"--scale", scale});
        EXPECT_EQ(shown.width, drawn.width);
        EXPECT_EQ(shown.height, drawn.height);
        EXPECT_TRUE(shown.pixels == drawn.pixels) << "the window differs from gallery-script's picture";
        closeAndExpectExit();
    }
}

TEST_F(ScaledGallery, APopUpOpenWhileTheScaleChangesCarriesOnAtTheNewScale) {
    const testing_support::ComboGeometry combo = testing_support::galleryCombo();
    const int fieldX = (combo.field.left + combo.field.right) / 2,
              fieldY = (combo.field.top + combo.field.bottom) / 2;
    const int rowX = combo.field.left + 20, rowY = combo.field.bottom + 1 + 2 * combo.row + combo.row / 2;
    const std::string open = "click " + std::to_string(fieldX) + " " + std::to_string(fieldY) + "\nscale 2\n";
    ASSERT_NO_FATAL_FAILURE(startServer({"-screen", "0", "1600x1200x24"}));
    mergeResources("Xft.dpi: 96\n");
    ASSERT_NO_FATAL_FAILURE(startGallery());
    clickAt(fieldX, fieldY);
    waitUntilIdle();
    mergeResources("Xft.dpi: 192\n");
    ASSERT_EQ(waitForSize({1076, 858}), (Size{1076, 858}));
    waitUntilIdle();
    // The dropped list is still open, drawn at the new scale where it was.
    EXPECT_TRUE(windowPicture().pixels == scriptedPicture(open).pixels) << "the open list differs";
    // A row chosen at the new scale is taken.
    clickAt(2 * rowX, 2 * rowY);
    waitUntilIdle();
    EXPECT_TRUE(
        windowPicture().pixels ==
        scriptedPicture(open + "click " + std::to_string(rowX) + " " + std::to_string(rowY) + "\n").pixels)
        << "the chosen row differs";
    closeAndExpectExit();
}

}  // namespace
