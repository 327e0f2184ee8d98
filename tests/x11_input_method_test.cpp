// The real program with a real input-method server (uim-xim) that stops,
// starts or hangs while a person types: the program lives on, keeps typing
// with dead keys and compose sequences of its own while the server is away,
// takes the server up again when it is back, or when it only starts later,
// and does not freeze with a server that no longer answers.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/gallery_on_server.h"
#include "tests/support/xvfb.h"

namespace {

using testing_support::Child;
using testing_support::ChildOptions;
using testing_support::nowMs;
using testing_support::programExists;

// uim-xim serves only locales that the C library has; a machine may have
// none but C.UTF-8. A private copy of en_US.UTF-8 does for the server, while
// the program itself stays in C.UTF-8. Made once per run; empty when it
// cannot be made.
std::string makeServerLocales() {
    std::string path = "/tmp/gallery-xim-locales-XXXXXX";
    if (mkdtemp(path.data()) == nullptr) return {};
    const std::string command = "localedef -i en_US -f UTF-8 " + path + "/en_US.UTF-8 >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0) return path;
    std::filesystem::remove_all(path);
    return {};
}

const std::string& serverLocales() {
    // Never destroyed, so that the clean-up at exit can still read it.
    static const std::string* const folder = [] {
        const auto* path = new std::string(makeServerLocales());
        if (!path->empty()) std::atexit([] { std::filesystem::remove_all(serverLocales()); });
        return path;
    }();
    return *folder;
}

class InputMethodOnX : public testing_support::GalleryOnServer {
protected:
    void SetUp() override {
        if (!programExists("uim-xim")) GTEST_SKIP() << "uim-xim is not installed";
        if (serverLocales().empty()) GTEST_SKIP() << "localedef cannot make en_US.UTF-8";
        GalleryOnServer::SetUp();
        if (setUpStopped()) return;
        m_imSelection = m_observer->atom("@server=uim");
        // Windows of the server come and go while we walk the tree; a window
        // gone meanwhile is simply not counted.
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        // The server's keyboard has neither a dead key nor a compose key.
        testing_support::addKeysToKeyboard(m_observer->get(),
                                           {{XK_dead_acute, XK_dead_acute}, {XK_Multi_key, XK_Multi_key}});
    }

    ChildOptions onServer() const override {
        ChildOptions options = GalleryOnServer::onServer();
        options.environment.emplace_back("XMODIFIERS", "@im=uim");
        return options;
    }

    void startInputMethodServer() {
        ChildOptions options = onServer();
        options.environment.emplace_back("LOCPATH", serverLocales());
        m_ime = std::make_unique<Child>(std::vector<std::string>{"uim-xim", "--engine=direct"}, options);
        ASSERT_TRUE(waitUntil([&] { return imServerWindow() != None; })) << "uim-xim did not come up";
    }

    void stopInputMethodServer() {
        m_ime->stop();
        ASSERT_TRUE(waitUntil([&] { return imServerWindow() == None; }));
    }

    Window imServerWindow() { return XGetSelectionOwner(m_observer->get(), m_imSelection); }

    // The server makes a window for each program it serves, beside its own.
    int programsServed() {
        const Window own = imServerWindow();
        if (own == None) return 0;
        int windows = 0;
        countWindowsOfClient(m_observer->root(), own & ~clientBits, windows);
        return windows - 1;
    }

    // Clicks into the large field 301 and empties it; the caret then stays
    // there until typedSoFar() clicks elsewhere.
    void startTyping() {
        clickAt(200, 80);
        xdotool({"key", "ctrl+a", "BackSpace"});
    }

    // What field 301 holds as the program reads it, as "Zeige Text" shows it
    // in field 302 and the clipboard takes it from there.
    std::string typedSoFar() {
        clickAt(210, 250);
        return copiedFromFieldAt(210, 200);
    }

    // What the field at the point holds, as the clipboard takes it.
    std::string copiedFromFieldAt(int x, int y) {
        // The clipboard is emptied first, so that the program copying
        // shows as its owner even when it owned it before.
        const Atom clipboard = m_observer->atom("CLIPBOARD");
        XSetSelectionOwner(m_observer->get(), clipboard, None, CurrentTime);
        XSync(m_observer->get(), False);
        clickAt(x, y);
        xdotool({"key", "ctrl+a", "ctrl+c"});
        EXPECT_TRUE(waitUntil([&] { return XGetSelectionOwner(m_observer->get(), clipboard) != None; }));
        return clipboardText();
    }

    template <typename Condition>
    static bool waitUntil(Condition condition) {
        const int64_t deadline = nowMs() + kTimeoutMs;
        while (!condition()) {
            if (nowMs() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // Ends before the server, whose members are destroyed after these.
    std::unique_ptr<Child> m_ime;
    Atom m_imSelection = None;

private:
    // The low bits of a resource number count within its client.
    static constexpr Window clientBits = 0x1FFFFF;

    void countWindowsOfClient(Window under, Window client, int& count) {
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned number = 0;
        if (!XQueryTree(m_observer->get(), under, &root, &parent, &children, &number)) return;
        for (unsigned i = 0; i < number; ++i) {
            if ((children[i] & ~clientBits) == client) ++count;
            countWindowsOfClient(children[i], client, count);
        }
        if (children != nullptr) XFree(children);
    }
};

TEST_F(InputMethodOnX, ServerGoingAwayAndComingBackLosesNoKey) {
    ASSERT_NO_FATAL_FAILURE(startInputMethodServer());
    ASSERT_NO_FATAL_FAILURE(startGallery());
    startTyping();
    xdotool({"type", "--delay", "20", "ab"});
    ASSERT_TRUE(waitUntil([&] { return programsServed() >= 1; })) << "the program did not use the server";

    ASSERT_NO_FATAL_FAILURE(stopInputMethodServer());
    // Xlib's own method takes over, dead keys and compose sequences included.
    xdotool({"type", "--delay", "20", "cd"});
    xdotool({"key", "--delay", "20", "dead_acute", "e", "Multi_key", "quotedbl", "a"});
    ASSERT_TRUE(m_gallery->running()) << "the program died when the input-method server went";

    ASSERT_NO_FATAL_FAILURE(startInputMethodServer());
    EXPECT_TRUE(waitUntil([&] { return programsServed() >= 1; }))
        << "the program did not come back to the server";
    xdotool({"type", "--delay", "20", "ef"});
    EXPECT_EQ(typedSoFar(), "abcdéäef");
    EXPECT_TRUE(m_gallery->running());
}

// The method hands over text in other scripts as UTF-8; it arrives whole
// in the field, while the program reads "?" for what its code page lacks.
// The letters sit in the keymap before the server and the program start, as
// with a keyboard layout that has them: typed through a spare key code bound
// only for the moment of the press, a busy program may read the key after
// it has been bound to the next letter.
TEST_F(InputMethodOnX, TextInOtherScriptsArrivesWhole) {
    const std::vector<std::string> letters = {
        "Cyrillic_PE",       "Cyrillic_er", "Cyrillic_i",     "Cyrillic_ve",  "Cyrillic_ie",
        "Cyrillic_te",       "space",       "Greek_EPSILON",  "Greek_lambda", "Greek_lambda",
        "Greek_alphaaccent", "Greek_delta", "Greek_alpha",    "space",        "hebrew_shin",
        "hebrew_lamed",      "hebrew_waw",  "hebrew_finalmem"};
    std::vector<std::pair<KeySym, KeySym>> missing;
    for (const std::string& name : letters) {
        const KeySym key = XStringToKeysym(name.c_str());
        ASSERT_NE(key, NoSymbol) << name;
        const bool known = XKeysymToKeycode(m_observer->get(), key) != 0 ||
                           std::find(missing.begin(), missing.end(), std::pair{key, key}) != missing.end();
        if (!known) missing.emplace_back(key, key);
    }
    testing_support::addKeysToKeyboard(m_observer->get(), missing);
    for (const auto& [key, same] : missing) ASSERT_NE(XKeysymToKeycode(m_observer->get(), key), 0) << key;

    ASSERT_NO_FATAL_FAILURE(startInputMethodServer());
    ASSERT_NO_FATAL_FAILURE(startGallery());
    startTyping();
    std::vector<std::string> keys = {"key", "--delay", "20"};
    keys.insert(keys.end(), letters.begin(), letters.end());
    xdotool(keys);
    ASSERT_TRUE(waitUntil([&] { return programsServed() >= 1; })) << "the program did not use the server";
    EXPECT_EQ(copiedFromFieldAt(200, 80), "Привет Ελλάδα שלום");
    EXPECT_EQ(typedSoFar(), "?????? ?????? ????");
}

TEST_F(InputMethodOnX, ServerStartedLaterIsTakenUp) {
    ASSERT_NO_FATAL_FAILURE(startGallery());
    startTyping();
    xdotool({"type", "--delay", "20", "a"});
    ASSERT_NO_FATAL_FAILURE(startInputMethodServer());
    EXPECT_TRUE(waitUntil([&] { return programsServed() >= 1; })) << "the program did not take the server up";
    xdotool({"type", "--delay", "20", "b"});
    EXPECT_EQ(typedSoFar(), "ab");
}

// Xlib waits for the server's answer to every key. Each wait for the
// program below is bounded, so a frozen window fails them.
TEST_F(InputMethodOnX, HungServerDoesNotFreezeTheWindow) {
    ASSERT_NO_FATAL_FAILURE(startInputMethodServer());
    ASSERT_NO_FATAL_FAILURE(startGallery());
    startTyping();
    xdotool({"type", "--delay", "20", "a"});
    ASSERT_TRUE(waitUntil([&] { return programsServed() >= 1; })) << "the program did not use the server";

    kill(m_ime->pid(), SIGSTOP);
    xdotool({"type", "--delay", "20", "bc"});
    EXPECT_EQ(typedSoFar(), "abc");

    kill(m_ime->pid(), SIGCONT);
    clickAt(200, 80);
    xdotool({"key", "ctrl+End"});
    xdotool({"type", "--delay", "20", "d"});
    EXPECT_EQ(typedSoFar(), "abcd");
    EXPECT_TRUE(m_gallery->running());
}

}  // namespace
