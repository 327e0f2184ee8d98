// The real program on screens whose default visual cannot show its pixels:
// an 8-bit palette screen and a 24-bit screen whose default is DirectColor.
// It takes a true-colour visual of its own and shows the picture of an
// ordinary 24-bit screen, each colour as near as the visual allows; which
// visual it takes when, and that it takes none rather than a wrong one, is
// checked on made-up lists of visuals.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/x11_visual.h"
#include "tests/support/xvfb.h"

namespace {

using testing_support::Child;
using testing_support::ChildOptions;
using testing_support::Observer;
using testing_support::VirtualServer;

constexpr int64_t kTimeoutMs = 10000;

// A window's pixels as the server holds them, with the colour masks of the
// window's visual.
struct RawPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned long> pixels;
    std::array<unsigned long, 3> masks{};

    unsigned long at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

std::optional<RawPicture> grab(::Display* display, Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return std::nullopt;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return std::nullopt;
    RawPicture picture;
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.masks = {attributes.visual->red_mask, attributes.visual->green_mask,
                     attributes.visual->blue_mask};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) picture.pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return picture;
}

// The program's window on a server with these arguments, once its picture
// has settled; the program's complaint when it shows none.
struct Shown {
    std::optional<RawPicture> picture;
    std::string errors;
    int visualClassOfWindow = -1;
};

Shown showGallery(const std::vector<std::string>& serverArguments) {
    std::string why;
    auto server = VirtualServer::start(serverArguments, why);
    if (!server) return Shown{std::nullopt, "no virtual X server: " + why};
    Observer observer(server->name());
    Child gallery({GALLERY_BINARY}, ChildOptions{.environment = {{"DISPLAY", server->name()}}});
    const auto mapped = observer.waitFor(
        [&](const XEvent& e) {
            return e.type == MapNotify && observer.property(e.xmap.window, "_NET_WM_NAME") == "Test";
        },
        kTimeoutMs);
    Shown shown;
    if (mapped) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(observer.get(), mapped->xmap.window, &attributes);
        shown.visualClassOfWindow = attributes.visual->c_class;
        for (int64_t deadline = testing_support::nowMs() + kTimeoutMs; testing_support::nowMs() < deadline;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            auto now = grab(observer.get(), mapped->xmap.window);
            if (now && shown.picture && now->pixels == shown.picture->pixels) break;
            shown.picture = std::move(now);
        }
    }
    gallery.stop();
    gallery.drainOutput();
    shown.errors = gallery.errors();
    return shown;
}

// How far a shown channel may lie from the wanted 8-bit value: half a step
// of the visual's levels, and a little for the rounding of the step.
double tolerance(unsigned long mask) {
    const auto levels = static_cast<double>(mask >> std::countr_zero(mask));
    return 255.0 / levels / 2.0 + 0.5;
}

double channelShown(unsigned long pixel, unsigned long mask) {
    const int shift = std::countr_zero(mask);
    return static_cast<double>((pixel & mask) >> shift) * 255.0 / static_cast<double>(mask >> shift);
}

// Pixels of the picture whose colour is not the nearest the visual has to
// the reference's.
int pixelsOffColour(const RawPicture& shown, const RawPicture& reference) {
    int off = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const unsigned long wanted = reference.at(x, y);
            for (int channel = 0; channel < 3; ++channel) {
                const double target = static_cast<double>((wanted >> (16 - 8 * channel)) & 0xFF);
                const unsigned long mask = shown.masks[static_cast<size_t>(channel)];
                if (std::abs(channelShown(shown.at(x, y), mask) - target) > tolerance(mask)) {
                    ++off;
                    break;
                }
            }
        }
    }
    return off;
}

TEST(GalleryOnScreens, WithoutATrueColourDefaultShowsTheSamePicture) {
    const Shown reference = showGallery({});
    if (!reference.picture && reference.errors.starts_with("no virtual X server"))
        GTEST_SKIP() << reference.errors;
    ASSERT_TRUE(reference.picture) << reference.errors;
    ASSERT_EQ(reference.picture->masks, (std::array<unsigned long, 3>{0xFF0000, 0xFF00, 0xFF}));

    struct Screen {
        const char* name;
        std::vector<std::string> arguments;
    };
    for (const Screen& screen : {Screen{"8-bit palette", {"-screen", "0", "1024x768x8"}},
                                 Screen{"24-bit DirectColor default", {"-cc", "5"}}}) {
        SCOPED_TRACE(screen.name);
        const Shown shown = showGallery(screen.arguments);
        ASSERT_TRUE(shown.picture) << "no picture; the program said: " << shown.errors;
        EXPECT_EQ(shown.visualClassOfWindow, TrueColor);
        ASSERT_EQ(shown.picture->width, reference.picture->width);
        ASSERT_EQ(shown.picture->height, reference.picture->height);
        EXPECT_EQ(pixelsOffColour(*shown.picture, *reference.picture), 0);
        EXPECT_EQ(shown.errors, "");
    }
}

XVisualInfo visual(int visualClass, int depth, unsigned long red, unsigned long green, unsigned long blue) {
    XVisualInfo info{};
    info.c_class = visualClass;
    info.depth = depth;
    info.red_mask = red;
    info.green_mask = green;
    info.blue_mask = blue;
    return info;
}

TEST(WindowVisual, TakesTheTrueColourVisualWithTheMostColourBitsAndNoAlpha) {
    const XVisualInfo palette = visual(PseudoColor, 8, 0, 0, 0);
    const XVisualInfo grey = visual(StaticGray, 8, 0, 0, 0);
    const XVisualInfo direct = visual(DirectColor, 24, 0xFF0000, 0xFF00, 0xFF);
    const XVisualInfo small = visual(TrueColor, 8, 0x7, 0x38, 0xC0);
    const XVisualInfo high = visual(TrueColor, 16, 0xF800, 0x7E0, 0x1F);
    const XVisualInfo full = visual(TrueColor, 24, 0xFF0000, 0xFF00, 0xFF);
    const XVisualInfo withAlpha = visual(TrueColor, 32, 0xFF0000, 0xFF00, 0xFF);
    struct Case {
        const char* name;
        std::vector<XVisualInfo> offered;
        std::optional<size_t> chosen;
    };
    const Case cases[] = {
        {"8-bit screen", {palette, grey, direct, small}, 3},
        {"DirectColor default", {direct, full, withAlpha}, 1},
        {"deepest colour", {small, high, full}, 2},
        {"alpha only", {withAlpha}, std::nullopt},
        {"no true colour", {palette, grey, direct}, std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XVisualInfo* best =
            display::x11::bestTrueColour(c.offered.data(), static_cast<int>(c.offered.size()));
        if (!c.chosen) {
            EXPECT_EQ(best, nullptr);
            continue;
        }
        ASSERT_NE(best, nullptr);
        EXPECT_EQ(best - c.offered.data(), static_cast<ptrdiff_t>(*c.chosen));
    }
}

}  // namespace
