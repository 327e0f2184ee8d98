// The baseline for start-up: the least an Xlib program can do to show a
// window of the gallery's client size filled grey, and stay until closed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "minimal-window: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 106, 125, 538, 429, 0, 0, 0xC0C0C0);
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
        if (event.type == Expose) XFillRectangle(display, window, gc, 0, 0, 538, 429);
        if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) break;
    }
    XFreeGC(display, gc);
    XCloseDisplay(display);
    return 0;
}
