// Which key a shortcut sees. Every back end's key handling follows the one
// rule that desktop toolkits share, so it is kept here, apart from any of
// them; keysyms are the same numbers in X11 and in xkbcommon.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace display {

using Keysym = uint32_t;

bool isLatinLetter(Keysym keysym);

// The keysym a key press stands for when it is matched against shortcuts.
// `unshiftedByGroup` holds what the key gives without Shift in each group
// (layout) of the keymap, in the keymap's order; `activeGroup` is the group
// in force, which wraps round when the key has fewer groups, as keymaps do.
// With Ctrl or Alt held, a key that gives no Latin letter in the active
// group stands for the Latin letter of the first group that has one, so that
// Ctrl+C copies while a Cyrillic, Greek or Hebrew layout is active. Otherwise,
// and when no group has a Latin letter, it is what the active group gives.
Keysym shortcutKeysym(std::span<const Keysym> unshiftedByGroup, size_t activeGroup, bool ctrlOrAlt);

}  // namespace display
