// Which display system the program shows itself on. As toolkits do, a
// reachable Wayland compositor comes first, an X display second, and an
// environment variable (GALLERY_BACKEND=x11 or wayland) can force either.
#pragma once

#include <string>

enum class Backend { X11, Wayland, Unavailable };

struct BackendChoice {
    Backend backend = Backend::Unavailable;
    std::string error;  // one line for stderr when backend is Unavailable
};

// forced: GALLERY_BACKEND's value or nullptr; xDisplayNamed: DISPLAY is set.
BackendChoice chooseBackend(const char* forced, bool waylandReachable, bool xDisplayNamed);

// Whether WAYLAND_DISPLAY (or a socket handed over in WAYLAND_SOCKET) leads
// to a compositor that accepts a connection. Costs one connect(), no library.
bool waylandReachable();

// Replaces the process with the Wayland program found beside this one (or
// where it is installed); returns only when there is none to run.
void execWaylandProgram(char** argv, const char* helperFromBinDir);
