// The program as a native client of a Wayland compositor (a private headless
// sway): it shows the same pixels as the scripted driver at scale 1 and 2,
// takes clicks, drags, chords and typed text as on X11, carries text both
// ways through the clipboard and the primary selection, follows a change of
// scale while it runs, and closes with 0 when the compositor asks. Where the
// compositor draws no frame, the program draws its own, which moves the
// window and closes it.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/wayland/wayland_frame.h"
#include "platform/framework/main/window_frame.h"
#include "platform/gdi/png.h"
#include "platform/winapi.h"
#include "tests/support/chord_names.h"
#include "tests/support/gallery_on_server.h"
#include "tests/support/sway.h"
#include "tools/script/script.h"

namespace {

using testing_support::Child;
using testing_support::ChildOptions;
using testing_support::chordName;
using testing_support::nowMs;
using testing_support::SwaySession;
using testing_support::TempFile;

constexpr int64_t kTimeoutMs = 20000;
constexpr int kWidth = 538, kHeight = 429;

int countDifferent(const display::Bitmap& a, const display::Bitmap& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int different = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) different += a.pixels[i] != b.pixels[i];
    return different;
}

class GalleryOnSway : public ::testing::Test {
protected:
    void TearDown() override {
        m_input.reset();
        m_gallery.reset();
        m_sway.reset();
    }

    bool startSway(int scale, const std::string& extraConfig = {}) {
        std::string why;
        m_sway = SwaySession::start(scale, extraConfig, why);
        if (!m_sway) m_skipReason = why;
        return m_sway != nullptr;
    }

    ChildOptions onSway() const {
        ChildOptions options{.environment = m_sway->environment()};
        options.environment.emplace_back("LC_ALL", "C.UTF-8");
        return options;
    }

    // Starts gallery and waits until its window is on the screen and the
    // program has come to rest.
    void startGallery(
        const std::vector<std::pair<std::string, std::optional<std::string>>>& environment = {}) {
        ChildOptions options = onSway();
        options.environment.insert(options.environment.end(), environment.begin(), environment.end());
        m_gallery = std::make_unique<Child>(std::vector<std::string>{GALLERY_BINARY}, options);
        const int64_t deadline = nowMs() + kTimeoutMs;
        while (!m_sway->showsWindow("gallery") && m_gallery->running() && nowMs() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        m_gallery->drainOutput();
        ASSERT_TRUE(m_sway->showsWindow("gallery")) << "no window; the program said: " << m_gallery->errors();
        waitUntilIdle();
    }

    void waitUntilIdle() {
        const int64_t deadline = nowMs() + kTimeoutMs;
        int resting = 0;
        auto last = testing_support::readProcessState(m_gallery->pid());
        while (resting < 5 && nowMs() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const auto now = testing_support::readProcessState(m_gallery->pid());
            resting = now.state == 'S' && now.ticks == last.ticks ? resting + 1 : 0;
            last = now;
        }
    }

    // The window's place on the screen as grim sees it: the top-left
    // corner, in logical pixels.
    display::Bitmap windowPicture(int logicalWidth = kWidth, int logicalHeight = kHeight) {
        const TempFile png(".png");
        Child grim({"grim", "-g", "0,0 " + std::to_string(logicalWidth) + "x" + std::to_string(logicalHeight),
                    png.path()},
                   onSway());
        EXPECT_TRUE(grim.waitForExit(kTimeoutMs) && grim.exitedCleanly()) << grim.errors();
        display::Bitmap picture;
        EXPECT_TRUE(gdi::readPng(png.path(), picture)) << "no picture from grim";
        return picture;
    }

    // Takes pictures until one equals the expected one (a frame may still be
    // on its way); returns the number of pixels that differ in the last.
    int differenceFrom(const display::Bitmap& expected, int logicalWidth = kWidth,
                       int logicalHeight = kHeight) {
        const int64_t deadline = nowMs() + kTimeoutMs;
        int different = -1;
        do {
            different = countDifferent(windowPicture(logicalWidth, logicalHeight), expected);
            if (different == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (nowMs() < deadline);
        return different;
    }

    static display::Bitmap scriptedPicture(const std::string& source,
                                           const std::vector<std::string>& options = {}) {
        const TempFile png(".png");
        std::vector<std::string> argv{GALLERY_SCRIPT};
        argv.insert(argv.end(), options.begin(), options.end());
        Child script(argv, ChildOptions{.feedInput = true, .environment = {{"LC_ALL", "C.UTF-8"}}});
        script.write(source + "shot " + png.path() + "\n");
        script.closeInput();
        EXPECT_TRUE(script.waitForExit(kTimeoutMs) && script.exitedCleanly()) << script.errors();
        display::Bitmap picture;
        EXPECT_TRUE(gdi::readPng(png.path(), picture)) << "no picture from gallery-script";
        return picture;
    }

    // Sends lines to the virtual pointer and keyboard and waits until the
    // compositor has taken each.
    void input(const std::vector<std::string>& lines) {
        if (!m_input) {
            m_input =
                std::make_unique<Child>(std::vector<std::string>{GALLERY_WAYLAND_INPUT},
                                        ChildOptions{.feedInput = true, .environment = onSway().environment});
            ASSERT_TRUE(waitForAnswers("ready", 1)) << m_input->errors();
            m_answers = 0;
            // The program takes the new devices (see the seat's capabilities).
            waitUntilIdle();
        }
        for (const std::string& line : lines) {
            m_input->write(line + "\n");
            ASSERT_TRUE(waitForAnswers("ok", ++m_answers))
                << line << ": " << m_input->printed() << m_input->errors();
        }
    }

    // The devices go away: pictures then show no pointer.
    void endInput() {
        if (!m_input) return;
        m_input->closeInput();
        EXPECT_TRUE(m_input->waitForExit(kTimeoutMs));
        m_input.reset();
        waitUntilIdle();
    }

    bool waitForAnswers(const std::string& word, size_t count) {
        const int64_t deadline = nowMs() + kTimeoutMs;
        for (;;) {
            m_input->drainOutput();
            size_t found = 0;
            for (size_t at = m_input->printed().find(word + "\n"); at != std::string::npos;
                 at = m_input->printed().find(word + "\n", at + 1))
                ++found;
            if (found >= count) return true;
            if (!m_input->running() || nowMs() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Text typed through wtype, which sends it with keymaps of its own.
    void type(const std::string& text) {
        Child wtype({"wtype", "-s", "150", "-d", "10", text}, onSway());
        EXPECT_TRUE(wtype.waitForExit(kTimeoutMs) && wtype.exitedCleanly()) << wtype.errors();
        waitUntilIdle();
    }

    // Plays the input commands of a script: pointer and chords through the
    // virtual devices, text through wtype.
    void play(const std::string& source) {
        std::optional<script::ParseError> error;
        const auto commands = script::parse(source, error);
        ASSERT_FALSE(error) << "script line " << error->line << ": " << error->message;
        using Kind = script::Command::Kind;
        std::optional<std::pair<int, int>> lastPress;
        for (const script::Command& c : commands) {
            const std::string at = "move " + std::to_string(c.x) + " " + std::to_string(c.y);
            // Separate presses of a script are never a double click.
            const bool press = c.kind == Kind::Click || c.kind == Kind::DoubleClick ||
                               c.kind == Kind::RightClick || c.kind == Kind::Press;
            if (press && lastPress && std::abs(lastPress->first - c.x) <= 16 &&
                std::abs(lastPress->second - c.y) <= 16)
                std::this_thread::sleep_for(std::chrono::milliseconds(600));
            if (press) lastPress = std::pair{c.x, c.y};
            switch (c.kind) {
                case Kind::Click:
                    input({at, "down left", "up left"});
                    break;
                case Kind::DoubleClick:
                    input({at, "down left", "up left", "down left", "up left"});
                    break;
                case Kind::RightClick:
                    input({at, "down right", "up right"});
                    break;
                case Kind::Press:
                    input({at, "down left"});
                    break;
                case Kind::Move:
                    input({at});
                    break;
                case Kind::Release:
                    input({at, "up left"});
                    break;
                case Kind::Key: {
                    std::string line = "key";
                    for (const script::Chord& chord : c.chords) line += " " + chordName(chord);
                    input({line});
                    break;
                }
                case Kind::Type:
                    type(c.text);
                    break;
                default:
                    ADD_FAILURE() << "script line " << c.line << " is not input";
            }
            if (HasFatalFailure()) return;
        }
        endInput();
    }

    // What another program pastes, once it is the expected text or the
    // wait is over: the program takes its input in its own time.
    std::string pasteOnce(bool primary, const std::string& expected) {
        const int64_t deadline = nowMs() + kTimeoutMs;
        std::string pasted = paste(primary);
        while (pasted != expected && nowMs() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            pasted = paste(primary);
        }
        return pasted;
    }

    std::string paste(bool primary) {
        std::vector<std::string> argv{"wl-paste", "-n"};
        if (primary) argv.push_back("--primary");
        Child tool(argv, onSway());
        EXPECT_TRUE(tool.waitForExit(kTimeoutMs)) << "wl-paste did not end";
        return tool.printed();
    }

    // Where sway has put the window (its frame included), in logical pixels.
    std::optional<std::pair<int, int>> windowPlace() const {
        const auto tree = m_sway->swaymsg({"-t", "get_tree"});
        if (!tree) return std::nullopt;
        const size_t window = tree->find("\"app_id\": \"gallery\"");
        if (window == std::string::npos) return std::nullopt;
        const size_t rect = tree->rfind("\"rect\": {", window);
        if (rect == std::string::npos) return std::nullopt;
        static const std::regex place(R"("x": (-?\d+),\s*"y": (-?\d+))");
        std::smatch found;
        const std::string text = tree->substr(rect, window - rect);
        if (!std::regex_search(text, found, place)) return std::nullopt;
        return std::pair{std::stoi(found[1]), std::stoi(found[2])};
    }

    std::unique_ptr<SwaySession> m_sway;
    std::unique_ptr<Child> m_gallery;
    std::unique_ptr<Child> m_input;
    size_t m_answers = 0;
    std::string m_skipReason;
};

#define START_SWAY_OR_SKIP(...)                                                   \
    do {                                                                          \
        if (!startSway(__VA_ARGS__)) GTEST_SKIP() << "no sway: " << m_skipReason; \
    } while (false)

TEST_F(GalleryOnSway, ShowsTheScriptedDriversPixelsAtScaleOneAndTwo) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        START_SWAY_OR_SKIP(scale);
        ASSERT_NO_FATAL_FAILURE(startGallery());
        const display::Bitmap scripted = scriptedPicture("", {"--scale", std::to_string(scale)});
        ASSERT_EQ(scripted.width, kWidth * scale);
        EXPECT_EQ(differenceFrom(scripted), 0);
        TearDown();
    }
}

// Clicks, a double click, a right click with its menu, a drag, chords and
// typed text with letters beyond ASCII, ending on a push button.
const char* const kInput = R"(click 90 150
click 90 180
click 90 285
dblclick 180 16
type Nur
key Ctrl+End Enter
type Grüße aus Bärlin
rclick 210 100
key Escape
click 210 250
click 252 275
press 193 385
move 205 385
move 220 385
release 220 385
key Left
click 330 50
click 330 70
click 330 100
click 330 190
key Down Up Tab
)";

TEST_F(GalleryOnSway, RealInputGivesTheScriptedDriversPicture) {
    const display::Bitmap scripted = scriptedPicture(kInput);
    START_SWAY_OR_SKIP(1);
    ASSERT_NO_FATAL_FAILURE(startGallery());
    ASSERT_NO_FATAL_FAILURE(play(kInput));
    EXPECT_EQ(differenceFrom(scripted), 0);
}

// What an input method commits (text-input-v3) arrives as typed text.
TEST_F(GalleryOnSway, AnInputMethodsTextArrivesAsTyped) {
    const char* const typed = "click 210 80\nkey Ctrl+End\ntype Grüße 漢字\nclick 210 250\n";
    const display::Bitmap scripted = scriptedPicture(typed);
    START_SWAY_OR_SKIP(1);
    ASSERT_NO_FATAL_FAILURE(startGallery());
    ASSERT_NO_FATAL_FAILURE(input({"move 210 80", "down left", "up left", "key ctrl+End", "commit Grüße 漢字",
                                   "move 210 250", "down left", "up left"}));
    endInput();
    EXPECT_EQ(differenceFrom(scripted), 0);
}

TEST_F(GalleryOnSway, BothSelectionsCarryTextBothWays) {
    START_SWAY_OR_SKIP(1);
    ASSERT_NO_FATAL_FAILURE(startGallery());
    // Field 302 selected whole and copied: the primary selection holds it
    // from the selecting, the clipboard from Ctrl+C.
    ASSERT_NO_FATAL_FAILURE(input({"move 210 200", "down left", "up left", "key ctrl+a ctrl+c"}));
    EXPECT_EQ(pasteOnce(false, "Auch HIER Copy!"), "Auch HIER Copy!");
    EXPECT_EQ(pasteOnce(true, "Auch HIER Copy!"), "Auch HIER Copy!");

    // Another program's text pasted over field 301, shown in 302 and copied
    // from there: the other program then no longer holds the clipboard.
    const std::string offered = "Grüße aus\nBärlin";
    Child copy({"wl-copy", "--foreground", offered}, onSway());
    ASSERT_EQ(pasteOnce(false, offered), offered);
    ASSERT_NO_FATAL_FAILURE(
        input({"move 210 80", "down left", "up left", "key ctrl+a ctrl+v", "move 210 250", "down left",
               "up left", "move 210 200", "down left", "up left", "key ctrl+a ctrl+c"}));
    EXPECT_TRUE(copy.waitForExit(kTimeoutMs)) << "the clipboard did not move";
    EXPECT_EQ(pasteOnce(false, offered), offered);

    // The middle button pastes another program's primary selection.
    Child copyPrimary({"wl-copy", "--foreground", "--primary", "Mitte"}, onSway());
    ASSERT_EQ(pasteOnce(true, "Mitte"), "Mitte");
    ASSERT_NO_FATAL_FAILURE(input({"move 230 20", "down middle", "up middle", "move 210 250", "down left",
                                   "up left", "move 210 200", "down left", "up left", "key ctrl+a"}));
    EXPECT_TRUE(copyPrimary.waitForExit(kTimeoutMs)) << "the primary selection did not move";
    EXPECT_NE(paste(true).find("Mitte"), std::string::npos);
}

// A tiling compositor gives the window a size of its own choosing: the
// program lays itself out for it as for a resize by the user.
TEST_F(GalleryOnSway, TakesTheSizeATilingCompositorGives) {
    const display::Bitmap scripted = scriptedPicture("resize 1280 1024\n");
    START_SWAY_OR_SKIP(1, "for_window [app_id=\"gallery\"] floating disable");
    ASSERT_NO_FATAL_FAILURE(startGallery());
    EXPECT_EQ(differenceFrom(scripted, 1280, 1024), 0);
}

TEST_F(GalleryOnSway, CloseThroughTheCompositorEndsWithZero) {
    START_SWAY_OR_SKIP(1);
    ASSERT_NO_FATAL_FAILURE(startGallery());
    ASSERT_TRUE(m_sway->swaymsg({"[app_id=gallery] kill"}));
    ASSERT_TRUE(m_gallery->waitForExit(kTimeoutMs)) << "the program did not close";
    EXPECT_EQ(m_gallery->exitCode(), 0) << m_gallery->errors();
}

TEST_F(GalleryOnSway, TheCompositorGoingAwayEndsTheProgramWithOneLine) {
    START_SWAY_OR_SKIP(1);
    ASSERT_NO_FATAL_FAILURE(startGallery());
    m_sway.reset();
    ASSERT_TRUE(m_gallery->waitForExit(kTimeoutMs)) << "the program did not end";
    EXPECT_EQ(m_gallery->exitCode(), 1);
    EXPECT_EQ(m_gallery->errors(), "gallery: lost the connection to the Wayland compositor\n");
}

// The frame the program draws where the compositor draws none: the client
// area keeps its pixels inside it, a drag on the title bar moves the window
// and the close box ends the program with 0.
TEST_F(GalleryOnSway, ItsOwnFrameShowsMovesAndCloses) {
    const display::Bitmap client = scriptedPicture("");
    START_SWAY_OR_SKIP(1);
    ASSERT_NO_FATAL_FAILURE(startGallery({{"GALLERY_DECORATIONS", "client"}}));

    display::WindowFrame frame = display::wayland::frameLayout(kWidth, kHeight);
    frame.titleUtf8 = "Test";
    frame.active = true;
    display::Bitmap expected;
    expected.resize(frame.width, frame.height);
    paintClassicFrame(expected, frame);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            expected
                .pixels[static_cast<size_t>(y + frame.client.top) * expected.width + x + frame.client.left] =
                client.at(x, y);
    EXPECT_EQ(differenceFrom(expected, frame.width, frame.height), 0);
    ASSERT_EQ(windowPlace(), (std::pair{0, 0}));

    // Pressed on the title and dragged: the compositor moves the window by
    // as much as the pointer moves once the drag has begun.
    const int titleY = (frame.caption.top + frame.caption.bottom) / 2;
    ASSERT_NO_FATAL_FAILURE(input(
        {"move 100 " + std::to_string(titleY), "down left", "move 110 " + std::to_string(titleY + 10)}));
    waitUntilIdle();
    ASSERT_NO_FATAL_FAILURE(input({"move 260 " + std::to_string(titleY + 160), "up left"}));
    const int64_t deadline = nowMs() + kTimeoutMs;
    while (windowPlace() != std::pair{150, 150} && nowMs() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(windowPlace(), (std::pair{150, 150}));

    const int closeX = 150 + (frame.closeBox.left + frame.closeBox.right) / 2;
    const int closeY = 150 + (frame.closeBox.top + frame.closeBox.bottom) / 2;
    ASSERT_NO_FATAL_FAILURE(
        input({"move " + std::to_string(closeX) + " " + std::to_string(closeY), "down left", "up left"}));
    ASSERT_TRUE(m_gallery->waitForExit(kTimeoutMs)) << "the close box did not close the program";
    EXPECT_EQ(m_gallery->exitCode(), 0) << m_gallery->errors();
}

TEST_F(GalleryOnSway, FollowsAChangeOfScaleWhileItRuns) {
    START_SWAY_OR_SKIP(1);
    ASSERT_NO_FATAL_FAILURE(startGallery());
    ASSERT_TRUE(m_sway->swaymsg({"output", "HEADLESS-1", "scale", "2"}));
    EXPECT_EQ(differenceFrom(scriptedPicture("", {"--scale", "2"})), 0);
    ASSERT_TRUE(m_sway->swaymsg({"output", "HEADLESS-1", "scale", "1"}));
    EXPECT_EQ(differenceFrom(scriptedPicture("")), 0);
}

}  // namespace
