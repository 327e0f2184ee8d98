/*
 * Picks the visual for the window. The screen's default is used when it is TrueColor with every
 * depth bit inside its colour masks. Otherwise the screen's TrueColor visual with the most colour
 * bits is taken, with a colormap of its own. WindowVisual holds that choice, frees only a colormap
 * it created, and tells window creation which attributes to add.
 */
#include "platform/display/x11_visual.h"

#include <bit>

namespace display::x11 {

namespace {

int colourBits(const XVisualInfo& info) {
    // Masks 0xFF0000, 0xFF00 and 0xFF give 24.
    return std::popcount(info.red_mask) + std::popcount(info.green_mask) + std::popcount(info.blue_mask);
}

bool showsOurPixels(const XVisualInfo& info) {
    // Requiring colour bits to equal the depth rejects depth-32 visuals that carry 24 colour bits.
    return info.c_class == TrueColor && info.red_mask != 0 && info.green_mask != 0 && info.blue_mask != 0 &&
           colourBits(info) == info.depth;
}

}  // namespace

const XVisualInfo* bestTrueColour(const XVisualInfo* visuals, int count) {
    const XVisualInfo* best = nullptr;
    for (int i = 0; i < count; ++i) {
        if (!showsOurPixels(visuals[i])) continue;
        // The strict comparison keeps the first of equally deep visuals.
        if (best == nullptr || colourBits(visuals[i]) > colourBits(*best)) best = &visuals[i];
    }
    return best;
}

std::unique_ptr<WindowVisual> WindowVisual::choose(const Connection& connection, std::string& error) {
    ::Display* display = connection.get();
    const int screen = connection.screen();
    Visual* standard = DefaultVisual(display, screen);
    XVisualInfo wanted{};
    wanted.screen = screen;
    wanted.visualid = XVisualIDFromVisual(standard);
    int count = 0;
    XVisualInfo* standardInfo = XGetVisualInfo(display, VisualScreenMask | VisualIDMask, &wanted, &count);
    // count is checked before the first entry is read.
    const bool standardWillDo = count > 0 && showsOurPixels(*standardInfo);
    if (standardInfo != nullptr) XFree(standardInfo);
    // The default visual spares the colormap and matches every other window.
    if (standardWillDo)
        return std::make_unique<WindowVisual>(display, standard, DefaultDepth(display, screen), None);

    wanted.c_class = TrueColor;
    XVisualInfo* candidates = XGetVisualInfo(display, VisualScreenMask | VisualClassMask, &wanted, &count);
    // With no list a count of 0 is passed, so the loop reads nothing.
    const XVisualInfo* best = bestTrueColour(candidates, candidates != nullptr ? count : 0);
    std::unique_ptr<WindowVisual> chosen;
    if (best != nullptr) {
        // The window owns this colormap through m_ownColormap; AllocNone suits TrueColor, which
        // needs no allocated cells.
        const Colormap colormap = XCreateColormap(display, connection.root(), best->visual, AllocNone);
        chosen = std::make_unique<WindowVisual>(display, best->visual, best->depth, colormap);
    } else {
        error = "the X display offers no true-colour visual";
    }
    if (candidates != nullptr) XFree(candidates);
    return chosen;
}

WindowVisual::WindowVisual(::Display* display, Visual* visual, int depth, Colormap ownColormap)
    : m_display(display), m_visual(visual), m_depth(depth), m_ownColormap(ownColormap) {}

WindowVisual::~WindowVisual() {
    // None stands for the default visual's case, where no colormap was created here.
    if (m_ownColormap != None) XFreeColormap(m_display, m_ownColormap);
}

unsigned long WindowVisual::attributeMask() const {
    // With the default visual nothing is added, so the values from fillAttributes go unused.
    return m_ownColormap != None ? CWColormap | CWBorderPixel : 0;
}

void WindowVisual::fillAttributes(XSetWindowAttributes& attributes) const {
    attributes.colormap = m_ownColormap;
    attributes.border_pixel = 0;
}

}  // namespace display::x11
