/*
 * Picks the keysym that shortcuts are matched against. Without Ctrl or Alt, or when the active
 * group gives a Latin letter, that keysym stands. Otherwise the first group that holds a Latin
 * letter wins, and with none the active group's keysym stays.
 */
#include "platform/display/shortcut_keys.h"

#include <algorithm>

namespace display {

namespace {

constexpr Keysym kNoSymbol = 0;
constexpr Keysym kLatinCapitalA = 0x41, kLatinCapitalZ = 0x5a;
constexpr Keysym kLatinSmallA = 0x61, kLatinSmallZ = 0x7a;

}  // namespace

bool isLatinLetter(Keysym keysym) {
    return (keysym >= kLatinSmallA && keysym <= kLatinSmallZ) ||
           (keysym >= kLatinCapitalA && keysym <= kLatinCapitalZ);
}

Keysym shortcutKeysym(std::span<const Keysym> unshiftedByGroup, size_t activeGroup, bool ctrlOrAlt) {
    if (unshiftedByGroup.empty()) return kNoSymbol;
    // The group wraps round: group 5 on a key with two groups reads entry 1.
    const Keysym active = unshiftedByGroup[activeGroup % unshiftedByGroup.size()];
    if (!ctrlOrAlt || isLatinLetter(active)) return active;
    const auto latin = std::find_if(unshiftedByGroup.begin(), unshiftedByGroup.end(), isLatinLetter);
    return latin != unshiftedByGroup.end() ? *latin : active;
}

}  // namespace display
