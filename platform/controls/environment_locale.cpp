#include "platform/controls/environment_locale.h"

#include <algorithm>
#include <cstdlib>

namespace controls {

std::string environmentLocale(const char* categoryVariable) {
    for (const char* variable : {"LC_ALL", categoryVariable, "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string name(value);
        name.resize(std::min(name.size(), name.find_first_of(".@")));
        if (name == "C" || name == "POSIX") return "";
        return name;
    }
    return "";
}

}  // namespace controls
