// A pointer and a keyboard for tests on a wlroots compositor, driven by
// lines on standard input; each line is answered with "ok" once the
// compositor has taken it (or "error: ..."):
//   extent W H        the size of the output layout, in logical pixels
//   move X Y          the pointer to a point of the layout
//   down|up BUTTON    left, middle or right
//   wheel N           N notches, positive toward the user
//   key CHORD...      chords such as ctrl+a, shift+End, Return
//   commit TEXT       the input method commits this text to the window that
//                     has the keyboard, once it has been activated there
// The keyboard has one fixed US keymap and real modifier keys, so chords
// reach a client as they would from a real keyboard.
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "input-method-unstable-v2-client.h"
#include "virtual-keyboard-unstable-v1-client.h"
#include "wlr-virtual-pointer-unstable-v1-client.h"

namespace {

wl_seat* g_seat = nullptr;
zwlr_virtual_pointer_manager_v1* g_pointerManager = nullptr;
zwp_virtual_keyboard_manager_v1* g_keyboardManager = nullptr;
zwp_input_method_manager_v2* g_inputMethodManager = nullptr;

uint32_t nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

void onGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    const std::string is = interface;
    if (is == wl_seat_interface.name && !g_seat)
        g_seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (is == zwlr_virtual_pointer_manager_v1_interface.name)
        g_pointerManager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    else if (is == zwp_virtual_keyboard_manager_v1_interface.name)
        g_keyboardManager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    else if (is == zwp_input_method_manager_v2_interface.name)
        g_inputMethodManager = static_cast<zwp_input_method_manager_v2*>(
            wl_registry_bind(registry, name, &zwp_input_method_manager_v2_interface, 1));
}
void onGlobalRemoved(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener{onGlobal, onGlobalRemoved};

class Keyboard {
public:
    bool open(wl_seat* seat, zwp_virtual_keyboard_manager_v1* manager) {
        m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
        m_keymap = xkb_keymap_new_from_names(m_context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (!m_keymap) return false;
        m_state = xkb_state_new(m_keymap);
        char* text = xkb_keymap_get_as_string(m_keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        const size_t size = std::strlen(text) + 1;
        const int fd = memfd_create("keymap", MFD_CLOEXEC);
        const bool written = fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size);
        std::free(text);
        if (!written) return false;
        m_keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat);
        zwp_virtual_keyboard_v1_keymap(m_keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                       static_cast<uint32_t>(size));
        close(fd);
        return true;
    }

    // Presses the modifiers, then the key, and lets go in reverse order.
    bool chord(const std::string& text, std::string& error) {
        std::vector<xkb_keycode_t> keys;
        std::istringstream parts(text);
        std::string part;
        while (std::getline(parts, part, '+')) {
            const xkb_keycode_t code = keycodeOf(part);
            if (code == XKB_KEYCODE_INVALID) {
                error = "no key " + part;
                return false;
            }
            keys.push_back(code);
        }
        for (xkb_keycode_t code : keys) send(code, true);
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) send(*it, false);
        return true;
    }

private:
    xkb_keycode_t keycodeOf(std::string name) {
        if (name == "ctrl") name = "Control_L";
        if (name == "shift") name = "Shift_L";
        if (name == "alt") name = "Alt_L";
        const xkb_keysym_t wanted = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_CASE_INSENSITIVE);
        if (wanted == XKB_KEY_NoSymbol) return XKB_KEYCODE_INVALID;
        for (xkb_keycode_t code = xkb_keymap_min_keycode(m_keymap); code <= xkb_keymap_max_keycode(m_keymap);
             ++code) {
            const xkb_keysym_t* syms = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(m_keymap, code, 0, 0, &syms);
            for (int i = 0; i < count; ++i)
                if (syms[i] == wanted) return code;
        }
        return XKB_KEYCODE_INVALID;
    }

    void send(xkb_keycode_t code, bool pressed) {
        zwp_virtual_keyboard_v1_key(m_keyboard, nowMs(), code - 8,
                                    pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        xkb_state_update_key(m_state, code, pressed ? XKB_KEY_DOWN : XKB_KEY_UP);
        zwp_virtual_keyboard_v1_modifiers(m_keyboard,
                                          xkb_state_serialize_mods(m_state, XKB_STATE_MODS_DEPRESSED),
                                          xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LATCHED),
                                          xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LOCKED),
                                          xkb_state_serialize_layout(m_state, XKB_STATE_LAYOUT_EFFECTIVE));
    }

    xkb_context* m_context = nullptr;
    xkb_keymap* m_keymap = nullptr;
    xkb_state* m_state = nullptr;
    zwp_virtual_keyboard_v1* m_keyboard = nullptr;
};

// The input method: active while a text input of the focused window is
// enabled; its commits count the compositor's done events.
struct InputMethod {
    bool active = false;
    uint32_t done = 0;
};

void onActivate(void* data, zwp_input_method_v2*) {
    static_cast<InputMethod*>(data)->active = true;
}
void onDeactivate(void* data, zwp_input_method_v2*) {
    static_cast<InputMethod*>(data)->active = false;
}
void onSurroundingText(void*, zwp_input_method_v2*, const char*, uint32_t, uint32_t) {}
void onChangeCause(void*, zwp_input_method_v2*, uint32_t) {}
void onContentType(void*, zwp_input_method_v2*, uint32_t, uint32_t) {}
void onDone(void* data, zwp_input_method_v2*) {
    ++static_cast<InputMethod*>(data)->done;
}
void onUnavailable(void*, zwp_input_method_v2*) {
    std::fprintf(stderr, "input tool: another input method runs\n");
}
const zwp_input_method_v2_listener inputMethodListener{
    onActivate, onDeactivate, onSurroundingText, onChangeCause, onContentType, onDone, onUnavailable};

uint32_t buttonCode(const std::string& name) {
    if (name == "right") return BTN_RIGHT;
    if (name == "middle") return BTN_MIDDLE;
    return BTN_LEFT;
}

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "input tool: no Wayland compositor\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    wl_display_roundtrip(display);
    if (!g_seat || !g_pointerManager || !g_keyboardManager || !g_inputMethodManager) {
        std::fprintf(stderr, "input tool: the compositor offers no virtual pointer or keyboard\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g_pointerManager, g_seat);
    Keyboard keyboard;
    if (!keyboard.open(g_seat, g_keyboardManager)) {
        std::fprintf(stderr, "input tool: no US keymap\n");
        return 1;
    }
    InputMethod method;
    zwp_input_method_v2* inputMethod =
        zwp_input_method_manager_v2_get_input_method(g_inputMethodManager, g_seat);
    zwp_input_method_v2_add_listener(inputMethod, &inputMethodListener, &method);
    wl_display_roundtrip(display);
    std::cout << "ready" << std::endl;

    uint32_t extentWidth = 1280, extentHeight = 1024;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        std::string error;
        if (command == "extent") {
            words >> extentWidth >> extentHeight;
        } else if (command == "move") {
            uint32_t x = 0, y = 0;
            words >> x >> y;
            zwlr_virtual_pointer_v1_motion_absolute(pointer, nowMs(), x, y, extentWidth, extentHeight);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (command == "down" || command == "up") {
            std::string button;
            words >> button;
            zwlr_virtual_pointer_v1_button(
                pointer, nowMs(), buttonCode(button),
                command == "down" ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (command == "wheel") {
            int notches = 0;
            words >> notches;
            zwlr_virtual_pointer_v1_axis_source(pointer, WL_POINTER_AXIS_SOURCE_WHEEL);
            zwlr_virtual_pointer_v1_axis_discrete(pointer, nowMs(), WL_POINTER_AXIS_VERTICAL_SCROLL,
                                                  wl_fixed_from_int(15 * notches), notches);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (command == "commit") {
            std::string text;
            std::getline(words >> std::ws, text);
            for (int tries = 0; !method.active && tries < 100; ++tries) {
                wl_display_roundtrip(display);
                usleep(20000);
            }
            if (!method.active) {
                error = "the input method was not activated";
            } else {
                zwp_input_method_v2_commit_string(inputMethod, text.c_str());
                zwp_input_method_v2_commit(inputMethod, method.done);
            }
        } else if (command == "key") {
            std::string chord;
            while (error.empty() && words >> chord) keyboard.chord(chord, error);
        } else if (!command.empty()) {
            error = "unknown command " + command;
        }
        if (wl_display_roundtrip(display) < 0) {
            std::fprintf(stderr, "input tool: lost the compositor\n");
            return 1;
        }
        std::cout << (error.empty() ? "ok" : "error: " + error) << std::endl;
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
