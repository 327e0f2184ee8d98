// The frame the program draws around its window where the compositor draws
// none: a title bar with the title and a close box, and borders to resize
// by. It is a subsurface below the window's own surface and larger than it,
// so the client area keeps its buffers, its pixels and its pointer
// coordinates, and the frame is redrawn only when its look changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/display.h"
#include "platform/display/wayland/wayland_display.h"

struct wl_compositor;
struct wl_shm;
struct wl_subcompositor;
struct wl_subsurface;
struct wl_surface;
struct wp_viewport;
struct wp_viewporter;

namespace display::wayland {

class Buffers;

// Where the pointer is on the frame.
enum class FramePart {
    None,
    Caption,
    CloseBox,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// The frame's parts around a client area of this logical size, in logical
// pixels of the frame (its top-left corner is 0, 0).
WindowFrame frameLayout(int clientWidth, int clientHeight);
FramePart hitTest(const WindowFrame& frame, double x, double y);
// The xdg_toplevel resize edge of a border part; 0 for the others.
uint32_t resizeEdge(FramePart part);
// The name of the cursor a part shows in cursor themes.
const char* cursorName(FramePart part);

// The frame's look in flat colours, where the program hands in no painter.
void paintPlainFrame(Bitmap& pixels, const WindowFrame& frame);

class Frame {
public:
    Frame(wl_compositor* compositor, wl_subcompositor* subcompositor, wl_shm* shm, wp_viewporter* viewporter,
          wl_surface* parent, FramePainter painter);
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    wl_surface* surface() const { return m_surface; }
    const WindowFrame& look() const { return m_look; }

    // Draws the frame for this look where it differs from the last, at
    // the scale; it shows with the parent surface's next commit. Returns
    // whether it changed.
    bool update(const WindowFrame& look);

private:
    wl_surface* m_surface;
    wl_subsurface* m_subsurface;
    wp_viewport* m_viewport = nullptr;
    std::unique_ptr<Buffers> m_buffers;
    Bitmap m_pixels;
    FramePainter m_painter;
    WindowFrame m_look;
    bool m_drawn = false;
    int m_bufferScale = 1;
};

}  // namespace display::wayland
