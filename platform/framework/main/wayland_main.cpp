// The program's entry on a Wayland compositor; gallery starts it when it
// chooses Wayland.
#include <cstdio>
#include <string>

#include "platform/display/wayland/wayland_display.h"
#include "platform/framework/main/program.h"
#include "platform/framework/main/window_frame.h"

int main(int, char** argv) {
    std::string error;
    auto display = display::openWaylandDisplay(error, paintClassicFrame);
    if (!display) {
        std::fprintf(stderr, "gallery: %s\n", error.c_str());
        return 1;
    }
    return runProgram(*display, argv[0]);
}
