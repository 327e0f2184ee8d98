// The visual our window uses. Our pixels are 24-bit colour, so it must be a
// true-colour visual; when the screen's default is not one (an 8-bit
// palette screen, or a DirectColor default) another visual of the screen is
// taken, with a colormap of its own.
#pragma once

#include <memory>
#include <string>

#include "platform/display/x11_connection.h"

namespace display::x11 {

class WindowVisual {
public:
    // Nothing, with a one-line reason in error, when the screen has no
    // visual our pixels can be shown in.
    static std::unique_ptr<WindowVisual> choose(const Connection& connection, std::string& error);
    WindowVisual(::Display* display, Visual* visual, int depth, Colormap ownColormap);
    WindowVisual(const WindowVisual&) = delete;
    WindowVisual& operator=(const WindowVisual&) = delete;
    ~WindowVisual();

    Visual* visual() const { return m_visual; }
    int depth() const { return m_depth; }
    // What a window with this visual needs besides: a visual other than its
    // parent's takes a colormap and a border pixel, or the server refuses
    // it.
    unsigned long attributeMask() const;
    void fillAttributes(XSetWindowAttributes& attributes) const;

private:
    ::Display* m_display;
    Visual* m_visual;
    int m_depth;
    Colormap m_ownColormap;
};

// Of the visuals described, the best one for our pixels: the one with the
// most colour bits, and the first of those; nullptr when none will do.
// Visuals with bits beyond their colour masks keep alpha there, which a
// compositing window manager would take for transparency; they are left out.
const XVisualInfo* bestTrueColour(const XVisualInfo* visuals, int count);

}  // namespace display::x11
