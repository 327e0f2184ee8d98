// The baselines for start-up: the least an Xlib program can do to show a
// window of the gallery's client size, and stay until closed.
// Usage: minimal-window [--put] [SCALE]
//   without --put the server fills the window grey: the bare window;
//   with --put the program fills a picture of the window's size in its own
//   memory and sends it whole with XPutImage at each exposure: the floor for
//   any program that draws in software, as the gallery does.
// At a screen scale the window is as large in screen pixels as the
// gallery's at that scale, edges mapped by the same rounding
// (floor(x * scale + 0.5)).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned long kGrey = 0xC0C0C0;

// A 32-bit picture of the window's size, filled grey, in memory of the
// program's own: each of its pages is touched once, as a software renderer
// touches its framebuffer.
XImage* greyPicture(Display* display, int screen, unsigned width, unsigned height) {
    const size_t pixels = size_t{width} * height;
    auto* data = static_cast<std::uint32_t*>(std::malloc(pixels * sizeof(std::uint32_t)));
    if (!data) return nullptr;
    for (size_t i = 0; i < pixels; ++i) data[i] = kGrey;
    return XCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, 0,
                        reinterpret_cast<char*>(data), width, height, 32, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const bool put = argc > 1 && std::strcmp(argv[1], "--put") == 0;
    if (put) {
        --argc;
        ++argv;
    }
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    if (!(scale >= 1.0 && scale <= 4.0)) {
        std::fprintf(stderr, "usage: minimal-window [--put] [SCALE from 1 to 4]\n");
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
    // The floor's window has no background of its own: every pixel the user
    // sees comes from the picture, as in the gallery's.
    Window window =
        put ? XCreateWindow(display, RootWindow(display, screen), 106, 125, width, height, 0, CopyFromParent,
                            InputOutput, CopyFromParent, 0, nullptr)
            : XCreateSimpleWindow(display, RootWindow(display, screen), 106, 125, width, height, 0, 0, kGrey);
    XStoreName(display, window, "Test");
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    GC gc = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, gc, kGrey);
    XImage* picture = put ? greyPicture(display, screen, width, height) : nullptr;
    if (put && !picture) {
        std::fprintf(stderr, "minimal-window: out of memory for the picture\n");
        return 1;
    }
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0) {
            if (picture)
                XPutImage(display, window, gc, picture, 0, 0, 0, 0, width, height);
            else
                XFillRectangle(display, window, gc, 0, 0, width, height);
        }
        if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) break;
    }
    if (picture) XDestroyImage(picture);
    XFreeGC(display, gc);
    XCloseDisplay(display);
    return 0;
}
