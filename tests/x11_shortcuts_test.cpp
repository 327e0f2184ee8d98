// The real program's shortcuts under keyboard layouts whose first group is
// not Latin, as a layout switcher leaves them, and under each group of the
// layout in turn. Ctrl+A, C, X, V and Z must work in the edit field in every
// group, and a letter typed without Ctrl must still be the group's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display/x11_xlib.h"
#include "tests/support/gallery_on_server.h"
#include "tests/support/xvfb.h"

namespace {

using testing_support::Child;
using testing_support::ChildOptions;
using testing_support::programExists;

// The keys that carry A, C, X, V and Z on a US keyboard, named by what they
// give in one group. xdotool presses a key with the group that gives its
// keysym active, as a person whose layout switcher shows that group does.
struct Letters {
    const char *a, *c, *x, *v, *z;
};
constexpr Letters kLatin{"a", "c", "x", "v", "z"};
constexpr Letters kRussian{"Cyrillic_ef", "Cyrillic_es", "Cyrillic_che", "Cyrillic_em", "Cyrillic_ya"};
constexpr Letters kGreek{"Greek_alpha", "Greek_psi", "Greek_chi", "Greek_omega", "Greek_zeta"};
constexpr Letters kHebrew{"hebrew_shin", "hebrew_bet", "hebrew_samech", "hebrew_he", "hebrew_zain"};

std::string ctrl(const char* key) {
    return std::string("ctrl+") + key;
}

class GalleryShortcuts : public testing_support::GalleryOnServer {
protected:
    void SetUp() override {
        for (const char* tool : {"xdotool", "xclip", "setxkbmap"})
            if (!programExists(tool)) GTEST_SKIP() << tool << " is not installed";
        GalleryOnServer::SetUp();
        if (setUpStopped()) return;
        ASSERT_NO_FATAL_FAILURE(startGallery());
        xdotool({"windowfocus", "--sync", std::to_string(m_window)});
    }

    void useLayout(const std::string& layouts) { run({"setxkbmap", layouts}, true); }

    // Another program takes the clipboard with this text, which stays there
    // when a copy does not happen.
    void offerClipboard(const std::string& text) {
        const Window before = clipboardOwner();
        m_offer = std::make_unique<Child>(
            std::vector<std::string>{"xclip", "-selection", "clipboard", "-i", "-quiet"},
            ChildOptions{.feedInput = true, .environment = onServer().environment});
        m_offer->write(text);
        m_offer->closeInput();
        ASSERT_TRUE(waitForClipboardOwnerOtherThan(before)) << "xclip did not take the clipboard";
    }

    // Presses keys and waits until the program has handled them.
    void press(const std::vector<std::string>& keys) {
        std::vector<std::string> arguments{"key"};
        arguments.insert(arguments.end(), keys.begin(), keys.end());
        xdotool(arguments);
        waitUntilIdle();
    }

    // What the large field holds.
    void fillField(const std::string& text) {
        clickAt(210, 80);
        xdotool({"key", "ctrl+a", "BackSpace"});
        xdotool({"type", text});
    }

    std::unique_ptr<Child> m_offer;
};

TEST_F(GalleryShortcuts, EditKeysWorkInEveryGroupOfEveryLayout) {
    const std::string text = "Auch Copy";
    const struct {
        const char* layouts;
        Letters keys;             // the group active while they are pressed
        const char* typedByKeyA;  // what the A key types in that group
        bool shortcutsWork;
    } cases[] = {
        {"ru,us", kRussian, "ф", true},
        {"ru,us", kLatin, "a", true},
        {"gr,us", kGreek, "α", true},
        {"gr,us", kLatin, "a", true},
        {"il,us", kHebrew, "ש", true},
        {"il,us", kLatin, "a", true},
        {"us,ru", kLatin, "a", true},
        {"us,ru", kRussian, "ф", true},
        // With no Latin group at all the keys are their own letters: no
        // shortcut, and nothing breaks.
        {"ru", kRussian, "ф", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layouts) + ", the group of " + c.keys.a);
        useLayout(c.layouts);
        fillField(text);
        ASSERT_NO_FATAL_FAILURE(offerClipboard("-"));
        clickAt(210, 80);
        const Letters& k = c.keys;

        press({ctrl(k.a), ctrl(k.c)});
        EXPECT_EQ(clipboardText(), c.shortcutsWork ? text : "-") << "Ctrl+A, Ctrl+C";

        // Paste at the end and undo it, cut all, then paste twice at the
        // start: each key that did nothing gives another text.
        press({"End", ctrl(k.v), ctrl(k.z), ctrl(k.a), ctrl(k.x), "Home", ctrl(k.v), ctrl(k.v), ctrl(k.a),
               ctrl(k.c)});
        EXPECT_EQ(clipboardText(), c.shortcutsWork ? text + text : "-") << "Ctrl+V, Ctrl+Z, Ctrl+X";

        if (c.shortcutsWork) {
            press({ctrl(k.a), k.a, ctrl(k.a), ctrl(k.c)});
            EXPECT_EQ(clipboardText(), c.typedByKeyA) << "typing under the layout";
        }
        ASSERT_TRUE(m_gallery->running()) << m_gallery->errors();
    }
}

}  // namespace
