// The real program told of sizes far beyond its screen: by another client's
// made-up configure event, which must change nothing at all, and by a real
// resize larger than the screen, which must cost memory only for what the
// screen can show, draw that part correctly and repaint fully when the
// window shrinks back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/x11_xlib.h"
#include "tests/support/gallery_on_server.h"
#include "tests/support/xvfb.h"

namespace {

using testing_support::cpuTicksOf;
using testing_support::nowMs;
using testing_support::statusKilobytes;

struct Size {
    int width, height;
    bool operator==(const Size&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Size& size) {
    return out << size.width << "x" << size.height;
}

class LargeWindow : public testing_support::GalleryOnServer {
protected:
    void SetUp() override {
        GalleryOnServer::SetUp();
        if (setUpStopped()) return;
        ASSERT_NO_FATAL_FAILURE(startGallery());
        XSelectInput(m_observer->get(), m_window, StructureNotifyMask);
        waitUntilIdle();
        m_size = size();
        m_picture = grab({0, 0, m_size.width, m_size.height});
        m_screen = {DisplayWidth(m_observer->get(), 0), DisplayHeight(m_observer->get(), 0)};
    }

    Size size() {
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_observer->get(), m_window, &attributes);
        return {attributes.width, attributes.height};
    }

    // Waits until the window has this size and the program has done with it.
    void resizeTo(Size wanted) {
        XResizeWindow(m_observer->get(), m_window, static_cast<unsigned>(wanted.width),
                      static_cast<unsigned>(wanted.height));
        XFlush(m_observer->get());
        const int64_t deadline = nowMs() + kTimeoutMs;
        while (size() != wanted && nowMs() < deadline)
            m_observer->waitFor([](const XEvent& e) { return e.type == ConfigureNotify; }, 200);
        ASSERT_EQ(size(), wanted);
        waitUntilIdle();
    }

    // A configure event as any client can send one, claiming a size.
    void claimSize(Size claimed) {
        XEvent event{};
        event.xconfigure.type = ConfigureNotify;
        event.xconfigure.event = m_window;
        event.xconfigure.window = m_window;
        event.xconfigure.width = claimed.width;
        event.xconfigure.height = claimed.height;
        XSendEvent(m_observer->get(), m_window, False, StructureNotifyMask, &event);
        XFlush(m_observer->get());
        waitUntilIdle();
    }

    // The window's pixels in an area of the screen, row by row.
    std::vector<uint32_t> grab(const display::Rect& area) {
        std::vector<uint32_t> pixels;
        XImage* image =
            XGetImage(m_observer->get(), m_window, area.left, area.top, static_cast<unsigned>(area.width()),
                      static_cast<unsigned>(area.height()), AllPlanes, ZPixmap);
        if (image == nullptr) return pixels;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
        XDestroyImage(image);
        return pixels;
    }

    // What the screen shows of a window at least as large as at its start
    // is the picture it showed then, with the background beyond.
    void expectUsualPictureWithBackgroundBeyond(Size large, uint32_t background) {
        const std::vector<uint32_t> shown = grab({0, 0, m_size.width, m_size.height});
        EXPECT_EQ(shown, m_picture) << "the gallery is drawn differently";
        int left = 0, top = 0;
        Window child = None;
        XTranslateCoordinates(m_observer->get(), m_window, m_observer->root(), 0, 0, &left, &top, &child);
        const Size seen{std::min(large.width, m_screen.width - left),
                        std::min(large.height, m_screen.height - top)};
        if (seen.width > m_size.width) {
            EXPECT_EQ(
                m_observer->countOther(m_window, {m_size.width, 0, seen.width, seen.height}, background), 0);
        }
        if (seen.height > m_size.height) {
            EXPECT_EQ(
                m_observer->countOther(m_window, {0, m_size.height, seen.width, seen.height}, background), 0);
        }
    }

    long residentKilobytes() { return statusKilobytes(m_gallery->pid(), "VmRSS"); }

    Size m_size{};
    Size m_screen{};
    std::vector<uint32_t> m_picture;
};

TEST_F(LargeWindow, ASizeAnotherClientClaimsChangesNothing) {
    const long resident = residentKilobytes();
    const long ticks = cpuTicksOf(m_gallery->pid());
    for (const Size claimed :
         {Size{65535, 65535}, Size{12000, 12000}, Size{0, 0}, Size{1, 1}, Size{65535, 1}, Size{0, 65535}}) {
        SCOPED_TRACE(::testing::Message() << "claimed " << claimed);
        claimSize(claimed);
        EXPECT_LE(residentKilobytes() - resident, 1024);
        ASSERT_TRUE(m_gallery->running()) << m_gallery->errors();
        EXPECT_EQ(size(), m_size);
        EXPECT_EQ(grab({0, 0, m_size.width, m_size.height}), m_picture) << "the picture changed";
    }
    // A tick is 10 ms; painting 12000 pixels square takes over a hundred.
    EXPECT_LE(cpuTicksOf(m_gallery->pid()) - ticks, 3);
}

TEST_F(LargeWindow, AWindowLargerThanTheScreenCostsAScreenfulAndShowsItsVisiblePart) {
    const long resident = residentKilobytes();
    const long screenful = static_cast<long>(m_screen.width) * m_screen.height * 4 / 1024;
    // The background beyond the controls, as the window showed it before.
    const uint32_t background = m_picture.back();
    for (const Size large : {Size{12000, 12000}, Size{65535, 400}, Size{400, 65535}, Size{1, 1}}) {
        SCOPED_TRACE(::testing::Message() << "resized to " << large);
        ASSERT_NO_FATAL_FAILURE(resizeTo(large));
        EXPECT_LE(residentKilobytes() - resident, 2 * screenful) << "more than the screen can show";
        if (large.width >= m_size.width && large.height >= m_size.height) {
            EXPECT_NO_FATAL_FAILURE(expectUsualPictureWithBackgroundBeyond(large, background));
        }
        // Shrunk back, every pixel is drawn again.
        ASSERT_NO_FATAL_FAILURE(resizeTo(m_size));
        EXPECT_EQ(grab({0, 0, m_size.width, m_size.height}), m_picture) << "not repainted fully";
    }
}

TEST_F(LargeWindow, ALargeWindowShowsMoreWhenTheScreenGrows) {
    if (!testing_support::programExists("xrandr")) GTEST_SKIP() << "xrandr is not installed";
    const uint32_t background = m_picture.back();
    // Xvfb shrinks its screen, complaining about its one output, and grows
    // it again up to the size it started with. The program starts anew on
    // the small screen.
    run({"xrandr", "--fb", "800x600"});
    Window root = None;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(m_observer->get(), m_observer->root(), &root, &x, &y, &width, &height, &border, &depth);
    ASSERT_EQ(width, 800u) << "the screen did not shrink";
    m_gallery.reset();
    ASSERT_NO_FATAL_FAILURE(startGallery());
    XSelectInput(m_observer->get(), m_window, StructureNotifyMask);
    const Size large{12000, 12000};
    ASSERT_NO_FATAL_FAILURE(resizeTo(large));
    run({"xrandr", "--fb", std::to_string(m_screen.width) + "x" + std::to_string(m_screen.height)}, true);
    waitUntilIdle();
    EXPECT_NO_FATAL_FAILURE(expectUsualPictureWithBackgroundBeyond(large, background));
}

}  // namespace
