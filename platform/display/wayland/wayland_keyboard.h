// The keyboard on Wayland: the compositor sends key codes, a keymap and the
// modifier state; the client turns them into keysyms and text itself
// (xkbcommon), composes dead keys and compose sequences by the locale's
// table, and repeats held keys at the compositor's rate, which on Wayland is
// the client's job.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/display/display.h"

struct xkb_compose_state;
struct xkb_compose_table;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace display::wayland {

class Keyboard {
public:
    using Push = std::function<void(Event)>;
    explicit Keyboard(Push push);
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // The keymap arrives as a file; it is read now and parsed at the first
    // key, so that showing the window does not wait for it. A keymap that
    // cannot be read gives way to a default one.
    void takeKeymap(bool isXkbText, int fd, uint32_t size);
    void takeModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
    void key(uint32_t evdevCode, bool pressed, int64_t now);
    // The keyboard went to another window: held keys stop repeating.
    void leave();
    // Characters per second (0: no repeat) and the delay before the first.
    void setRepeat(int32_t rate, int32_t delayMs);
    // When the held key repeats next, if one does.
    std::optional<int64_t> nextRepeat() const;
    void repeatIfDue(int64_t now);

    // Shift, Control and Alt as Modifier bits.
    unsigned modifiers();

private:
    bool prepare();
    void useDefaultKeymap();
    void press(uint32_t keycode, bool repeat);
    unsigned virtualKeyFor(uint32_t keycode) const;
    uint32_t shortcutLetter(uint32_t keycode, uint32_t layout) const;
    std::string textOf(uint32_t keycode);

    Push m_push;
    xkb_context* m_context = nullptr;
    xkb_keymap* m_keymap = nullptr;
    xkb_state* m_state = nullptr;
    xkb_compose_table* m_composeTable = nullptr;
    xkb_compose_state* m_compose = nullptr;
    bool m_composeTried = false;
    std::optional<std::string> m_keymapText;  // read, not parsed yet
    bool m_keymapUnreadable = false;
    bool m_saidDefault = false;
    uint32_t m_mods[4] = {0, 0, 0, 0};
    int32_t m_rate = 25, m_delayMs = 600;
    uint32_t m_repeatKey = 0;
    int64_t m_nextRepeat = 0;
};

}  // namespace display::wayland
