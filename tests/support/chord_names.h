// The xkb names of the script language's keys and chords, as X11 and Wayland
// input tools (xdotool, the virtual keyboard) take them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/display/display.h"
#include "platform/winapi.h"
#include "tools/script/script.h"

namespace testing_support {

inline std::string keysymName(unsigned vk) {
    static const std::pair<unsigned, const char*> named[] = {
        {VK_BACK, "BackSpace"}, {VK_TAB, "Tab"},       {VK_RETURN, "Return"}, {VK_ESCAPE, "Escape"},
        {VK_SPACE, "space"},    {VK_PRIOR, "Prior"},   {VK_NEXT, "Next"},     {VK_END, "End"},
        {VK_HOME, "Home"},      {VK_LEFT, "Left"},     {VK_UP, "Up"},         {VK_RIGHT, "Right"},
        {VK_DOWN, "Down"},      {VK_INSERT, "Insert"}, {VK_DELETE, "Delete"}, {VK_APPS, "Menu"}};
    for (const auto& [code, name] : named)
        if (code == vk) return name;
    if (vk >= VK_F1 && vk <= VK_F12) return "F" + std::to_string(vk - VK_F1 + 1);
    if (vk >= '0' && vk <= '9') return std::string(1, static_cast<char>(vk));
    if (vk >= 'A' && vk <= 'Z') return std::string(1, static_cast<char>(vk - 'A' + 'a'));
    ADD_FAILURE() << "no key name for virtual key " << vk;
    return "";
}

// "ctrl+shift+a": the modifiers held, then the key.
inline std::string chordName(const script::Chord& chord) {
    std::string held;
    if (chord.modifiers & display::ModCtrl) held += "ctrl+";
    if (chord.modifiers & display::ModShift) held += "shift+";
    if (chord.modifiers & display::ModAlt) held += "alt+";
    return held + keysymName(chord.vk);
}

}  // namespace testing_support
