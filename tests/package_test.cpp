// The Debian package as a user gets it: made by cpack from this build,
// unpacked into a scratch root, it asks for its font (and, for the Wayland
// program, the Wayland libraries), carries the files a desktop needs, and
// the program in it shows the window on a real X server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/gdi/png.h"
#include "tests/support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Child;
using testing_support::ChildOptions;
using testing_support::VirtualServer;

// Default wait of five minutes for each tool run, long enough for cpack; the window test passes
// shorter limits of its own.
constexpr int64_t kTimeoutMs = 300000;

// `ok` is true only when the child ended within its time and exited cleanly; `printed` and
// `errors` hold what it wrote, kept even on failure for the failure messages.
struct Ran {
    bool ok = false;
    std::string printed;
    std::string errors;
};

// `stop` is called whether or not the wait ended, so a child that overran its time is stopped
// before its output is read, and the result then has `ok` false.
Ran run(const std::vector<std::string>& argv, const ChildOptions& options = {},
        int64_t timeoutMs = kTimeoutMs) {
    Child child(argv, options);
    const bool ended = child.waitForExit(timeoutMs);
    child.stop();
    return {ended && child.exitedCleanly(), child.printed(), child.errors()};
}

// Strips only trailing newlines and spaces, so a field printed as "a, b\n" compares equal to "a,
// b".
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class Package : public ::testing::Test {
protected:
    // Builds and unpacks the package once for every test in the suite. Each step returns early on
    // failure and leaves `s_root` empty, so SetUp then fails each test with `s_why`. `s_why` holds
    // the output of the last step that ran.
    static void SetUpTestSuite() {
        if (!GALLERY_LINKED_STATICALLY) return;
        char pattern[] = "/tmp/gallery-package-XXXXXX";
        if (!mkdtemp(pattern)) return;
        s_scratch = pattern;
        const Ran cpack =
            run({CPACK_COMMAND, "-G", "DEB", "--config", CPACK_CONFIG, "-B", s_scratch.string()});
        s_why = cpack.printed + cpack.errors;
        if (!cpack.ok) return;
        // If several .deb files are present, the last one the iterator yields is kept.
        for (const auto& entry : fs::directory_iterator(s_scratch))
            if (entry.path().extension() == ".deb") s_deb = entry.path();
        if (s_deb.empty()) return;
        const Ran unpack = run({"dpkg", "-x", s_deb.string(), (s_scratch / "root").string()});
        s_why = unpack.errors;
        if (unpack.ok) s_root = s_scratch / "root";
    }
    // Also removes the screenshots the window test writes into the scratch directory.
    static void TearDownTestSuite() {
        if (!s_scratch.empty()) fs::remove_all(s_scratch);
    }

    void SetUp() override {
        if (!GALLERY_LINKED_STATICALLY)
            GTEST_SKIP() << "the package is made from the statically linked program";
        ASSERT_FALSE(s_root.empty()) << "no package made and unpacked: " << s_why;
    }

    // Joins a path relative to the unpacked root; it must not start with '/', since an absolute
    // right side makes std::filesystem's `/` drop `s_root`.
    static fs::path installed(const std::string& path) { return s_root / path; }

    static inline fs::path s_scratch;
    static inline fs::path s_deb;
    static inline fs::path s_root;
    static inline std::string s_why;
};

TEST_F(Package, AsksForItsFontAndNoSharedLibrary) {
    const Ran depends = run({"dpkg-deb", "-f", s_deb.string(), "Depends"});
    ASSERT_TRUE(depends.ok) << depends.errors;
    // The Wayland libraries are for the Wayland program alone.
    EXPECT_EQ(trimmed(depends.printed),
              "fonts-liberation2, libwayland-client0, libwayland-cursor0, libxkbcommon0");

    // readelf -d lists the dynamic section; a "(NEEDED)" entry would name a shared library the
    // program loads at start.
    const Ran dynamic = run({"readelf", "-d", installed("usr/bin/gallery").string()});
    ASSERT_TRUE(dynamic.ok) << dynamic.errors;
    EXPECT_EQ(dynamic.printed.find("(NEEDED)"), std::string::npos) << dynamic.printed;
}

TEST_F(Package, InstallsWhatADesktopAndItsUsersLookFor) {
    for (const char* path :
         {"usr/bin/gallery", "usr/libexec/gallery/gallery-wayland", "usr/share/applications/gallery.desktop",
          "usr/share/metainfo/org.example.gallery.metainfo.xml", "usr/share/man/man1/gallery.1",
          "usr/share/doc/gallery/LICENSE", "usr/share/doc/gallery/THIRD-PARTY-NOTICES"})
        EXPECT_TRUE(fs::is_regular_file(installed(path))) << path << " is missing";

    // The desktop entry's icon, at every size the theme offers.
    const std::string entry = readFile(installed("usr/share/applications/gallery.desktop"));
    EXPECT_NE(entry.find("\nIcon=gallery\n"), std::string::npos) << entry;
    // One PNG per size under the hicolor theme, each checked to be exactly size by size pixels.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        display::Bitmap icon;
        EXPECT_TRUE(gdi::readPng(installed("usr/share/icons/hicolor/" + name + "/apps/gallery.png"), icon))
            << name;
        EXPECT_EQ(icon.width, size);
        EXPECT_EQ(icon.height, size);
    }

    // --no-net keeps the validation from fetching anything, so it runs offline.
    const Ran metainfo = run({"appstreamcli", "validate", "--no-net",
                              installed("usr/share/metainfo/org.example.gallery.metainfo.xml")});
    EXPECT_TRUE(metainfo.ok) << metainfo.printed << metainfo.errors;

    const std::string notices = readFile(installed("usr/share/doc/gallery/THIRD-PARTY-NOTICES"));
    EXPECT_NE(notices.find("Portions of this software are copyright © 2026 The FreeType Project"),
              std::string::npos);
}

// Takes a screenshot of the installed program's window on a virtual X server and one from
// gallery-script, and requires the two to match pixel for pixel. Both runs use LC_ALL=C.UTF-8, so
// they draw under the same locale.
TEST_F(Package, InstalledProgramShowsTheWindow) {
    std::string why;
    const auto server = VirtualServer::start({}, why);
    if (!server) GTEST_SKIP() << "no virtual X server: " << why;
    const ChildOptions onServer{.environment = {{"DISPLAY", server->name()}, {"LC_ALL", "C.UTF-8"}}};
    const std::string realShot = (s_scratch / "real.png").string();
    const std::string scriptedShot = (s_scratch / "scripted.png").string();

    // The program starts first; the screenshot tool waits for the window titled "Test", captures
    // it into `realShot` and closes it. That close is what lets the program exit within the ten
    // seconds checked below.
    Child gallery({installed("usr/bin/gallery").string()}, onServer);
    const Ran shot = run({GALLERY_XSHOT, "--window", "Test", "--out", realShot, "--close"}, onServer, 20000);
    EXPECT_TRUE(shot.ok) << shot.errors;
    EXPECT_TRUE(gallery.waitForExit(10000)) << "the installed program did not close";
    EXPECT_TRUE(gallery.exitedCleanly()) << gallery.errors();

    // With `feedInput` set, the script reads its commands from the pipe; closing the input ends
    // the script after the shot.
    Child script({GALLERY_SCRIPT}, ChildOptions{.feedInput = true, .environment = {{"LC_ALL", "C.UTF-8"}}});
    script.write("shot " + scriptedShot + "\n");
    script.closeInput();
    ASSERT_TRUE(script.waitForExit(20000) && script.exitedCleanly()) << script.errors();

    display::Bitmap real, scripted;
    ASSERT_TRUE(gdi::readPng(realShot, real)) << "no screenshot of the installed program's window";
    ASSERT_TRUE(gdi::readPng(scriptedShot, scripted));
    // A nonzero width shows that the scripted shot really holds an image, so equal sizes are not
    // both zero.
    ASSERT_GT(scripted.width, 0);
    EXPECT_EQ(real.width, scripted.width);
    EXPECT_EQ(real.height, scripted.height);
    EXPECT_TRUE(real.pixels == scripted.pixels)
        << "the installed program's window differs from the scripted one";
}

}  // namespace
