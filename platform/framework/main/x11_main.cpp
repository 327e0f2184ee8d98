// The program's entry on a real display: it chooses the display system and,
// for Wayland, hands over to the program built for it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display/x11_display.h"
#include "platform/framework/main/backend_choice.h"
#include "platform/framework/main/program.h"
#include "platform/gdi/app_icon.h"

#ifndef GALLERY_HELPER_FROM_BINDIR
#define GALLERY_HELPER_FROM_BINDIR "../libexec/gallery"
#endif

namespace {

bool named(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Wayland is chosen before the program's own set-up runs (its static
// objects), which the Wayland program does again: this runs first of all
// the initialisers, with the arguments the C library hands them. Where the
// Wayland program is missing, main() decides again.
__attribute__((constructor(101))) void handOverToWaylandEarly(int, char** argv, char**) {
    if (chooseBackend(std::getenv("GALLERY_BACKEND"), !named("GALLERY_BACKEND") && waylandReachable(),
                      named("DISPLAY"))
            .backend == Backend::Wayland)
        execWaylandProgram(argv, GALLERY_HELPER_FROM_BINDIR);
}

// Window managers pick the size nearest to what they show: the title bar's
// and the task bar's small icons, a window switcher's larger ones.
// Smallest first.
std::vector<display::Bitmap> applicationIcons() {
    std::vector<display::Bitmap> icons;
    for (const int size : {16, 32, 48, 64}) icons.push_back(gdi::drawApplicationIcon(size));
    return icons;
}

}  // namespace

int main(int, char** argv) {
    const char* forced = std::getenv("GALLERY_BACKEND");
    BackendChoice choice =
        chooseBackend(forced, !named("GALLERY_BACKEND") && waylandReachable(), named("DISPLAY"));
    if (choice.backend == Backend::Wayland) {
        execWaylandProgram(argv, GALLERY_HELPER_FROM_BINDIR);
        // Without the Wayland program an X display is still worth trying.
        if (named("GALLERY_BACKEND") || !named("DISPLAY")) {
            std::fprintf(stderr, "gallery: the Wayland program gallery-wayland is missing\n");
            return 1;
        }
        choice.backend = Backend::X11;
    }
    if (choice.backend == Backend::Unavailable) {
        std::fprintf(stderr, "gallery: %s\n", choice.error.c_str());
        return 1;
    }
    std::string error;
    auto display = display::openX11Display(error, applicationIcons());
    if (!display) {
        std::fprintf(stderr, "gallery: %s\n", error.c_str());
        return 1;
    }
    return runProgram(*display, argv[0]);
}
