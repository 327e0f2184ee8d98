// How X key events become the window system's key events: virtual-key codes
// from keysyms, modifier bits from the X state, and which typed text counts
// as text at all.
#pragma once

#include <string_view>

#include "platform/display/x11_xlib.h"

namespace display::x11 {

// The keysyms a key offers: what it shows without Shift, with Shift, and
// what it gives under the modifiers held now (Num Lock decides whether a
// keypad key is a digit or a cursor key). Returns 0 for keys that have no
// virtual-key code.
unsigned virtualKeyFromKeysyms(KeySym plain, KeySym shifted, KeySym effective);

// Shift, Control and Alt (Mod1) of an X event state as Modifier bits.
unsigned modifiersFromState(unsigned state);

// Text typed with Control or Alt held belongs to a shortcut, and control
// characters (Return, Tab, Backspace, Escape) come to the program as key
// presses; neither must also arrive as typed text.
bool isTypedText(std::string_view utf8, unsigned modifiers);

}  // namespace display::x11
