// Runs the real program under gallery-script and reads what it printed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/winapi.h"

namespace testing_support {

struct GalleryRun {
    std::string out;  // standard output
    std::string err;  // standard error
    int status = -1;  // gallery-script's own exit status
};

// Runs gallery-script with the script on standard input. `environment` sets
// variables for that run only; an empty value removes the variable, so a run
// can be made under a given locale or under none at all.
GalleryRun runGallery(const std::string& script, const std::vector<std::string>& args = {},
                      const std::map<std::string, std::string>& environment = {});

// The dump line of the N-th child of the frame (counting from 1), from the
// last dump in the output; empty when there is none.
std::string dumpLine(const std::string& out, int number);

// The value of a field such as "check=" or "pos=" in a dump line; empty when
// the line has no such field.
std::string field(const std::string& line, const std::string& name);

// The quoted text of a dump line, unescaped.
std::string text(const std::string& line);

// The rectangle of a dump line's "rect=" field, in frame client coordinates.
RECT rectOf(const std::string& line);

// A point as gallery-script's commands take it: "x y".
std::string point(int x, int y);

}  // namespace testing_support
