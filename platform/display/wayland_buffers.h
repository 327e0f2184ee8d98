// The window's pixels as the compositor reads them: buffers in shared memory
// (wl_shm), as many as the compositor holds at once plus one to draw into.
// The program draws into a framebuffer of its own; a frame copies only what
// changed since that buffer last went out, and damages only what changed
// since the last frame.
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

    // Parts of the picture that the compositor has not seen yet.
    void damage(const Rect& rect);
    void damageAll(int width, int height);
    bool hasDamage() const { return !m_damage.empty(); }

    // Copies the picture into a buffer the compositor does not hold, attaches
    // it to the surface and damages what changed. Returns false when every
    // buffer is still held (the frame waits for a release) or shared memory
    // ran out.
    bool attach(wl_surface* surface, const Bitmap& picture);

    // Buffers the compositor holds; a release may let a waiting frame go.
    int held() const;

private:
    struct Buffer;
    static void onRelease(void* data, wl_buffer* buffer);
    Buffer* freeBuffer(int width, int height);
    std::unique_ptr<Buffer> create(int width, int height);
    void dropUnfit(int width, int height);

    wl_shm* m_shm;
    std::vector<std::unique_ptr<Buffer>> m_buffers;
    std::vector<Rect> m_damage;
};

// Rectangles kept as a short list: past a few, their bounding box.
void addRect(std::vector<Rect>& rects, const Rect& rect);

}  // namespace display::wayland
