// The window's pixels as the compositor reads them: buffers in shared memory
// (wl_shm). The program draws straight into one of them (the framebuffer's
// memory is lent by it); once that buffer has gone out and the compositor
// holds it, drawing moves to one it does not hold, which first takes from
// the last one what changed since it was drawn into. At most three exist.
#pragma once

#include <memory>
#include <vector>

#include "platform/display/display.h"

struct wl_buffer;
struct wl_shm;
struct wl_surface;

namespace display::wayland {

class Buffers {
public:
    explicit Buffers(wl_shm* shm);
    ~Buffers();
    Buffers(const Buffers&) = delete;
    Buffers& operator=(const Buffers&) = delete;

    // Gives the framebuffer this size in a buffer of its own, keeping the
    // pixels that fit.
    void resize(Bitmap& framebuffer, int width, int height);
    // Before drawing: the framebuffer moves out of a buffer the compositor
    // holds, into one it does not, where there is one.
    void lendFree(Bitmap& framebuffer);

    // Parts of the picture that the compositor has not seen yet.
    void damage(const Rect& rect);
    void damageAll();
    bool hasDamage() const { return !m_damage.empty(); }

    // Attaches the buffer drawn into and damages what changed; false when
    // there is none (shared memory ran out).
    bool attach(wl_surface* surface);

private:
    struct Buffer;
    static void onRelease(void* data, wl_buffer* buffer);
    std::unique_ptr<Buffer> create(int width, int height);
    void dropReleasedRetired();

    wl_shm* m_shm;
    std::vector<std::unique_ptr<Buffer>> m_buffers;
    Buffer* m_current = nullptr;
    std::vector<Rect> m_damage;
};

// Rectangles kept as a short list: past a few, their bounding box.
void addRect(std::vector<Rect>& rects, const Rect& rect);

}  // namespace display::wayland
