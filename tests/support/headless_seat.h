// A window system of its own on a headless display, driven by injected
// input: what a test of single windows and controls needs, and what a
// benchmark needs to measure a control from the input to the last pixel
// presented.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display/headless_display.h"
#include "platform/user/window_manager.h"

namespace testing_support {

class HeadlessSeat {
public:
    // Registers the standard and common control classes with the seat's
    // window manager. A test that needs a locale or a date of its own sets
    // them first.
    void start();

    // A visible top-level window of the given client size that stands in for
    // the program's frame; it erases light grey, and `proc` (or the default
    // procedure) handles its messages.
    HWND createFrame(int width = 538, int height = 429, WNDPROC proc = DefWindowProcA);
    // Destroys a previous frame, and everything it holds, before making a new
    // one: each case of a table then starts over in a frame of its own.
    HWND replaceFrame(HWND previous, int width, int height, WNDPROC proc);

    // Injects an event and lets the window system handle everything it
    // causes, painting included.
    void inject(display::Event event);
    // The same, returning the pixels of the last present the event caused
    // (none when it presented nothing).
    long injectAndMeasure(display::Event event);
    void mouse(display::Event::Type type, int x, int y);
    void mouse(display::Event::Type type, POINT p) { mouse(type, p.x, p.y); }
    // The pointer moves to the point and the left button goes down there.
    void press(int x, int y);
    void press(POINT p) { press(p.x, p.y); }
    void move(int x, int y);
    void move(POINT p) { move(p.x, p.y); }
    // The pointer moves to the point and the left button comes up there.
    void release(int x, int y);
    // A press and release, and then enough time that the next click makes
    // no double click.
    void click(int x, int y);
    void key(unsigned vk, unsigned modifiers = 0);
    void type(const std::string& utf8);
    // Handles whatever is queued until the window system would wait.
    void pump();
    // Lets virtual time pass, handling timers as they fall due.
    void wait(int64_t ms);

    display::HeadlessDisplay m_display;
    // The seat's own window system, current while the seat lives.
    user::WindowManager m_windowManager{m_display};
    user::Context m_current{m_windowManager};
};

}  // namespace testing_support
