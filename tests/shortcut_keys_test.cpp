// The rule by which a key with Ctrl or Alt finds its shortcut in any
// keyboard layout, over keysyms as every back end has them.
#include "platform/display/shortcut_keys.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using display::Keysym;
using display::shortcutKeysym;

// Each case pins one outcome of shortcutKeysym. With Ctrl or Alt held, a non-Latin keysym gives
// way to the first group holding a Latin letter, so {Cyrillic es, c} with group 0 active yields c.
// {Cyrillic es, v, c} yields v, because the earlier Latin group wins.
TEST(ShortcutKeys, ALetterlessKeyWithCtrlOrAltTakesTheFirstLatinGroupsLetter) {
    const struct {
        const char* what;
        std::vector<Keysym> groups;  // the key's unshifted keysym in each group
        // Index into groups of the layout in use; it may exceed the count, as in the single-group
        // Return case with active 1, which still expects Return.
        size_t active;
        // When false, no substitution is expected, so the active group's keysym comes back
        // unchanged.
        bool ctrlOrAlt;
        // Zero is expected only for the key with no groups.
        Keysym expected;
    } cases[] = {
        {"Russian first, Ctrl+C", {XK_Cyrillic_es, XK_c}, 0, true, XK_c},
        {"Russian first, US active", {XK_Cyrillic_es, XK_c}, 1, true, XK_c},
        {"US first, Russian active", {XK_c, XK_Cyrillic_es}, 1, true, XK_c},
        {"Greek first, Alt", {XK_Greek_psi, XK_c}, 0, true, XK_c},
        {"Hebrew first", {XK_hebrew_bet, XK_c}, 0, true, XK_c},
        {"Latin found in the third group", {XK_Cyrillic_es, XK_Greek_psi, XK_c}, 1, true, XK_c},
        {"the first Latin group wins", {XK_Cyrillic_es, XK_v, XK_c}, 0, true, XK_v},
        {"an active Latin letter stays, German Z", {XK_y, XK_z}, 1, true, XK_z},
        {"a keymap with capitals at the first level", {XK_Cyrillic_ES, XK_C}, 0, true, XK_C},
        {"typing without Ctrl or Alt keeps Cyrillic", {XK_Cyrillic_es, XK_c}, 0, false, XK_Cyrillic_es},
        {"no Latin group at all", {XK_Cyrillic_es}, 0, true, XK_Cyrillic_es},
        {"a key with fewer groups wraps round", {XK_Return}, 1, true, XK_Return},
        {"a key that is no letter anywhere", {XK_period, XK_slash}, 0, true, XK_period},
        {"the number row is not taken from another group", {XK_quotedbl, XK_2}, 0, true, XK_quotedbl},
        {"a key with no groups", {}, 0, true, 0},
    };
    for (const auto& c : cases) {
        // Tags any failure with the case's description; EXPECT_EQ lets the remaining cases still
        // run after one fails.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shortcutKeysym(c.groups, c.active, c.ctrlOrAlt), c.expected);
    }
}

}  // namespace
