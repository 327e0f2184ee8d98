// The real program under a private X server, met as a person and other
// programs meet it: its window appears, real input through xdotool gives the
// same picture as the scripted driver, text travels through the real
// clipboard, every way of closing ends it with status 0, it fails clearly
// without a display, and it sleeps while nobody uses it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/display.h"
#include "platform/gdi/png.h"
#include "platform/winapi.h"
#include "tests/support/chord_names.h"
#include "tests/support/gallery_on_server.h"
#include "tests/support/xvfb.h"
#include "tools/script/script.h"

namespace {

using testing_support::Child;
using testing_support::ChildOptions;
using testing_support::chordName;
using testing_support::readProcessState;

// Every wait for the program or a tool ends after this long.
constexpr int64_t kTimeoutMs = 10000;

// Where two pictures differ: how many pixels, and the rectangle around them.
struct Difference {
    int pixels = 0;
    display::Rect box{1 << 20, 1 << 20, -1, -1};
};

Difference difference(const display::Bitmap& a, const display::Bitmap& b) {
    Difference d;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (a.at(x, y) == b.at(x, y)) continue;
            ++d.pixels;
            d.box = {std::min(d.box.left, x), std::min(d.box.top, y), std::max(d.box.right, x + 1),
                     std::max(d.box.bottom, y + 1)};
        }
    }
    return d;
}

std::ostream& operator<<(std::ostream& out, const Difference& d) {
    return out << d.pixels << " pixels differ within (" << d.box.left << ", " << d.box.top << ") to ("
               << d.box.right << ", " << d.box.bottom << ")";
}

// ---------------------------------------------------------------- scripts as X input

// Turns the input commands of a script into xdotool command lines acting on
// the window, one per command. Commands that only look at the window have
// no part in the input and are refused.
class XInputScript {
public:
    explicit XInputScript(Window window) : m_window(std::to_string(window)) {}

    std::vector<std::vector<std::string>> translate(const std::string& source) {
        std::optional<script::ParseError> error;
        const auto commands = script::parse(source, error);
        if (error) ADD_FAILURE() << "script line " << error->line << ": " << error->message;
        std::vector<std::vector<std::string>> lines;
        for (const script::Command& c : commands) lines.push_back(translate(c));
        return lines;
    }

private:
    using Kind = script::Command::Kind;

    std::vector<std::string> translate(const script::Command& c) {
        switch (c.kind) {
            case Kind::Click:
                return press(c, {"click", "1"});
            case Kind::DoubleClick:
                return press(c, {"click", "--repeat", "2", "--delay", "50", "1"});
            case Kind::RightClick:
                return press(c, {"click", "3"});
            case Kind::Press:
                return press(c, {"mousedown", "1"});
            case Kind::Move:
                return pointerTo(c, {});
            case Kind::Release:
                return pointerTo(c, {"mouseup", "1"});
            case Kind::Key: {
                std::vector<std::string> line{"key", "--delay", "20"};
                for (const script::Chord& chord : c.chords) line.push_back(chordName(chord));
                return line;
            }
            case Kind::Type:
                return {"type", "--delay", "20", c.text};
            default:
                break;
        }
        ADD_FAILURE() << "script line " << c.line << " is not input";
        return {"sleep", "0"};
    }

    std::vector<std::string> pointerTo(const script::Command& c, const std::vector<std::string>& then) {
        std::vector<std::string> line{"mousemove", "--window", m_window, std::to_string(c.x),
                                      std::to_string(c.y)};
        line.insert(line.end(), then.begin(), then.end());
        return line;
    }

    // Separate presses of a script are never a double click. Real time
    // passes between them only as fast as xdotool starts, so a press near
    // the last one waits out the double-click time first.
    std::vector<std::string> press(const script::Command& c, const std::vector<std::string>& then) {
        std::vector<std::string> line;
        const bool near =
            m_lastPress && std::abs(m_lastPress->x - c.x) <= kNear && std::abs(m_lastPress->y - c.y) <= kNear;
        if (near) line = {"sleep", "0.6"};
        m_lastPress = POINT{c.x, c.y};
        for (std::string& part : pointerTo(c, then)) line.push_back(std::move(part));
        return line;
    }

    static constexpr int kNear = 16;
    std::string m_window;
    std::optional<POINT> m_lastPress;
};

// ---------------------------------------------------------------- the program on a server

class GalleryOnX : public testing_support::GalleryOnServer {
protected:
    // Starts the program and waits until its window "Test" is shown and the
    // program has come to rest.
    void startGallery() {
        GalleryOnServer::startGallery();
        if (!HasFatalFailure()) waitUntilIdle();
    }

    // The server's keyboard has no umlauts, sharp s or euro sign; a German
    // one would.
    void addGermanKeys() {
        testing_support::addKeysToKeyboard(m_observer->get(), {{XK_adiaeresis, XK_Adiaeresis},
                                                               {XK_odiaeresis, XK_Odiaeresis},
                                                               {XK_udiaeresis, XK_Udiaeresis},
                                                               {XK_ssharp, XK_ssharp},
                                                               {XK_EuroSign, XK_EuroSign}});
    }

    // Gives the window the keyboard, as clicking its title would.
    void focusWindow() { xdotool({"windowfocus", "--sync", std::to_string(m_window)}); }

    // Selects all of the read-only field 302 and copies it with the keyboard;
    // returns what another program then reads from the clipboard.
    std::string copiedFromField302() {
        const Window before = clipboardOwner();
        clickAt(210, 200);
        xdotool({"key", "ctrl+a", "ctrl+c"});
        EXPECT_TRUE(waitForClipboardOwnerOtherThan(before)) << "the clipboard did not move";
        return clipboardText();
    }
};

TEST_F(GalleryOnX, WindowTestAppearsWithTheClassicClientSizeAndItsGreyBackground) {
    ASSERT_NO_FATAL_FAILURE(startGallery());
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(m_observer->get(), m_window, &attributes));
    EXPECT_EQ(attributes.width, 538);
    EXPECT_EQ(attributes.height, 429);
    EXPECT_EQ(attributes.map_state, IsViewable);
    const display::Bitmap picture = windowPicture();
    ASSERT_EQ(picture.width, 538);
    ASSERT_EQ(picture.height, 429);
    // The corner below the close button, where no control stands.
    EXPECT_EQ(picture.at(520, 410), 0xC0C0C0u);
    EXPECT_TRUE(m_gallery->running());
}

// A session that touches every kind of control and ends with the focus on a
// push button, where no caret blinks.
const char* const kEveryControlFamily =
    R"(# Left column: the tri-state box twice, the other box, a radio button,
# the disabled button, and the summary.
click 90 150
click 90 150
click 90 180
click 90 285
click 90 120
click 90 380
# Middle column: field 301 edited by word, key and context menu and then
# copied, the up-down control, trackbar A by page, trackbar B dragged and
# by key, and the scroll bar by arrow and page.
dblclick 180 16
type Nur
key Ctrl+End Enter
type Grüße aus Bärlin
rclick 210 100
key Escape
click 210 250
click 252 275
click 250 345
press 193 385
move 205 385
move 220 385
release 220 385
key Left
click 255 412
click 230 412
# Right column: the drop-down list, the list, the summary, the date picker,
# the calendar and the weekdays; Tab then takes the focus to the close button.
click 330 20
click 330 50
click 330 70
click 330 100
click 330 190
click 300 220
key Up
click 390 320
click 330 410
key Tab
)";

TEST_F(GalleryOnX, RealInputGivesTheSamePictureAsTheScriptedDriver) {
    const display::Bitmap scripted = scriptedPicture(kEveryControlFamily);
    ASSERT_EQ(scripted.width, 538);

    ASSERT_NO_FATAL_FAILURE(startGallery());
    addGermanKeys();
    focusWindow();
    for (const auto& line : XInputScript(m_window).translate(kEveryControlFamily)) xdotool(line);
    waitUntilIdle();
    const display::Bitmap real = windowPicture();
    ASSERT_EQ(real.width, scripted.width);
    ASSERT_EQ(real.height, scripted.height);
    EXPECT_EQ(difference(real, scripted).pixels, 0) << difference(real, scripted);
}

TEST_F(GalleryOnX, TextTravelsThroughTheClipboardToAndFromOtherPrograms) {
    ASSERT_NO_FATAL_FAILURE(startGallery());
    focusWindow();
    EXPECT_EQ(copiedFromField302(), "Auch HIER Copy!");

    // Another program offers lines with letters beyond ASCII; they are
    // pasted over the whole of field 301 and shown in field 302.
    const std::string offered = "Grüße aus\nBärlin";
    const Window ours = clipboardOwner();
    Child xclip({"xclip", "-selection", "clipboard", "-i", "-quiet"},
                ChildOptions{.feedInput = true, .environment = onServer().environment});
    xclip.write(offered);
    xclip.closeInput();
    waitForClipboardOwnerOtherThan(ours);
    clickAt(210, 80);
    xdotool({"key", "ctrl+a", "ctrl+v"});
    clickAt(210, 250);
    EXPECT_EQ(copiedFromField302(), offered);
}

TEST_F(GalleryOnX, TypedTextTravelsThroughShowTextToTheRealClipboard) {
    ASSERT_NO_FATAL_FAILURE(startGallery());
    addGermanKeys();
    focusWindow();
    clickAt(200, 80);
    xdotool({"key", "ctrl+a"});
    typeOnKeymap("Bären €");
    xdotool({"key", "Return"});
    xdotool({"type", "--delay", "20", "zwei"});
    clickAt(210, 250);
    EXPECT_EQ(copiedFromField302(), "Bären €\nzwei") << "typed into 301, shown in 302 by Zeige Text";
}

// Text in several scripts, typed and pasted, reaches other programs whole,
// while the program, built with 8-bit texts, reads "?" for what its code
// page lacks.
TEST_F(GalleryOnX, TextInSeveralScriptsTravelsThroughTheRealClipboardWhole) {
    ASSERT_NO_FATAL_FAILURE(startGallery());
    focusWindow();
    const std::string typed = "Привет Ελλάδα שלום 日本";
    clickAt(200, 80);
    xdotool({"key", "ctrl+a"});
    typeOnKeymap(typed);
    xdotool({"key", "ctrl+a", "ctrl+c"});
    EXPECT_TRUE(waitForClipboardOwnerOtherThan(None)) << "the field's text was not copied";
    EXPECT_EQ(clipboardText(), typed);

    const std::string offered = "Grüße: Кириллица\nעברית ٣ 中文 😀";
    const Window ours = clipboardOwner();
    Child xclip({"xclip", "-selection", "clipboard", "-i", "-quiet"},
                ChildOptions{.feedInput = true, .environment = onServer().environment});
    xclip.write(offered);
    xclip.closeInput();
    ASSERT_TRUE(waitForClipboardOwnerOtherThan(ours));
    const Window theirs = clipboardOwner();
    clickAt(210, 80);
    xdotool({"key", "ctrl+a", "ctrl+v", "ctrl+a", "ctrl+c"});
    EXPECT_TRUE(waitForClipboardOwnerOtherThan(theirs)) << "the pasted text was not copied back";
    EXPECT_EQ(clipboardText(), offered) << "field 301 holds what was pasted, whole";
    // The program owns the clipboard already, so only the text tells that
    // field 302 was copied.
    clickAt(210, 250);
    clickAt(210, 200);
    xdotool({"key", "ctrl+a", "ctrl+c"});
    waitUntilIdle();
    EXPECT_EQ(clipboardText(), "Grüße: ?????????\n????? ? ?? ?")
        << "Zeige Text shows what the program reads of field 301";
}

// Every way a person closes the window.
enum class CloseRoute { AltF4, CloseBox, Schliessen };

class GalleryClosing : public GalleryOnX, public ::testing::WithParamInterface<CloseRoute> {
protected:
    void close(CloseRoute route) {
        switch (route) {
            case CloseRoute::AltF4:
                focusWindow();
                xdotool({"key", "alt+F4"});
                break;
            case CloseRoute::CloseBox:
                // What a window manager sends when its close box is clicked.
                run({GALLERY_XSHOT, "--window", "Test", "--close"}, true);
                break;
            case CloseRoute::Schliessen:
                xdotool({"mousemove", "--window", std::to_string(m_window), "450", "20", "click", "1"});
                break;
        }
    }
};

TEST_P(GalleryClosing, EndsTheProgramWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(startGallery());
    close(GetParam());
    ASSERT_TRUE(m_gallery->waitForExit(kTimeoutMs)) << "the program still runs";
    EXPECT_EQ(m_gallery->exitCode(), 0);
    EXPECT_EQ(m_gallery->errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Routes, GalleryClosing,
                         ::testing::Values(CloseRoute::AltF4, CloseRoute::CloseBox, CloseRoute::Schliessen),
                         [](const auto& info) {
                             switch (info.param) {
                                 case CloseRoute::AltF4:
                                     return "AltF4";
                                 case CloseRoute::CloseBox:
                                     return "CloseBox";
                                 case CloseRoute::Schliessen:
                                     return "Schliessen";
                             }
                             return "";
                         });

TEST_F(GalleryOnX, LeftAloneItUsesNoProcessorTime) {
    ASSERT_NO_FATAL_FAILURE(startGallery());
    // A few ticks of 10 ms allow for the kernel's own accounting.
    constexpr long kFewTicks = 3;
    const long before = readProcessState(m_gallery->pid()).ticks;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long after = readProcessState(m_gallery->pid()).ticks;
    ASSERT_TRUE(m_gallery->running());
    ASSERT_GE(before, 0);
    EXPECT_LE(after - before, kFewTicks) << "clock ticks used in 2 s of rest";
}

// ---------------------------------------------------------------- without a display

TEST(GalleryWithoutDisplay, ExitsWithStatusOneAndOneLineOnStandardError) {
    for (const std::optional<std::string>& display :
         {std::optional<std::string>{}, std::optional<std::string>{":9999"}}) {
        SCOPED_TRACE(display ? "DISPLAY=" + *display : "DISPLAY unset");
        Child gallery({GALLERY_BINARY}, ChildOptions{.environment = {{"DISPLAY", display}}});
        ASSERT_TRUE(gallery.waitForExit(kTimeoutMs)) << "the program still runs";
        EXPECT_EQ(gallery.exitCode(), 1);
        const std::string& said = gallery.errors();
        EXPECT_EQ(said.rfind("gallery: ", 0), 0u) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
        EXPECT_EQ(gallery.printed(), "");
    }
}

}  // namespace
