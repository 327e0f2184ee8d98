// The program on a virtual X server of its own, with an observer connection
// that sees its windows and the command-line X tools a person's desktop
// would run beside it (xdotool, xclip): what the tests of the real program
// on X share.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/display.h"
#include "platform/gdi/codepage.h"
#include "platform/gdi/png.h"
#include "tests/support/temp_file.h"
#include "tests/support/xvfb.h"

namespace testing_support {

// What the kernel says of a process: whether it runs or sleeps, and the CPU
// time it has used in user and system mode together, in clock ticks.
struct ProcessState {
    char state = '?';
    long ticks = -1;
};

inline ProcessState readProcessState(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(file, line);
    // The command name in parentheses may hold spaces; the fields after it
    // are plain: state is the first, user and system time the 12th and 13th.
    const size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) return {};
    std::istringstream fields(line.substr(nameEnd + 1));
    ProcessState process;
    std::string skipped;
    long user = 0, system = 0;
    fields >> process.state;
    for (int i = 0; i < 10; ++i) fields >> skipped;
    if (fields >> user >> system) process.ticks = user + system;
    return process;
}

// A figure of /proc/PID/status, such as VmRSS, in kilobytes; -1 when it
// cannot be read.
inline long statusKilobytes(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) != 0) continue;
        std::istringstream value(line.substr(field.size() + 1));
        long kilobytes = -1;
        value >> kilobytes;
        return kilobytes;
    }
    return -1;
}

class GalleryOnServer : public ::testing::Test {
protected:
    // Every wait for the program or a tool ends after this long.
    static constexpr int64_t kTimeoutMs = 10000;

    // Starts the server and the observer; the test is skipped when no
    // server can be started. A derived SetUp calls this first and returns
    // when the test is skipped or has failed.
    void SetUp() override {
        std::string why;
        if (!startServer({}, why)) GTEST_SKIP() << "no virtual X server: " << why;
        ASSERT_NE(m_observer->get(), nullptr) << "cannot connect to " << m_server->name();
    }

    // Starts a server of its own, and an observer on it; whatever ran on a
    // server before ends first, with it.
    bool startServer(const std::vector<std::string>& extraArguments, std::string& why) {
        m_gallery.reset();
        m_observer.reset();
        m_server = VirtualServer::start(extraArguments, why);
        if (!m_server) return false;
        m_observer = std::make_unique<Observer>(m_server->name());
        return true;
    }

    bool setUpStopped() const { return IsSkipped() || HasFatalFailure(); }

    // The environment of every child: this server, and a UTF-8 locale, in
    // which xdotool types letters beyond ASCII.
    virtual ChildOptions onServer() const {
        return ChildOptions{.environment = {{"DISPLAY", m_server->name()}, {"LC_ALL", "C.UTF-8"}}};
    }

    // Starts the program and waits until its window "Test" is shown.
    void startGallery() {
        m_gallery = std::make_unique<Child>(std::vector<std::string>{GALLERY_BINARY}, onServer());
        m_window = m_observer->waitUntilShown("Test", kTimeoutMs);
        m_gallery->drainOutput();
        ASSERT_NE(m_window, None) << "no window \"Test\" was shown; the program said: "
                                  << m_gallery->errors();
    }

    // Runs a tool to its end, with the input given, and returns what it
    // printed. A tool still running after the timeout fails the test, and so
    // does one that fails when `mustSucceed` (a tool that reads what may be
    // missing, such as xclip, may fail).
    std::string run(const std::vector<std::string>& argv, bool mustSucceed = false,
                    const std::string& input = {}) {
        ChildOptions options = onServer();
        options.feedInput = !input.empty();
        Child tool(argv, options);
        if (options.feedInput) {
            tool.write(input);
            tool.closeInput();
        }
        const bool ended = tool.waitForExit(kTimeoutMs);
        std::string command;
        for (const std::string& arg : argv) command += " " + arg;
        EXPECT_TRUE(ended) << "still running after " << kTimeoutMs << " ms:" << command;
        tool.stop();
        if (mustSucceed) {
            EXPECT_TRUE(tool.exitedCleanly()) << "failed:" << command << "\n" << tool.errors();
        }
        return tool.printed();
    }

    void xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        run(arguments, true);
    }

    // Xlib names the Unicode keysyms beyond Latin-1 in memory it never
    // frees, so those are named here in the form it reads back ("U0439").
    static std::string keysymName(char32_t c, KeySym key) {
        if (c >= 0x100) {
            char name[16];
            std::snprintf(name, sizeof name, "U%04X", static_cast<unsigned>(c));
            return name;
        }
        const char* name = XKeysymToString(key);
        return name ? name : "";
    }

    // Types the text key by key on a keymap that holds each of its letters
    // for the whole time. Left to itself, xdotool binds a letter the keymap
    // lacks to a spare key code only for the moment of its press, and a busy
    // program may look the key up after it was bound to the next letter.
    void typeOnKeymap(const std::string& utf8) {
        std::vector<std::pair<KeySym, KeySym>> missing;
        std::vector<std::string> keys = {"key", "--delay", "20"};
        for (const char32_t c : codepage::utf8ToUnicode(utf8)) {
            // Latin-1 keysyms are their code points; the rest of Unicode
            // has keysyms of its own above 0x01000000.
            const KeySym key = c < 0x100 ? c : 0x01000000 + c;
            const bool bound =
                XKeysymToKeycode(m_observer->get(), key) != 0 ||
                std::find(missing.begin(), missing.end(), std::pair{key, key}) != missing.end();
            if (!bound) missing.emplace_back(key, key);
            keys.push_back(keysymName(c, key));
            ASSERT_FALSE(keys.back().empty()) << "no keysym for U+" << std::hex << static_cast<uint32_t>(c);
        }
        addKeysToKeyboard(m_observer->get(), missing);
        for (const auto& [key, same] : missing)
            ASSERT_NE(XKeysymToKeycode(m_observer->get(), key), 0) << "no spare key code for keysym " << key;
        xdotool(keys);
    }

    // A click at a point of the program's window, in its client coordinates.
    void clickAt(int x, int y) {
        xdotool({"mousemove", "--window", std::to_string(m_window), std::to_string(x), std::to_string(y),
                 "click", "1"});
    }

    // Waits until the program sleeps and uses no CPU time for a while, that
    // is until it has handled all input that has reached it.
    void waitUntilIdle() {
        constexpr int kRestingSamples = 5;
        const int64_t deadline = nowMs() + kTimeoutMs;
        int resting = 0;
        ProcessState last = readProcessState(m_gallery->pid());
        while (resting < kRestingSamples && nowMs() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const ProcessState now = readProcessState(m_gallery->pid());
            resting = now.state == 'S' && now.ticks == last.ticks ? resting + 1 : 0;
            last = now;
        }
        EXPECT_EQ(resting, kRestingSamples) << "the program did not come to rest";
    }

    // The window's contents as the server shows them.
    display::Bitmap windowPicture() {
        const TempFile png(".png");
        run({GALLERY_XSHOT, "--window", "Test", "--out", png.path()}, true);
        display::Bitmap picture;
        EXPECT_TRUE(gdi::readPng(png.path(), picture)) << "no screenshot of the window";
        return picture;
    }

    // The picture gallery-script takes at the end of the script, run with
    // the options given, on no server.
    static display::Bitmap scriptedPicture(const std::string& source,
                                           const std::vector<std::string>& options = {}) {
        const TempFile png(".png");
        std::vector<std::string> argv{GALLERY_SCRIPT};
        argv.insert(argv.end(), options.begin(), options.end());
        Child script(argv, ChildOptions{.feedInput = true, .environment = {{"LC_ALL", "C.UTF-8"}}});
        script.write(source + "shot " + png.path() + "\n");
        script.closeInput();
        EXPECT_TRUE(script.waitForExit(kTimeoutMs)) << "gallery-script did not finish";
        EXPECT_TRUE(script.exitedCleanly()) << script.errors();
        display::Bitmap picture;
        EXPECT_TRUE(gdi::readPng(png.path(), picture)) << "no screenshot from gallery-script";
        return picture;
    }

    std::string clipboardText() { return run({"xclip", "-selection", "clipboard", "-o"}); }
    Window clipboardOwner() { return XGetSelectionOwner(m_observer->get(), m_observer->atom("CLIPBOARD")); }
    // Waits until the clipboard has changed hands; false when it has not in time.
    bool waitForClipboardOwnerOtherThan(Window previous, int64_t timeoutMs = kTimeoutMs) {
        const int64_t deadline = nowMs() + timeoutMs;
        while (clipboardOwner() == previous && nowMs() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return clipboardOwner() != previous;
    }

    std::unique_ptr<VirtualServer> m_server;
    std::unique_ptr<Observer> m_observer;
    std::unique_ptr<Child> m_gallery;
    Window m_window = None;
};

}  // namespace testing_support
