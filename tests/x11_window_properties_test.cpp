// What a desktop reads from the real program's window: who owns it, where it
// wants to be, its icon, and whether it still answers.
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/display/x11_xlib.h"
#include "tests/support/gallery_on_server.h"
#include "tests/support/xvfb.h"

namespace {

class GalleryWindow : public testing_support::GalleryOnServer {
protected:
    void SetUp() override {
        GalleryOnServer::SetUp();
        if (setUpStopped()) return;
        startGallery();
    }

    // A property of 32-bit numbers. Xlib hands each out in a long, with
    // the sign of a 32-bit integer carried into the upper half.
    std::vector<uint32_t> cardinals(const char* name, Atom* type = nullptr) {
        const std::string raw = m_observer->property(m_window, name, type);
        std::vector<long> items(raw.size() / sizeof(long));
        std::memcpy(items.data(), raw.data(), items.size() * sizeof(long));
        return std::vector<uint32_t>(items.begin(), items.end());
    }
};

TEST_F(GalleryWindow, NamesItsProcessAndMachineAndWantsItsPlaceAsAProgramDoes) {
    Atom type = None;
    EXPECT_EQ(cardinals("_NET_WM_PID", &type),
              std::vector<uint32_t>{static_cast<uint32_t>(m_gallery->pid())});
    EXPECT_EQ(type, XA_CARDINAL);

    char host[HOST_NAME_MAX + 1] = "";
    ASSERT_EQ(gethostname(host, sizeof host), 0);
    EXPECT_EQ(m_observer->property(m_window, "WM_CLIENT_MACHINE", &type), std::string(host));
    EXPECT_EQ(type, XA_STRING);

    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(m_observer->get(), m_window, &hints, &supplied));
    EXPECT_TRUE(hints.flags & PPosition);
    EXPECT_FALSE(hints.flags & USPosition) << "a window manager must be free to place a second instance";

    const auto protocols = m_observer->atomList(m_window, "WM_PROTOCOLS");
    EXPECT_EQ(std::set<Atom>(protocols.begin(), protocols.end()),
              (std::set<Atom>{m_observer->atom("WM_DELETE_WINDOW"), m_observer->atom("_NET_WM_PING")}));
}

// The icon property is a row of icons, each its width, its height and then
// its pixels; a window manager that meets a size that does not fit what
// follows drops the whole property.
TEST_F(GalleryWindow, CarriesTheApplicationIconInSeveralWellFormedSizes) {
    Atom type = None;
    const std::vector<uint32_t> data = cardinals("_NET_WM_ICON", &type);
    EXPECT_EQ(type, XA_CARDINAL);
    std::set<uint32_t> sizes;
    size_t at = 0;
    while (at + 2 <= data.size()) {
        const size_t width = data[at], height = data[at + 1];
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        ASSERT_EQ(width, height);
        ASSERT_LE(at + 2 + width * height, data.size()) << "the pixels run past the end";
        const uint32_t* pixels = &data[at + 2];
        // Alpha in the top byte: transparent in the corner, opaque white in
        // the middle.
        EXPECT_EQ(pixels[0] >> 24, 0u);
        EXPECT_EQ(pixels[(height / 2) * width + width / 2], 0xFFFFFFFFu);
        sizes.insert(static_cast<uint32_t>(width));
        at += 2 + width * height;
    }
    EXPECT_EQ(at, data.size()) << "bytes left over after the last icon";
    for (const uint32_t wanted : {16u, 32u, 48u, 64u}) EXPECT_TRUE(sizes.count(wanted)) << wanted;
}

// A window manager asks whether the program still answers, and offers to end
// it when it does not; the answer goes back to the root window.
TEST_F(GalleryWindow, AnswersAPingOnTheRootWindow) {
    const Atom protocols = m_observer->atom("WM_PROTOCOLS"), ping = m_observer->atom("_NET_WM_PING");
    for (const long stamp : {4711L, 4712L}) {
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = m_window;
        request.xclient.message_type = protocols;
        request.xclient.format = 32;
        request.xclient.data.l[0] = static_cast<long>(ping);
        request.xclient.data.l[1] = stamp;
        request.xclient.data.l[2] = static_cast<long>(m_window);
        XSendEvent(m_observer->get(), m_window, False, NoEventMask, &request);
        XFlush(m_observer->get());
        const auto answer = m_observer->waitFor([&](const XEvent& e) {
            return e.type == ClientMessage && e.xclient.message_type == protocols &&
                   static_cast<Atom>(e.xclient.data.l[0]) == ping && e.xclient.data.l[1] == stamp;
        });
        ASSERT_TRUE(answer) << "no answer to ping " << stamp;
        EXPECT_EQ(answer->xclient.window, m_observer->root());
        EXPECT_EQ(static_cast<Window>(answer->xclient.data.l[2]), m_window);
    }
    EXPECT_TRUE(m_gallery->running());
}

}  // namespace
