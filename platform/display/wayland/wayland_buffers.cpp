/*
 * Keeps the window's pixels in shared-memory buffers and lends the framebuffer the memory of the
 * current one. resize starts a buffer of the new size and retires the others. lendFree moves
 * drawing into a buffer the compositor does not hold, first copying in the areas that buffer
 * missed. attach sends the current buffer with the damage gathered since the last attach. Each
 * buffer keeps its own list of stale areas, and the compositor's release clears its held flag.
 */
#include "platform/display/wayland/wayland_buffers.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>

namespace display::wayland {

namespace {

// Three buffers let a frame go out while the compositor holds one on the
// screen and one queued; more only cost memory.
constexpr size_t mostBuffers = 3;
// Past this many rectangles, a list collapses into one bounding box.
constexpr size_t mostRects = 16;

Rect boundingBox(const Rect& a, const Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

}  // namespace

// Empty rectangles, and ones already inside a listed one, add nothing. The seventeenth that would
// add something turns the list into one box around them all, so an area may be widened but is
// never lost.
void addRect(std::vector<Rect>& rects, const Rect& rect) {
    if (rect.empty()) return;
    for (const Rect& known : rects)
        if (intersect(known, rect) == rect) return;
    if (rects.size() < mostRects) {
        rects.push_back(rect);
        return;
    }
    Rect all = rect;
    for (const Rect& known : rects) all = boundingBox(all, known);
    rects.assign(1, all);
}

// held runs from attach to the compositor's release; stale lists what was drawn in other buffers
// since this one was last current.
struct Buffers::Buffer {
    wl_buffer* buffer = nullptr;
    uint32_t* pixels = nullptr;
    size_t bytes = 0;
    int width = 0, height = 0;
    bool held = false;
    bool retired = false;  // of an old size: goes away once released
    std::vector<Rect> stale;

    ~Buffer() {
        if (buffer) wl_buffer_destroy(buffer);
        if (pixels) munmap(pixels, bytes);
    }
};

Buffers::Buffers(wl_shm* shm) : m_shm(shm) {}

Buffers::~Buffers() = default;

// Clipped to the current buffer, then recorded both for the next attach and as stale in every
// other buffer.
void Buffers::damage(const Rect& rect) {
    if (!m_current) return;
    const Rect inside = intersect(rect, Rect{0, 0, m_current->width, m_current->height});
    addRect(m_damage, inside);
    for (auto& buffer : m_buffers)
        if (buffer.get() != m_current) addRect(buffer->stale, inside);
}

void Buffers::damageAll() {
    if (m_current) damage(Rect{0, 0, m_current->width, m_current->height});
}

void Buffers::onRelease(void* data, wl_buffer*) {
    static_cast<Buffer*>(data)->held = false;
}

// A 100 by 50 buffer takes 20,000 bytes, in rows of width*4. The pool and the descriptor are
// needed only while the buffer is made, and the mapping keeps the memory. Returns null when no
// memory can be had.
std::unique_ptr<Buffers::Buffer> Buffers::create(int width, int height) {
    auto made = std::make_unique<Buffer>();
    made->width = width;
    made->height = height;
    made->bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    const int fd = memfd_create("gallery-frame", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    if (ftruncate(fd, static_cast<off_t>(made->bytes)) != 0) {
        close(fd);
        return nullptr;
    }
    void* memory = mmap(nullptr, made->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    made->pixels = static_cast<uint32_t*>(memory);
    wl_shm_pool* pool = wl_shm_create_pool(m_shm, fd, static_cast<int32_t>(made->bytes));
    made->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    static const wl_buffer_listener listener{onRelease};
    wl_buffer_add_listener(made->buffer, &listener, made.get());
    // A new buffer holds nothing of the picture yet, so all of it is stale.
    made->stale.push_back(Rect{0, 0, width, height});
    return made;
}

// Buffers of an old size go once the compositor has let them go.
void Buffers::dropReleasedRetired() {
    std::erase_if(m_buffers, [&](const auto& buffer) {
        // The current buffer stays, retired or not, because the framebuffer points into it.
        return buffer->retired && !buffer->held && buffer.get() != m_current;
    });
}

void Buffers::resize(Bitmap& framebuffer, int width, int height) {
    for (auto& buffer : m_buffers) buffer->retired = true;
    // Damage of the old size means nothing for the new buffer, which damageAll then covers whole.
    m_damage.clear();
    std::unique_ptr<Buffer> made = width > 0 && height > 0 ? create(width, height) : nullptr;
    if (!made) {
        // Nothing to show, or no shared memory: the program still draws.
        Bitmap own;
        own.resize(width, height);
        m_current = nullptr;
        framebuffer = std::move(own);
        dropReleasedRetired();
        return;
    }
    // Copied row by row because the widths differ: a 200-wide picture grown to 300 copies 800
    // bytes into each 1200-byte row.
    const int rows = std::min(height, framebuffer.height), columns = std::min(width, framebuffer.width);
    for (int y = 0; y < rows; ++y)
        std::memcpy(made->pixels + static_cast<size_t>(y) * width,
                    framebuffer.pixels.data() + static_cast<size_t>(y) * framebuffer.width,
                    static_cast<size_t>(columns) * 4);
    made->stale.clear();
    m_current = made.get();
    m_buffers.push_back(std::move(made));
    framebuffer.lend(m_current->pixels, width, height);
    damageAll();
    dropReleasedRetired();
}

void Buffers::lendFree(Bitmap& framebuffer) {
    dropReleasedRetired();
    // There is nothing to move while the compositor does not hold the current buffer.
    if (!m_current || !m_current->held) return;
    Buffer* next = nullptr;
    for (auto& buffer : m_buffers)
        if (!buffer->held && !buffer->retired) next = buffer.get();
    if (!next && m_buffers.size() < mostBuffers) {
        if (auto made = create(m_current->width, m_current->height)) {
            next = made.get();
            m_buffers.push_back(std::move(made));
        }
    }
    // With every buffer held, drawing goes on in the last one: its next
    // frame may show a picture still being drawn, which the one after puts
    // right.
    if (!next) return;
    for (const Rect& rect : next->stale) {
        for (int y = rect.top; y < rect.bottom; ++y) {
            // Both buffers have one size, so one row offset serves both.
            const size_t row = static_cast<size_t>(y) * static_cast<size_t>(next->width);
            std::memcpy(next->pixels + row + rect.left, m_current->pixels + row + rect.left,
                        static_cast<size_t>(rect.width()) * 4);
        }
    }
    next->stale.clear();
    m_current = next;
    framebuffer.lend(next->pixels, next->width, next->height);
}

bool Buffers::attach(wl_surface* surface) {
    if (!m_current) return false;
    wl_surface_attach(surface, m_current->buffer, 0, 0);
    for (const Rect& rect : m_damage)
        wl_surface_damage_buffer(surface, rect.left, rect.top, rect.width(), rect.height());
    m_damage.clear();
    // The buffer stays held until the release event; lendFree then moves drawing out of it.
    m_current->held = true;
    return true;
}

}  // namespace display::wayland
