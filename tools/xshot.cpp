// gallery-xshot: a small X client for scripts and end-to-end tests. It waits
// for a top-level window by title, writes a screenshot of its contents as
// PNG once the picture has settled, and can ask the window to close the way
// a window manager's close box does.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/display/display.h"
#include "platform/display/x11_xlib.h"
#include "platform/gdi/png.h"

namespace {

// Defaults when a flag is absent: "Test" is the title the gallery frame gives itself, an empty out
// means no screenshot, and the timeout bounds both finding the window and waiting for it to
// settle.
struct Options {
    std::string title = "Test";
    std::string out;
    bool close = false;
    int timeoutMs = 10000;
};

// Returns 0 when there is no such window.
Window findByTitle(::Display* x, Window under, const std::string& title) {
    // Depth first: each child's own name is checked before its subtree, so the first match in the
    // order XQueryTree lists them wins and the search stops there; root and parent are only output
    // slots.
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, under, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(x, children[i], &name) && name) {
            if (title == name) found = children[i];
            XFree(name);
        }
        if (!found) found = findByTitle(x, children[i], title);
    }
    if (children) XFree(children);
    return found;
}

bool viewable(::Display* x, Window w) {
    XWindowAttributes attributes{};
    // IsViewable needs the window and all its ancestors mapped, so a window found before it is
    // shown is passed over and searched for again.
    return XGetWindowAttributes(x, w, &attributes) && attributes.map_state == IsViewable;
}

bool grab(::Display* x, Window w, display::Bitmap& out) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x, w, &attributes)) return false;
    XImage* image = XGetImage(x, w, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return false;
    out.resize(attributes.width, attributes.height);
    // Only the low 24 bits of each pixel are kept, so bits above them never make two grabs differ.
    for (int y = 0; y < attributes.height; ++y)
        for (int xx = 0; xx < attributes.width; ++xx)
            out.pixels[static_cast<size_t>(y) * attributes.width + xx] = XGetPixel(image, xx, y) & 0xFFFFFF;
    XDestroyImage(image);
    return true;
}

void sendClose(::Display* x, Window w) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // Sent straight to the window with an empty event mask, so it reaches the client that created
    // the window, which then decides how to close.
    XSendEvent(x, w, False, NoEventMask, &event);
    XFlush(x);
}

int usage() {
    // Exit code 2 marks bad arguments, apart from 1 for a display, window or PNG failure.
    std::fprintf(stderr, "usage: gallery-xshot [--window TITLE] [--out FILE.png] [--close] [--timeout MS]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--window" && i + 1 < argc)
            options.title = argv[++i];
        else if (arg == "--out" && i + 1 < argc)
            options.out = argv[++i];
        else if (arg == "--timeout" && i + 1 < argc)
            options.timeoutMs = std::atoi(argv[++i]);
        else if (arg == "--close")
            options.close = true;
        else
            return usage();
    }
    ::Display* x = XOpenDisplay(nullptr);
    if (!x) {
        std::fprintf(stderr, "gallery-xshot: cannot open the X display\n");
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    // One deadline covers both the search and the settling loop; a timeout of 0 or below, which
    // atoi also gives for a non-number, fails at once with no window found.
    const auto deadline = Clock::now() + std::chrono::milliseconds(options.timeoutMs);
    Window window = 0;
    while (Clock::now() < deadline) {
        window = findByTitle(x, DefaultRootWindow(x), options.title);
        if (window && viewable(x, window)) break;
        window = 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!window) {
        std::fprintf(stderr, "gallery-xshot: no window titled \"%s\" appeared\n", options.title.c_str());
        XCloseDisplay(x);
        return 1;
    }
    // Printed and flushed before any screenshot, so a script reading stdout learns the window ID
    // without waiting.
    std::printf("window 0x%lx\n", window);
    std::fflush(stdout);
    if (!options.out.empty()) {
        // The picture has settled when two grabs a moment apart agree.
        display::Bitmap last, now;
        while (Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            if (!grab(x, window, now)) break;
            // The first grab always differs from the empty last, so at least two grabs 30 ms apart
            // are taken; if the deadline passes first, the latest grab is written as it is.
            if (now.pixels == last.pixels) break;
            last = now;
        }
        std::string error;
        if (!gdi::writePng(now, options.out, error)) {
            std::fprintf(stderr, "gallery-xshot: %s\n", error.c_str());
            XCloseDisplay(x);
            return 1;
        }
    }
    if (options.close) sendClose(x, window);
    XCloseDisplay(x);
    return 0;
}
