/*
 * Keeps a few shared-memory buffers for one surface and fills whichever one the compositor is not
 * holding. damage() records each changed rectangle twice. It goes into the list sent to the
 * compositor with the next frame, and into every buffer's stale list, so a buffer that missed
 * several frames later copies all of them. attach() gets a buffer through freeBuffer(), which
 * first retires buffers of another size. It then copies only that buffer's stale rectangles from
 * the picture and sends the pending damage. The buffer stays marked held until the compositor's
 * release event clears it.
 */
#include "platform/display/wayland_buffers.h"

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
// Past this many rectangles addRect merges the list into one bounding box, trading extra copying
// for a short list.
constexpr size_t mostRects = 16;

Rect boundingBox(const Rect& a, const Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

}  // namespace

void addRect(std::vector<Rect>& rects, const Rect& rect) {
    if (rect.empty()) return;
    // A rectangle already inside a known one adds nothing: intersect giving back the new rectangle
    // unchanged means it lies wholly within.
    for (const Rect& known : rects)
        if (intersect(known, rect) == rect) return;
    if (rects.size() < mostRects) {
        rects.push_back(rect);
        return;
    }
    // The list is full, so the new rectangle and the 16 known ones collapse into their bounding
    // box; {0,0,10,10} and {90,90,100,100} give {0,0,100,100}, and the list holds one entry again.
    Rect all = rect;
    for (const Rect& known : rects) all = boundingBox(all, known);
    rects.assign(1, all);
}

struct Buffers::Buffer {
    wl_buffer* buffer = nullptr;
    uint32_t* pixels = nullptr;
    size_t bytes = 0;
    int width = 0, height = 0;
    bool held = false;
    bool retired = false;  // of an old size: goes away once released
    // Where this buffer's pixels differ from the latest picture: the whole buffer when created,
    // then every damage() until attach copies them.
    std::vector<Rect> stale;

    ~Buffer() {
        if (buffer) wl_buffer_destroy(buffer);
        if (pixels) munmap(pixels, bytes);
    }
};

Buffers::Buffers(wl_shm* shm) : m_shm(shm) {}

Buffers::~Buffers() = default;

void Buffers::damage(const Rect& rect) {
    addRect(m_damage, rect);
    // Every buffer, held or not, learns of the change, because one that goes out later must catch
    // up on every frame it missed.
    for (auto& buffer : m_buffers) addRect(buffer->stale, rect);
}

void Buffers::damageAll(int width, int height) {
    damage(Rect{0, 0, width, height});
}

int Buffers::held() const {
    return static_cast<int>(
        std::count_if(m_buffers.begin(), m_buffers.end(), [](const auto& buffer) { return buffer->held; }));
}

void Buffers::onRelease(void* data, wl_buffer*) {
    // data is the Buffer itself. It lives on the heap behind a unique_ptr, so its address survives
    // m_buffers reallocating, and dropUnfit never frees a held one.
    static_cast<Buffer*>(data)->held = false;
}

std::unique_ptr<Buffers::Buffer> Buffers::create(int width, int height) {
    auto made = std::make_unique<Buffer>();
    made->width = width;
    made->height = height;
    // Four bytes a pixel for XRGB8888; 800x600 needs 1,920,000 bytes.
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
    // The pool's memory lives on while buffers made from it exist, and the mapping outlives the
    // descriptor, so pool and fd can both go now.
    wl_shm_pool_destroy(pool);
    close(fd);
    static const wl_buffer_listener listener{onRelease};
    wl_buffer_add_listener(made->buffer, &listener, made.get());
    // A new buffer holds no pixels yet, so its first attach copies the whole picture.
    made->stale.push_back(Rect{0, 0, width, height});
    return made;
}

// Buffers of another size are no use any more; those the compositor still
// holds go once it lets them go.
void Buffers::dropUnfit(int width, int height) {
    for (auto& buffer : m_buffers)
        if (buffer->width != width || buffer->height != height) buffer->retired = true;
    // Retired buffers the compositor still holds stay until a later call after their release, and
    // until then they count toward mostBuffers.
    std::erase_if(m_buffers, [](const auto& buffer) { return buffer->retired && !buffer->held; });
}

Buffers::Buffer* Buffers::freeBuffer(int width, int height) {
    dropUnfit(width, height);
    for (auto& buffer : m_buffers)
        if (!buffer->held && !buffer->retired) return buffer.get();
    if (m_buffers.size() >= mostBuffers) return nullptr;
    auto made = create(width, height);
    if (!made) return nullptr;
    m_buffers.push_back(std::move(made));
    return m_buffers.back().get();
}

bool Buffers::attach(wl_surface* surface, const Bitmap& picture) {
    if (picture.width <= 0 || picture.height <= 0) return false;
    Buffer* buffer = freeBuffer(picture.width, picture.height);
    if (!buffer) return false;
    const Rect whole = picture.bounds();
    // Overlapping stale rectangles are copied twice, which only costs time. Row offsets assume the
    // picture stores width pixels per row, the stride the buffer was created with.
    for (const Rect& rect : buffer->stale) {
        const Rect inside = intersect(rect, whole);
        if (inside.empty()) continue;
        for (int y = inside.top; y < inside.bottom; ++y) {
            const size_t row = static_cast<size_t>(y) * static_cast<size_t>(picture.width);
            std::memcpy(buffer->pixels + row + inside.left, picture.pixels.data() + row + inside.left,
                        static_cast<size_t>(inside.width()) * 4);
        }
    }
    buffer->stale.clear();
    wl_surface_attach(surface, buffer->buffer, 0, 0);
    // A frame refused earlier returned before this point and left m_damage untouched, so damage
    // from waiting frames is still sent.
    for (const Rect& rect : m_damage) {
        const Rect inside = intersect(rect, whole);
        if (!inside.empty())
            wl_surface_damage_buffer(surface, inside.left, inside.top, inside.width(), inside.height());
    }
    m_damage.clear();
    buffer->held = true;
    return true;
}

}  // namespace display::wayland
