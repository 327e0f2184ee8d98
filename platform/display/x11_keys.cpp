/*
 * Maps X keysyms to the program's virtual key codes, maps X modifier state to its modifier flags,
 * and decides whether a key's UTF-8 text counts as typed text. virtualKeyFromKeysyms tries
 * letters, digits, function keys and keypad keys in that order, then the table of named keys; 0
 * means the key has no virtual code.
 */
#include "platform/display/x11_keys.h"

#include <X11/keysym.h>

#include <array>
#include <utility>

#include "platform/display/display.h"
#include "platform/display/virtual_keys.h"

namespace display::x11 {

namespace {

// Keys found by what they show without modifiers. Punctuation follows the
// positions of the US layout, as the classic codes do.
constexpr std::array<std::pair<KeySym, unsigned>, 45> plainKeys{{
    {XK_BackSpace, VkBack},
    {XK_Tab, VkTab},
    {XK_ISO_Left_Tab, VkTab},
    {XK_Return, VkReturn},
    {XK_Shift_L, VkShift},
    {XK_Shift_R, VkShift},
    {XK_Control_L, VkControl},
    {XK_Control_R, VkControl},
    {XK_Alt_L, VkMenu},
    {XK_Alt_R, VkMenu},
    {XK_Meta_L, VkMenu},
    {XK_Meta_R, VkMenu},
    {XK_Pause, VkPause},
    {XK_Caps_Lock, VkCapital},
    {XK_Escape, VkEscape},
    {XK_space, VkSpace},
    {XK_Prior, VkPrior},
    {XK_Next, VkNext},
    {XK_End, VkEnd},
    {XK_Home, VkHome},
    {XK_Left, VkLeft},
    {XK_Up, VkUp},
    {XK_Right, VkRight},
    {XK_Down, VkDown},
    {XK_Print, VkSnapshot},
    {XK_Insert, VkInsert},
    {XK_Delete, VkDelete},
    {XK_Super_L, VkLWin},
    {XK_Super_R, VkRWin},
    {XK_Menu, VkApps},
    {XK_Num_Lock, VkNumLock},
    {XK_Scroll_Lock, VkScroll},
    {XK_semicolon, VkOemSemicolon},
    {XK_equal, VkOemPlus},
    {XK_comma, VkOemComma},
    {XK_minus, VkOemMinus},
    {XK_period, VkOemPeriod},
    {XK_slash, VkOemSlash},
    {XK_grave, VkOemGrave},
    {XK_bracketleft, VkOemOpenBracket},
    {XK_backslash, VkOemBackslash},
    {XK_bracketright, VkOemCloseBracket},
    {XK_apostrophe, VkOemQuote},
    {XK_less, VkOem102},
    {XK_KP_Enter, VkReturn},
}};

// Keypad keys by what they give now, so that Num Lock is respected.
constexpr std::array<std::pair<KeySym, unsigned>, 16> keypadKeys{{
    {XK_KP_Home, VkHome},
    {XK_KP_End, VkEnd},
    {XK_KP_Prior, VkPrior},
    {XK_KP_Next, VkNext},
    {XK_KP_Left, VkLeft},
    {XK_KP_Up, VkUp},
    {XK_KP_Right, VkRight},
    {XK_KP_Down, VkDown},
    {XK_KP_Insert, VkInsert},
    {XK_KP_Delete, VkDelete},
    {XK_KP_Multiply, VkMultiply},
    {XK_KP_Add, VkAdd},
    {XK_KP_Separator, VkSeparator},
    {XK_KP_Subtract, VkSubtract},
    {XK_KP_Decimal, VkDecimal},
    {XK_KP_Divide, VkDivide},
}};

// A linear search, which returns 0 for a keysym not in the table, the same value
// virtualKeyFromKeysyms gives for an unknown key.
template <size_t N>
unsigned lookUp(const std::array<std::pair<KeySym, unsigned>, N>& table, KeySym keysym) {
    for (const auto& [sym, vk] : table)
        if (sym == keysym) return vk;
    return 0;
}

// The range also holds XK_KP_Enter, which the caller sends to the plain table instead.
bool isKeypad(KeySym keysym) {
    return keysym >= XK_KP_Space && keysym <= XK_KP_9;
}

}  // namespace

unsigned virtualKeyFromKeysyms(KeySym plain, KeySym shifted, KeySym effective) {
    // Both cases give the same key: XK_q gives 'A' + 16, so vkLetter('Q').
    if (plain >= XK_a && plain <= XK_z) return vkLetter(static_cast<char>('A' + (plain - XK_a)));
    if (plain >= XK_A && plain <= XK_Z) return vkLetter(static_cast<char>('A' + (plain - XK_A)));
    // Layouts such as the French one put the digits on the shifted level of
    // the number row; the key is still the digit key.
    if (plain >= XK_0 && plain <= XK_9) return vkDigit(static_cast<int>(plain - XK_0));
    // Keypad keys are kept out here so that they reach the Num Lock branch below.
    if (shifted >= XK_0 && shifted <= XK_9 && !isKeypad(plain))
        return vkDigit(static_cast<int>(shifted - XK_0));
    // XK_F1 gives vkFunction(1), XK_F24 gives vkFunction(24).
    if (plain >= XK_F1 && plain <= XK_F24) return vkFunction(static_cast<int>(plain - XK_F1) + 1);
    if (isKeypad(plain) && plain != XK_KP_Enter) {
        // With Num Lock on, the keypad 7 key gives XK_KP_7 and so VkNumpad0 + 7; with it off, the
        // same key gives XK_KP_Home, which the table turns into VkHome.
        if (effective >= XK_KP_0 && effective <= XK_KP_9)
            return VkNumpad0 + static_cast<unsigned>(effective - XK_KP_0);
        return lookUp(keypadKeys, effective);
    }
    return lookUp(plainKeys, plain);
}

// Only Shift, Control and Mod1 are read, Mod1 as Alt; other bits such as Lock are dropped.
unsigned modifiersFromState(unsigned state) {
    unsigned modifiers = 0;
    if (state & ShiftMask) modifiers |= ModShift;
    if (state & ControlMask) modifiers |= ModCtrl;
    if (state & Mod1Mask) modifiers |= ModAlt;
    return modifiers;
}

// Bytes of multibyte UTF-8 are all 0x80 or more and pass; a control byte such as the "\r" of
// Return, or Ctrl or Alt held, means the text is not typed.
bool isTypedText(std::string_view utf8, unsigned modifiers) {
    if (utf8.empty() || (modifiers & (ModCtrl | ModAlt)) != 0) return false;
    for (unsigned char byte : utf8)
        if (byte < 0x20 || byte == 0x7F) return false;
    return true;
}

}  // namespace display::x11
