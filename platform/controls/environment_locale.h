// The locale the environment chooses for one category of the user's
// preferences, read as the C library reads it. List boxes sort by the
// collation category and the date controls follow the time category.
#pragma once

#include <string>

namespace controls {

// The first of LC_ALL, the category's own variable (LC_COLLATE, LC_TIME)
// and LANG that is set and not empty, without its code set or modifier:
// "de_DE.UTF-8@euro" gives "de_DE". Empty for the C and POSIX locales, for
// a value that is no locale name ("../x", "de DE") and when none is set, so
// that each caller picks its own neutral locale: the C library, too, runs in
// the C locale when it cannot use the name it is given.
std::string environmentLocale(const char* categoryVariable);

}  // namespace controls
