// Keys as the registry's device-event controller hears them: the struct
// that NotifyListenersSync takes, as a toolkit's bridge fills it.
#pragma once

#include <string>

#include "platform/accessibility/bus.h"

namespace accessibility {

// What a screen reader reads a key as: its text when it typed something
// printable (or anything with Control held), else the keysym's name
// ("Insert", "KP_Enter", "space").
std::string keyString(const display::Event& key);

// Appends the key as (uinnisb): press or release, keysym, hardware code,
// modifiers, time, string, whether the string is text.
void appendDeviceEvent(DBusMessageIter& iter, const display::Event& key);

}  // namespace accessibility
