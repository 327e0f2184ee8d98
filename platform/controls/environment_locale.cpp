#include "platform/controls/environment_locale.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace controls {
namespace {

bool allOf(std::string_view text, bool (*test)(char)) {
    return std::all_of(text.begin(), text.end(), test);
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether a name has the form of a locale, language[_Script][_REGION], as
// the C library's locale names and ICU's identifiers share it. The value
// comes from the environment and is handed on to ICU, which looks for data
// by it; anything else it may hold, separators of paths among them, is not
// passed on.
bool isLocaleName(std::string_view name) {
    std::vector<std::string_view> parts;
    for (size_t start = 0, end = 0; end != std::string_view::npos; start = end + 1) {
        end = name.find('_', start);
        parts.push_back(name.substr(start, end == std::string_view::npos ? end : end - start));
    }
    const std::string_view language = parts.front();
    if (language.size() < 2 || language.size() > 8 || !allOf(language, isLetter)) return false;
    size_t next = 1;
    if (next < parts.size() && parts[next].size() == 4 && allOf(parts[next], isLetter)) ++next;
    if (next < parts.size() && ((parts[next].size() == 2 && allOf(parts[next], isLetter)) ||
                                (parts[next].size() == 3 && allOf(parts[next], isDigit))))
        ++next;
    return next == parts.size();
}

}  // namespace

std::string environmentLocale(const char* categoryVariable) {
    for (const char* variable : {"LC_ALL", categoryVariable, "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string name(value);
        name.resize(std::min(name.size(), name.find_first_of(".@")));
        if (name == "C" || name == "POSIX" || !isLocaleName(name)) return "";
        return name;
    }
    return "";
}

}  // namespace controls
