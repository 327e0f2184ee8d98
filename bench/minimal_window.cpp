// The baseline for start-up: the least an Xlib program can do to show a
// window of the gallery's client size filled grey, and stay until closed.
// Usage: minimal-window [SCALE] -- at a screen scale the window is as large
// in screen pixels as the gallery's at that scale, edges mapped by the same
// rounding (floor(x * scale + 0.5)).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    if (!(scale >= 1.0 && scale <= 4.0)) {
        std::fprintf(stderr, "usage: minimal-window [SCALE from 1 to 4]\n");
        return 2;
    }
    const auto toScreen = [scale](int logical) {
        return static_cast<unsigned>(std::floor(logical * scale + 0.5));
    };
    const unsigned width = toScreen(538), height = toScreen(429);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "minimal-window: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 106, 125, width, height, 0, 0, 0xC0C0C0);
    XStoreName(display, window, "Test");
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    GC gc = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, gc, 0xC0C0C0);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose) XFillRectangle(display, window, gc, 0, 0, width, height);
        if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) break;
    }
    XFreeGC(display, gc);
    XCloseDisplay(display);
    return 0;
}
