// Measures a program's start-up as a person sees it: from exec to the first
// presented frame (the first moment a pixel of its window shows the expected
// colour), and its peak resident memory. Usage:
//   startup RUNS PROGRAM [ARGS...]
// Prints the median start-up in milliseconds and the median peak memory in
// kilobytes, on the display named by $DISPLAY.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    double ms = 0;
    long kilobytes = 0;
};

void requestClose(Display* x, Window w) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    XSendEvent(x, w, False, NoEventMask, &event);
    XFlush(x);
}

bool showsGrey(Display* x, Window w) {
    XImage* image = XGetImage(x, w, 5, 5, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;
    const bool grey = (XGetPixel(image, 0, 0) & 0xFFFFFF) == 0xC0C0C0;
    XDestroyImage(image);
    return grey;
}

Sample measure(Display* x, char** argv) {
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    XSync(x, True);
    const auto start = Clock::now();
    pid_t child = fork();
    if (child == 0) {
        execv(argv[0], argv);
        _exit(127);
    }
    Window window = 0;
    Sample sample;
    while (true) {
        while (!window && XPending(x)) {
            XEvent event;
            XNextEvent(x, &event);
            if (event.type == MapNotify) window = event.xmap.window;
        }
        if (window) {
            XSync(x, False);
            // Errors while the window settles are expected; ignore them.
            if (showsGrey(x, window)) break;
        }
        if (Clock::now() - start > std::chrono::seconds(10)) break;
        usleep(200);
    }
    sample.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (window) requestClose(x, window);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    sample.kilobytes = usage.ru_maxrss;
    XSelectInput(x, DefaultRootWindow(x), 0);
    return sample;
}

int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup RUNS PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* x = XOpenDisplay(nullptr);
    if (!x) {
        std::fprintf(stderr, "startup: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const int runs = std::max(1, std::atoi(argv[1]));
    std::vector<double> times;
    std::vector<long> memory;
    for (int i = 0; i < runs; ++i) {
        Sample s = measure(x, argv + 2);
        times.push_back(s.ms);
        memory.push_back(s.kilobytes);
    }
    std::sort(times.begin(), times.end());
    std::sort(memory.begin(), memory.end());
    std::printf("%.1f ms %ld kB\n", times[times.size() / 2], memory[memory.size() / 2]);
    XCloseDisplay(x);
    return 0;
}
