// The keyboard on Wayland as the compositor feeds it: key codes under a
// keymap it sends (and sends anew), modifier state, compose sequences of the
// locale, and the repeat that the client makes itself.
#include "platform/display/wayland/wayland_keyboard.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display/virtual_keys.h"

namespace {

using display::Event;

// A keymap file as a compositor hands it over, and the modifier masks of
// that keymap.
struct Keymap {
    int fd = -1;
    uint32_t size = 0;
    uint32_t shift = 0, ctrl = 0;
};

Keymap makeKeymap(const char* layout, const char* options = "") {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{"evdev", "pc105", layout, "", options};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    Keymap made;
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    made.size = static_cast<uint32_t>(std::strlen(text) + 1);
    made.fd = memfd_create("keymap", MFD_CLOEXEC);
    EXPECT_EQ(write(made.fd, text, made.size), static_cast<ssize_t>(made.size));
    made.shift = 1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
    made.ctrl = 1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_CTRL);
    std::free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return made;
}

class WaylandKeyboard : public ::testing::Test {
protected:
    Keymap use(const char* layout, const char* options = "") {
        const Keymap keymap = makeKeymap(layout, options);
        m_keyboard.takeKeymap(true, keymap.fd, keymap.size);
        return keymap;
    }
    void tap(uint32_t code, int64_t at = 0) {
        m_keyboard.key(code, true, at);
        m_keyboard.key(code, false, at);
    }
    std::string typed() const {
        std::string text;
        for (const Event& e : m_events)
            if (e.type == Event::Type::Text) text += e.text;
        return text;
    }
    std::vector<unsigned> keysDown() const {
        std::vector<unsigned> keys;
        for (const Event& e : m_events)
            if (e.type == Event::Type::KeyDown) keys.push_back(e.vk);
        return keys;
    }

    std::vector<Event> m_events;
    display::wayland::Keyboard m_keyboard{[this](Event e) { m_events.push_back(std::move(e)); }};
};

TEST_F(WaylandKeyboard, KeysGiveVirtualKeysAndTextUnderTheModifiersHeld) {
    const Keymap keymap = use("us");
    tap(KEY_A);
    m_keyboard.takeModifiers(keymap.shift, 0, 0, 0);
    tap(KEY_A);
    tap(KEY_1);
    m_keyboard.takeModifiers(keymap.ctrl, 0, 0, 0);
    tap(KEY_C);
    m_keyboard.takeModifiers(0, 0, 0, 0);
    tap(KEY_ENTER);
    EXPECT_EQ(typed(), "aA!") << "no text for Ctrl+C or Enter";
    EXPECT_EQ(keysDown(), (std::vector<unsigned>{'A', 'A', '1', 'C', display::VkReturn}));
    for (const Event& e : m_events) {
        if (e.type == Event::Type::KeyDown && e.vk == 'C') {
            EXPECT_EQ(e.modifiers, unsigned(display::ModCtrl));
        }
    }
}

// With a Cyrillic layout active, letters still name the keys of the first
// (Latin) layout, as shortcuts expect, while the text is Cyrillic.
TEST_F(WaylandKeyboard, ANonLatinLayoutNamesKeysAfterTheFirst) {
    use("us,ru");
    m_keyboard.takeModifiers(0, 0, 0, 1);
    tap(KEY_C);
    EXPECT_EQ(typed(), "с");
    EXPECT_EQ(keysDown(), (std::vector<unsigned>{'C'}));
}

// With Ctrl held, a key that gives no Latin letter in the layout in force
// is the Latin letter of the first layout that has one, so that Ctrl+C
// copies under a Cyrillic layout even when it comes first; a layout's own
// Latin letters stay its own (Ctrl+Z on a German Y key).
TEST_F(WaylandKeyboard, ShortcutsTakeTheLatinLetterOfTheFirstLayoutThatHasOne) {
    struct Case {
        const char* layouts;
        uint32_t group;
        uint32_t key;
        unsigned vk;
    };
    for (const Case& c :
         {Case{"ru,us", 0, KEY_C, 'C'}, Case{"us,ru", 1, KEY_C, 'C'}, Case{"gr,ru,us", 1, KEY_V, 'V'},
          Case{"de", 0, KEY_Y, 'Z'}, Case{"fr", 0, KEY_Q, 'A'}}) {
        SCOPED_TRACE(std::string(c.layouts) + " group " + std::to_string(c.group));
        m_events.clear();
        const Keymap keymap = use(c.layouts);
        m_keyboard.takeModifiers(keymap.ctrl, 0, 0, c.group);
        tap(c.key);
        EXPECT_EQ(keysDown(), (std::vector<unsigned>{c.vk}));
        EXPECT_EQ(typed(), "") << "no text with Ctrl held";
    }
    // Without Ctrl the layout in force types its own letter.
    m_events.clear();
    use("ru,us");
    m_keyboard.takeModifiers(0, 0, 0, 0);
    tap(KEY_C);
    EXPECT_EQ(typed(), "с");
}

// Tools such as wtype send keymaps of their own while the program runs:
// each new one counts from the next key.
TEST_F(WaylandKeyboard, EveryNewKeymapCountsFromTheNextKey) {
    use("us");
    tap(KEY_Y);
    use("de");
    tap(KEY_Y);
    EXPECT_EQ(typed(), "yz");
    EXPECT_EQ(keysDown(), (std::vector<unsigned>{'Y', 'Z'}));
}

TEST_F(WaylandKeyboard, ComposeSequencesOfTheLocaleGiveTheirTextAtTheLastKey) {
    setenv("LC_ALL", "en_US.UTF-8", 1);
    use("us", "compose:ralt");
    tap(KEY_RIGHTALT);
    tap(KEY_APOSTROPHE);
    EXPECT_EQ(typed(), "") << "nothing while composing";
    tap(KEY_E);
    tap(KEY_E);
    EXPECT_EQ(typed(), "ée");
    unsetenv("LC_ALL");
}

TEST_F(WaylandKeyboard, HeldKeysRepeatAtTheCompositorsRateAfterItsDelay) {
    use("us");
    m_keyboard.setRepeat(25, 500);
    m_keyboard.key(KEY_A, true, 1000);
    EXPECT_EQ(m_keyboard.nextRepeat(), 1500);
    m_keyboard.repeatIfDue(1499);
    EXPECT_EQ(typed(), "a");
    m_keyboard.repeatIfDue(1500);
    m_keyboard.repeatIfDue(1540);
    EXPECT_EQ(typed(), "aaa");
    EXPECT_TRUE(m_events.back().type == Event::Type::Text);
    EXPECT_TRUE(m_events[m_events.size() - 2].repeat);
    // A busy program gets one repeat for the time it missed, not a burst.
    m_keyboard.repeatIfDue(5000);
    EXPECT_EQ(typed(), "aaaa");
    m_keyboard.key(KEY_A, false, 5001);
    EXPECT_FALSE(m_keyboard.nextRepeat());

    // Keys that do not repeat, and a rate of 0, give none.
    m_keyboard.key(KEY_LEFTSHIFT, true, 6000);
    EXPECT_FALSE(m_keyboard.nextRepeat());
    m_keyboard.key(KEY_LEFTSHIFT, false, 6000);
    m_keyboard.setRepeat(0, 500);
    m_keyboard.key(KEY_A, true, 7000);
    EXPECT_FALSE(m_keyboard.nextRepeat());
}

TEST_F(WaylandKeyboard, AnUnreadableKeymapGivesWayToTheDefaultOneSaidOnce) {
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    ASSERT_EQ(write(fd, "not a keymap", 13), 13);
    testing::internal::CaptureStderr();
    m_keyboard.takeKeymap(true, fd, 13);
    tap(KEY_A);
    m_keyboard.takeKeymap(false, memfd_create("none", MFD_CLOEXEC), 0);
    tap(KEY_B);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "gallery: the compositor's keymap cannot be read; keys follow a default layout\n");
    EXPECT_EQ(typed(), "ab");
}

}  // namespace
