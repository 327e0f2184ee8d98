// How the program chooses its display system: a reachable Wayland compositor
// first, then an X display, either forced by GALLERY_BACKEND, and one line
// on stderr with exit code 1 when there is neither.
#include "platform/framework/main/backend_choice.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/xvfb.h"

namespace {

using testing_support::Child;
using testing_support::ChildOptions;

// Each case gives the value of GALLERY_BACKEND (null for unset), whether Wayland and X are
// reachable, and the expected backend. An empty value acts like an unset one, and a forced name
// wins even over what is reachable: "wayland" is chosen with no compositor. An unknown name such
// as "gtk" gives Unavailable even when both are reachable.
TEST(BackendChoice, WaylandFirstThenX11AndAForcedChoiceWins) {
    struct Case {
        const char* forced;
        bool wayland, x11;
        Backend expected;
    };
    for (const Case& c :
         {Case{nullptr, true, true, Backend::Wayland}, Case{nullptr, false, true, Backend::X11},
          Case{"", false, true, Backend::X11}, Case{nullptr, true, false, Backend::Wayland},
          Case{"x11", true, true, Backend::X11}, Case{"wayland", false, true, Backend::Wayland},
          Case{nullptr, false, false, Backend::Unavailable}, Case{"gtk", true, true, Backend::Unavailable}}) {
        SCOPED_TRACE(std::string(c.forced ? c.forced : "(unset)") + " " + std::to_string(c.wayland) +
                     std::to_string(c.x11));
        const BackendChoice choice = chooseBackend(c.forced, c.wayland, c.x11);
        EXPECT_EQ(choice.backend, c.expected);
        // The error text is empty exactly when a backend was chosen, so a caller can print it only
        // in the Unavailable case.
        EXPECT_EQ(choice.error.empty(), c.expected != Backend::Unavailable);
    }
}

// A compositor is reachable when its socket accepts a connection; a name
// alone, or a socket nobody listens on, is not one.
TEST(BackendChoice, ReachableOnlyWhereASocketListens) {
    // mkdtemp fills in the XXXXXX in place, so the name must be a writable array and not a string
    // literal.
    char dir[] = "/tmp/gallery-choice-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    // A relative WAYLAND_DISPLAY is looked up under XDG_RUNTIME_DIR, which points at this empty
    // directory. WAYLAND_SOCKET is unset so that no inherited connection can make the check pass.
    setenv("XDG_RUNTIME_DIR", dir, 1);
    unsetenv("WAYLAND_SOCKET");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(waylandReachable());
    setenv("WAYLAND_DISPLAY", "wayland-test", 1);
    // A name with no socket file behind it is not reachable.
    EXPECT_FALSE(waylandReachable());

    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = std::string(dir) + "/wayland-test";
    // This copies at most one byte less than sun_path holds, and the zeroed address leaves the
    // name terminated.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    // The relative name "wayland-test" now resolves to a listening socket inside the directory.
    EXPECT_TRUE(waylandReachable());
    setenv("WAYLAND_DISPLAY", path.c_str(), 1);
    EXPECT_TRUE(waylandReachable()) << "an absolute path";
    close(listener);
    // The socket file is still there after close, but a connection to it fails, so it no longer
    // counts.
    EXPECT_FALSE(waylandReachable()) << "nobody listens any more";
    unsetenv("WAYLAND_DISPLAY");
    // This removes the socket file together with the directory.
    std::filesystem::remove_all(dir);
}

TEST(BackendChoice, TheProgramSaysInOneLineWhenThereIsNoDisplay) {
    struct Case {
        std::optional<std::string> forced;
        const char* said;
    };
    for (const Case& c :
         {Case{std::nullopt,
               "gallery: no display to show the window on: neither a Wayland compositor (WAYLAND_DISPLAY) "
               "nor an X "
               "display (DISPLAY) can be reached\n"},
          Case{"wayland", "gallery: cannot connect to the Wayland compositor \"wayland-gone\"\n"},
          Case{"x11", "gallery: cannot open the X display: DISPLAY is not set\n"},
          Case{"none", "gallery: GALLERY_BACKEND must be x11 or wayland, not \"none\"\n"}}) {
        // The program runs with DISPLAY removed and WAYLAND_DISPLAY naming a socket that does not
        // exist. A nullopt GALLERY_BACKEND leaves that variable unset, so each case reaches a
        // different failure path.
        Child gallery({GALLERY_BINARY}, ChildOptions{.environment = {{"DISPLAY", std::nullopt},
                                                                     {"WAYLAND_DISPLAY", "wayland-gone"},
                                                                     {"XDG_RUNTIME_DIR", "/tmp"},
                                                                     {"GALLERY_BACKEND", c.forced}}});
        // The wait is bounded, so a program that opens a window anyway fails the test instead of
        // hanging it.
        ASSERT_TRUE(gallery.waitForExit(10000));
        EXPECT_EQ(gallery.exitCode(), 1);
        // The comparison is exact and includes the trailing newline, so any second line on stderr
        // fails it.
        EXPECT_EQ(gallery.errors(), c.said);
    }
}

}  // namespace
