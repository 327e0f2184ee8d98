/*
 * Lays out, hit-tests and paints the frame drawn around a window that the compositor leaves
 * undecorated, and keeps that frame on a subsurface beneath the window's own surface. frameLayout
 * turns a client size into logical rectangles. hitTest maps a pointer position onto one of those
 * parts, which resizeEdge and cursorName then turn into an xdg_toplevel resize edge and a
 * cursor-theme name. Frame owns the surface, the subsurface, an optional viewport and the Buffers.
 * Its update repaints only when the look differs from the last one drawn, then picks either a
 * buffer scale or a viewport destination before it attaches and commits.
 */
#include "platform/display/wayland/wayland_frame.h"

#include <wayland-client.h>

#include <algorithm>
#include <cmath>

#include "platform/display/wayland/wayland_buffers.h"
#include "viewporter-client.h"
#include "xdg-shell-client.h"

namespace display::wayland {

namespace {

// The classic sizing border and title bar, in logical pixels.
constexpr int border = 4;
constexpr int captionHeight = 18;
constexpr int closeBoxWidth = 16, closeBoxHeight = 14, closeBoxMargin = 2;
// How far along a border its corner reaches, as the classic frame's grips do.
constexpr int cornerReach = 16;

// Rounds half up: logical 18 at scale 1.25 is 22.5, which becomes 23.
int toScreen(int logical, double scale) {
    return static_cast<int>(std::floor(logical * scale + 0.5));
}

// Each edge is converted on its own rather than the size, so rectangles that share a logical edge
// also share a screen edge, with no gap or overlap. The result is clipped to the bitmap's bounds,
// so a rectangle reaching past the picture writes only inside it.
void fill(Bitmap& pixels, const Rect& logical, double scale, uint32_t color) {
    const Rect area = intersect({toScreen(logical.left, scale), toScreen(logical.top, scale),
                                 toScreen(logical.right, scale), toScreen(logical.bottom, scale)},
                                pixels.bounds());
    // The pixels are stored row by row with a stride of the bitmap's width.
    for (int y = area.top; y < area.bottom; ++y)
        std::fill_n(pixels.pixels.begin() + static_cast<size_t>(y) * pixels.width + area.left, area.width(),
                    color);
}

}  // namespace

// For a 640×480 client the frame is 648×506, the caption is {4,4,644,22}, the close box is
// {626,6,642,20} (centred vertically, 2 px from the caption's right end) and the client area is
// {4,22,644,502}.
WindowFrame frameLayout(int clientWidth, int clientHeight) {
    WindowFrame frame;
    frame.width = clientWidth + 2 * border;
    frame.height = clientHeight + captionHeight + 2 * border;
    frame.caption = {border, border, frame.width - border, border + captionHeight};
    const int closeRight = frame.caption.right - closeBoxMargin;
    const int closeTop = border + (captionHeight - closeBoxHeight) / 2;
    frame.closeBox = {closeRight - closeBoxWidth, closeTop, closeRight, closeTop + closeBoxHeight};
    frame.client = {border, frame.caption.bottom, border + clientWidth, frame.caption.bottom + clientHeight};
    return frame;
}

// floor, not truncation, so that −0.5 becomes −1 and counts as outside instead of as pixel 0.
FramePart hitTest(const WindowFrame& frame, double x, double y) {
    const int px = static_cast<int>(std::floor(x)), py = static_cast<int>(std::floor(y));
    if (px < 0 || py < 0 || px >= frame.width || py >= frame.height) return FramePart::None;
    const bool onBorder =
        px < border || py < border || px >= frame.width - border || py >= frame.height - border;
    if (onBorder) {
        // The corner parts reach 16 px along each border. On a 648-wide frame, (2, 10) is TopLeft
        // and (2, 40) is Left.
        const bool nearLeft = px < cornerReach, nearRight = px >= frame.width - cornerReach;
        const bool nearTop = py < cornerReach, nearBottom = py >= frame.height - cornerReach;
        if (nearTop && nearLeft) return FramePart::TopLeft;
        if (nearTop && nearRight) return FramePart::TopRight;
        if (nearBottom && nearLeft) return FramePart::BottomLeft;
        if (nearBottom && nearRight) return FramePart::BottomRight;
        if (py < border) return FramePart::Top;
        if (py >= frame.height - border) return FramePart::Bottom;
        return px < border ? FramePart::Left : FramePart::Right;
    }
    // The close box lies inside the caption, so it has to be tested first. The client area and the
    // rest of the frame give None.
    if (frame.closeBox.contains(px, py)) return FramePart::CloseBox;
    if (frame.caption.contains(px, py)) return FramePart::Caption;
    return FramePart::None;
}

// Caption, CloseBox and None give XDG_TOPLEVEL_RESIZE_EDGE_NONE.
uint32_t resizeEdge(FramePart part) {
    switch (part) {
        case FramePart::Top:
            return XDG_TOPLEVEL_RESIZE_EDGE_TOP;
        case FramePart::Bottom:
            return XDG_TOPLEVEL_RESIZE_EDGE_BOTTOM;
        case FramePart::Left:
            return XDG_TOPLEVEL_RESIZE_EDGE_LEFT;
        case FramePart::Right:
            return XDG_TOPLEVEL_RESIZE_EDGE_RIGHT;
        case FramePart::TopLeft:
            return XDG_TOPLEVEL_RESIZE_EDGE_TOP_LEFT;
        case FramePart::TopRight:
            return XDG_TOPLEVEL_RESIZE_EDGE_TOP_RIGHT;
        case FramePart::BottomLeft:
            return XDG_TOPLEVEL_RESIZE_EDGE_BOTTOM_LEFT;
        case FramePart::BottomRight:
            return XDG_TOPLEVEL_RESIZE_EDGE_BOTTOM_RIGHT;
        default:
            return XDG_TOPLEVEL_RESIZE_EDGE_NONE;
    }
}

const char* cursorName(FramePart part) {
    switch (part) {
        case FramePart::Top:
            return "top_side";
        case FramePart::Bottom:
            return "bottom_side";
        case FramePart::Left:
            return "left_side";
        case FramePart::Right:
            return "right_side";
        case FramePart::TopLeft:
            return "top_left_corner";
        case FramePart::TopRight:
            return "top_right_corner";
        case FramePart::BottomLeft:
            return "bottom_left_corner";
        case FramePart::BottomRight:
            return "bottom_right_corner";
        default:
            return "left_ptr";
    }
}

// The fills are painted in order, each over the last: the whole frame grey, then the caption, then
// the close box. The grey under the client rectangle is covered by the parent surface.
void paintPlainFrame(Bitmap& pixels, const WindowFrame& frame) {
    fill(pixels, {0, 0, frame.width, frame.height}, frame.scale, 0xC0C0C0);
    fill(pixels, frame.caption, frame.scale, frame.active ? 0x000080 : 0x808080);
    fill(pixels, frame.closeBox, frame.scale, frame.closePressed ? 0x808080 : 0xC0C0C0);
}

Frame::Frame(wl_compositor* compositor, wl_subcompositor* subcompositor, wl_shm* shm,
             wp_viewporter* viewporter, wl_surface* parent, FramePainter painter)
    : m_surface(wl_compositor_create_surface(compositor)),
      m_subsurface(wl_subcompositor_get_subsurface(subcompositor, m_surface, parent)),
      m_buffers(std::make_unique<Buffers>(shm)),
      m_painter(std::move(painter)) {
    // Without a viewporter there is no viewport, and update then relies on the buffer scale alone.
    if (viewporter) m_viewport = wp_viewporter_get_viewport(viewporter, m_surface);
    // Its place is fixed: the client area's top-left corner is the
    // parent's origin. The parent covers the middle.
    wl_subsurface_set_position(m_subsurface, -border, -(border + captionHeight));
    wl_subsurface_place_below(m_subsurface, parent);
}

// The viewport and subsurface refer to m_surface, and the buffers are attached to it, so all of
// them go before the surface itself.
Frame::~Frame() {
    if (m_viewport) wp_viewport_destroy(m_viewport);
    wl_subsurface_destroy(m_subsurface);
    m_buffers.reset();
    wl_surface_destroy(m_surface);
}

bool Frame::update(const WindowFrame& look) {
    // m_drawn makes the first call draw even when the look equals a default WindowFrame.
    if (m_drawn && look == m_look) return false;
    m_look = look;
    m_drawn = true;
    const int width = toScreen(look.width, look.scale), height = toScreen(look.height, look.scale);
    // The buffers are resized only when the size in screen pixels changes. A scale change that
    // keeps that size reuses them.
    if (width != m_pixels.width || height != m_pixels.height) m_buffers->resize(m_pixels, width, height);
    m_buffers->lendFree(m_pixels);
    if (m_painter)
        m_painter(m_pixels, look);
    else
        paintPlainFrame(m_pixels, look);
    m_buffers->damageAll();
    // As the client area: a whole scale that divides the picture is the
    // buffer scale, anything else goes through the viewport.
    const int whole = static_cast<int>(look.scale);
    // At scale 2 a 648×506 frame is 1296×1012, so the buffer scale is 2 and the viewport
    // destination is unset (−1, −1). At 1.5 the picture is 972×759, so the buffer scale is 1 and
    // the viewport maps it onto 648×506.
    const bool divides = whole == look.scale && width % whole == 0 && height % whole == 0;
    const int bufferScale = divides ? whole : 1;
    if (bufferScale != m_bufferScale) {
        wl_surface_set_buffer_scale(m_surface, bufferScale);
        m_bufferScale = bufferScale;
    }
    if (m_viewport) {
        if (divides)
            wp_viewport_set_destination(m_viewport, -1, -1);
        else
            wp_viewport_set_destination(m_viewport, look.width, look.height);
    }
    m_buffers->attach(m_surface);
    wl_surface_commit(m_surface);
    // true tells the caller that the parent surface needs a commit for the new frame to show.
    return true;
}

}  // namespace display::wayland
