// The default application icon, looked at the way a person looks at it: a
// window with a blue title bar on top of a white body, in a dark frame, on
// nothing.
#include "platform/gdi/app_icon.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gdi/png.h"
#include "tests/support/temp_file.h"

namespace {

constexpr uint32_t kTransparent = 0x00000000;
constexpr uint32_t kFrame = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;

bool isTitleBlue(uint32_t pixel) {
    const uint32_t alpha = pixel >> 24, red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF,
                   blue = pixel & 0xFF;
    return alpha == 0xFF && blue >= 0x80 && red < 0x40 && green < 0x40;
}

// The rows and columns the icon covers with anything but transparency.
struct Extent {
    int left, top, right, bottom;
};

Extent opaqueExtent(const display::Bitmap& icon) {
    Extent e{icon.width, icon.height, 0, 0};
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x)
            if (icon.at(x, y) >> 24) {
                e = {std::min(e.left, x), std::min(e.top, y), std::max(e.right, x + 1),
                     std::max(e.bottom, y + 1)};
            }
    return e;
}

// How many pixels the frame is thick at the middle of the left edge.
int frameThickness(const display::Bitmap& icon, const Extent& e) {
    int thickness = 0;
    while (icon.at(e.left + thickness, icon.height / 2) == kFrame) ++thickness;
    return thickness;
}

TEST(ApplicationIcon, IsAWhiteWindowWithABlueTitleBarInAFrameOnTransparency) {
    const struct {
        int size;
        int frame;  // thickness of the frame lines
    } cases[] = {{16, 1}, {48, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " pixels");
        const display::Bitmap icon = gdi::drawApplicationIcon(c.size);
        ASSERT_EQ(icon.width, c.size);
        ASSERT_EQ(icon.height, c.size);

        // Every pixel either fully there or not at all: no blur of a
        // scaled picture.
        for (const uint32_t pixel : icon.pixels)
            EXPECT_TRUE(pixel >> 24 == 0 || pixel >> 24 == 0xFF) << pixel;

        const Extent e = opaqueExtent(icon);
        EXPECT_EQ(icon.at(0, 0), kTransparent);
        EXPECT_EQ(icon.at(c.size - 1, c.size - 1), kTransparent);
        EXPECT_GE(e.right - e.left, c.size * 3 / 4) << "the window fills most of the icon";
        EXPECT_GE(e.bottom - e.top, c.size / 2);

        const int mid = c.size / 2;
        EXPECT_EQ(frameThickness(icon, e), c.frame);
        EXPECT_EQ(icon.at(mid, e.top), kFrame) << "a frame on top";
        EXPECT_EQ(icon.at(mid, e.bottom - 1), kFrame) << "and below";

        // Going down the middle: frame, then the blue title bar, then white
        // down to the frame at the bottom.
        int y = e.top;
        while (icon.at(mid, y) == kFrame) ++y;
        const int titleTop = y;
        while (isTitleBlue(icon.at(mid, y))) ++y;
        EXPECT_GE(y - titleTop, 2) << "a title bar of some height right below the top frame";
        while (icon.at(mid, y) == kFrame) ++y;
        const int bodyTop = y;
        while (icon.at(mid, y) == kWhite) ++y;
        EXPECT_GE(y - bodyTop, (e.bottom - e.top) / 2) << "the body is most of the window";
        EXPECT_EQ(y, e.bottom - c.frame) << "the white body reaches down to the frame";
        // Across the body's middle, white from frame to frame.
        for (int x = e.left + c.frame; x < e.right - c.frame; ++x)
            EXPECT_EQ(icon.at(x, (bodyTop + y) / 2), kWhite);
    }
}

// An icon theme gets the icon as a PNG file with its transparency; read
// back by libpng on its own, every pixel must be as drawn.
TEST(ApplicationIcon, WrittenAsPngKeepsEveryPixelAndItsTransparency) {
    const display::Bitmap icon = gdi::drawApplicationIcon(24);
    const testing_support::TempFile file(".png");
    ASSERT_TRUE(file.made());
    const char* path = file.path().c_str();
    std::string error;
    ASSERT_TRUE(gdi::writePngWithAlpha(icon, path, error)) << error;

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path)) << image.message;
    EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_ALPHA) << "the file has no alpha channel";
    image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB in a little-endian word
    std::vector<uint32_t> read(static_cast<size_t>(image.width) * image.height);
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, read.data(), 0, nullptr)) << image.message;
    std::remove(path);
    ASSERT_EQ(image.width, 24u);
    ASSERT_EQ(image.height, 24u);
    EXPECT_TRUE(std::equal(read.begin(), read.end(), icon.pixels.begin()));
}

}  // namespace
