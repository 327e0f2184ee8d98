#include "platform/display/wayland/wayland_keyboard.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/display/shortcut_keys.h"
#include "platform/display/x11_keys.h"

namespace display::wayland {

namespace {

// A keymap larger than this is no keymap.
constexpr uint32_t largestKeymap = 16 * 1024 * 1024;

// The locale whose compose table applies, as the C library would choose it.
const char* composeLocale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

}  // namespace

Keyboard::Keyboard(Push push) : m_push(std::move(push)) {}

Keyboard::~Keyboard() {
    xkb_compose_state_unref(m_compose);
    xkb_compose_table_unref(m_composeTable);
    xkb_state_unref(m_state);
    xkb_keymap_unref(m_keymap);
    xkb_context_unref(m_context);
}

void Keyboard::takeKeymap(bool isXkbText, int fd, uint32_t size) {
    m_keymapText.reset();
    m_keymapUnreadable = true;
    if (isXkbText && size > 0 && size <= largestKeymap) {
        void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED) {
            const char* text = static_cast<const char*>(mapped);
            // The text ends with its terminating zero.
            m_keymapText.emplace(text, strnlen(text, size));
            munmap(mapped, size);
            m_keymapUnreadable = false;
        }
    }
    close(fd);
    // A new keymap replaces the old one at the next key.
    xkb_state_unref(m_state);
    m_state = nullptr;
    xkb_keymap_unref(m_keymap);
    m_keymap = nullptr;
    m_repeatKey = 0;
}

void Keyboard::useDefaultKeymap() {
    if (!m_saidDefault) {
        std::fputs("gallery: the compositor's keymap cannot be read; keys follow a default layout\n", stderr);
        m_saidDefault = true;
    }
    m_keymap = xkb_keymap_new_from_names(m_context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
}

// Parses the keymap that came last, once.
bool Keyboard::prepare() {
    if (m_state) return true;
    if (!m_keymapText && !m_keymapUnreadable) return false;
    if (!m_context) {
        m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        if (!m_context) return false;
        // A keymap that fails is said once, in our words.
        xkb_context_set_log_level(m_context, XKB_LOG_LEVEL_CRITICAL);
    }
    if (m_keymapText)
        m_keymap = xkb_keymap_new_from_string(m_context, m_keymapText->c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                              XKB_KEYMAP_COMPILE_NO_FLAGS);
    m_keymapText.reset();
    if (!m_keymap) useDefaultKeymap();
    m_keymapUnreadable = false;
    if (!m_keymap) return false;
    m_state = xkb_state_new(m_keymap);
    if (!m_state) return false;
    xkb_state_update_mask(m_state, m_mods[0], m_mods[1], m_mods[2], 0, 0, m_mods[3]);
    if (!m_composeTried) {
        m_composeTried = true;
        m_composeTable =
            xkb_compose_table_new_from_locale(m_context, composeLocale(), XKB_COMPOSE_COMPILE_NO_FLAGS);
        if (m_composeTable) m_compose = xkb_compose_state_new(m_composeTable, XKB_COMPOSE_STATE_NO_FLAGS);
    }
    return true;
}

void Keyboard::takeModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
    m_mods[0] = depressed;
    m_mods[1] = latched;
    m_mods[2] = locked;
    m_mods[3] = group;
    if (m_state) xkb_state_update_mask(m_state, depressed, latched, locked, 0, 0, group);
}

unsigned Keyboard::modifiers() {
    if (!m_state && (m_mods[0] | m_mods[1]) == 0) return 0;
    if (!prepare()) return 0;
    unsigned bits = 0;
    if (xkb_state_mod_name_is_active(m_state, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0)
        bits |= ModShift;
    if (xkb_state_mod_name_is_active(m_state, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0)
        bits |= ModCtrl;
    if (xkb_state_mod_name_is_active(m_state, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0) bits |= ModAlt;
    return bits;
}

void Keyboard::key(uint32_t evdevCode, bool pressed, int64_t now) {
    if (!prepare()) return;
    // xkb numbers keys as X does, eight above the kernel's codes.
    const uint32_t keycode = evdevCode + 8;
    if (pressed) {
        press(keycode, false);
        if (m_rate > 0 && xkb_keymap_key_repeats(m_keymap, keycode)) {
            m_repeatKey = keycode;
            m_nextRepeat = now + m_delayMs;
        }
        return;
    }
    if (m_repeatKey == keycode) m_repeatKey = 0;
    if (const unsigned vk = virtualKeyFor(keycode); vk != 0) {
        Event up;
        up.type = Event::Type::KeyUp;
        up.vk = vk;
        up.modifiers = modifiers();
        m_push(std::move(up));
    }
}

void Keyboard::press(uint32_t keycode, bool repeat) {
    const unsigned bits = modifiers();
    if (const unsigned vk = virtualKeyFor(keycode); vk != 0) {
        Event down;
        down.type = Event::Type::KeyDown;
        down.vk = vk;
        down.repeat = repeat;
        down.modifiers = bits;
        m_push(std::move(down));
    }
    std::string text = textOf(keycode);
    if (x11::isTypedText(text, bits)) {
        Event typed;
        typed.type = Event::Type::Text;
        typed.text = std::move(text);
        typed.modifiers = bits;
        m_push(std::move(typed));
    }
}

// Dead keys and compose sequences give their text at the last key; the keys
// before it give none.
std::string Keyboard::textOf(uint32_t keycode) {
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(m_state, keycode);
    if (m_compose && sym != XKB_KEY_NoSymbol &&
        xkb_compose_state_feed(m_compose, sym) == XKB_COMPOSE_FEED_ACCEPTED) {
        switch (xkb_compose_state_get_status(m_compose)) {
            case XKB_COMPOSE_COMPOSING:
                return {};
            case XKB_COMPOSE_CANCELLED:
                xkb_compose_state_reset(m_compose);
                return {};
            case XKB_COMPOSE_COMPOSED: {
                char buffer[64];
                const int length = xkb_compose_state_get_utf8(m_compose, buffer, sizeof buffer);
                xkb_compose_state_reset(m_compose);
                return std::string(buffer, static_cast<size_t>(std::max(length, 0)));
            }
            case XKB_COMPOSE_NOTHING:
                break;
        }
    }
    char buffer[64];
    const int length = xkb_state_key_get_utf8(m_state, keycode, buffer, sizeof buffer);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) return {};
    return std::string(buffer, static_cast<size_t>(length));
}

// Keys are named by what they show in the layout in use; with Ctrl or Alt
// held, a key that gives no Latin letter there is the Latin letter of the
// first layout that has one (see shortcut_keys.h), and other keys that give
// nothing there are named after the first layout.
unsigned Keyboard::virtualKeyFor(uint32_t keycode) const {
    const xkb_keysym_t effective = xkb_state_key_get_one_sym(m_state, keycode);
    const auto classify = [&](xkb_layout_index_t layout) {
        const xkb_keysym_t* plain = nullptr;
        const xkb_keysym_t* shifted = nullptr;
        const int plainCount = xkb_keymap_key_get_syms_by_level(m_keymap, keycode, layout, 0, &plain);
        const int shiftedCount = xkb_keymap_key_get_syms_by_level(m_keymap, keycode, layout, 1, &shifted);
        return x11::virtualKeyFromKeysyms(plainCount > 0 ? plain[0] : XKB_KEY_NoSymbol,
                                          shiftedCount > 0 ? shifted[0] : XKB_KEY_NoSymbol, effective);
    };
    const xkb_layout_index_t layout = xkb_state_key_get_layout(m_state, keycode);
    if (layout == XKB_LAYOUT_INVALID) return 0;
    if (const uint32_t letter = shortcutLetter(keycode, layout); letter != XKB_KEY_NoSymbol)
        return x11::virtualKeyFromKeysyms(letter, XKB_KEY_NoSymbol, effective);
    const unsigned vk = classify(layout);
    return vk != 0 || layout == 0 ? vk : classify(0);
}

// The Latin letter a key stands for in shortcuts, or NoSymbol.
uint32_t Keyboard::shortcutLetter(uint32_t keycode, uint32_t layout) const {
    std::vector<Keysym> unshifted;
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(m_keymap, keycode);
    for (xkb_layout_index_t l = 0; l < layouts; ++l) {
        const xkb_keysym_t* plain = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(m_keymap, keycode, l, 0, &plain);
        unshifted.push_back(count > 0 ? plain[0] : XKB_KEY_NoSymbol);
    }
    const bool ctrlOrAlt =
        xkb_state_mod_name_is_active(m_state, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0 ||
        xkb_state_mod_name_is_active(m_state, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
    const Keysym keysym = shortcutKeysym(unshifted, layout, ctrlOrAlt);
    return isLatinLetter(keysym) ? keysym : XKB_KEY_NoSymbol;
}

void Keyboard::leave() {
    m_repeatKey = 0;
    if (m_compose) xkb_compose_state_reset(m_compose);
}

void Keyboard::setRepeat(int32_t rate, int32_t delayMs) {
    // Held to what a person could want: no more than a thousand a second.
    m_rate = std::clamp(rate, 0, 1000);
    m_delayMs = std::clamp(delayMs, 0, 10000);
    if (m_rate == 0) m_repeatKey = 0;
}

std::optional<int64_t> Keyboard::nextRepeat() const {
    if (m_repeatKey == 0) return std::nullopt;
    return m_nextRepeat;
}

// A program that was busy gets one repeat, not a burst of those it missed.
void Keyboard::repeatIfDue(int64_t now) {
    if (m_repeatKey == 0 || now < m_nextRepeat || !m_state) return;
    press(m_repeatKey, true);
    m_nextRepeat = std::max(m_nextRepeat + 1000 / m_rate, now + 1);
}

}  // namespace display::wayland
