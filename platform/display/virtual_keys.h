// The classic virtual-key codes that display back ends put into key events.
// They are plain numbers here so that back ends need not see the window
// system's own header, whose names clash with Xlib's macros.
#pragma once

namespace display {

constexpr unsigned VkBack = 0x08, VkTab = 0x09, VkReturn = 0x0D, VkShift = 0x10, VkControl = 0x11,
                   VkMenu = 0x12, VkPause = 0x13, VkCapital = 0x14, VkEscape = 0x1B, VkSpace = 0x20,
                   VkPrior = 0x21, VkNext = 0x22, VkEnd = 0x23, VkHome = 0x24, VkLeft = 0x25, VkUp = 0x26,
                   VkRight = 0x27, VkDown = 0x28, VkSnapshot = 0x2C, VkInsert = 0x2D, VkDelete = 0x2E,
                   VkLWin = 0x5B, VkRWin = 0x5C, VkApps = 0x5D, VkNumpad0 = 0x60, VkMultiply = 0x6A,
                   VkAdd = 0x6B, VkSeparator = 0x6C, VkSubtract = 0x6D, VkDecimal = 0x6E, VkDivide = 0x6F,
                   VkF1 = 0x70, VkNumLock = 0x90, VkScroll = 0x91, VkOemSemicolon = 0xBA, VkOemPlus = 0xBB,
                   VkOemComma = 0xBC, VkOemMinus = 0xBD, VkOemPeriod = 0xBE, VkOemSlash = 0xBF,
                   VkOemGrave = 0xC0, VkOemOpenBracket = 0xDB, VkOemBackslash = 0xDC,
                   VkOemCloseBracket = 0xDD, VkOemQuote = 0xDE, VkOem102 = 0xE2;

// Letters and digits use their upper-case ASCII code; function keys run on
// from F1.
constexpr unsigned vkLetter(char upper) {
    return static_cast<unsigned>(upper);
}
constexpr unsigned vkDigit(int digit) {
    return 0x30u + static_cast<unsigned>(digit);
}
constexpr unsigned vkFunction(int number) {
    return VkF1 + static_cast<unsigned>(number - 1);
}

}  // namespace display
