#include "platform/display/x11_presenter.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

namespace display::x11 {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

size_t roundUp(size_t bytes, size_t unit) {
    return (bytes + unit - 1) / unit * unit;
}

}  // namespace

// The framebuffer's memory. Here every page a process touches for the first
// time costs several microseconds more than the writing, even when the
// kernel has already supplied it, so a large framebuffer takes whole huge
// pages, which cost that once each: at scale 2 the first frame writes its
// 3.6 MB in a tenth of the time. A small one would waste most of its huge
// page and stays in ordinary pages, all taken in one call.
class PixelMemory {
public:
    explicit PixelMemory(size_t bytes);
    PixelMemory(const PixelMemory&) = delete;
    PixelMemory& operator=(const PixelMemory&) = delete;
    ~PixelMemory() { munmap(m_start, m_length); }

    uint32_t* pixels() const { return static_cast<uint32_t*>(m_start); }

private:
    void* m_start = nullptr;
    size_t m_length = 0;
};

PixelMemory::PixelMemory(size_t bytes) {
    const bool huge = roundUp(bytes, kHugePage) <= 2 * bytes;
    m_length = roundUp(bytes, huge ? kHugePage : static_cast<size_t>(sysconf(_SC_PAGESIZE)));
    // A huge page needs an aligned start: reserve one more and give back
    // what lies before and after the aligned part.
    const size_t reserved = huge ? m_length + kHugePage : m_length;
    void* mapped = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    char* start = static_cast<char*>(mapped);
    if (huge) {
        char* aligned = reinterpret_cast<char*>(roundUp(reinterpret_cast<uintptr_t>(start), kHugePage));
        if (aligned != start) munmap(start, static_cast<size_t>(aligned - start));
        const size_t after = reserved - static_cast<size_t>(aligned - start) - m_length;
        if (after > 0) munmap(aligned + m_length, after);
        start = aligned;
        // Where huge pages are off, the memory stays in ordinary pages.
        madvise(start, m_length, MADV_HUGEPAGE);
    }
#ifdef MADV_POPULATE_WRITE
    // The first frame paints every pixel; taking all the pages in one call
    // costs less than a fault for each. Kernels without it refuse, and the
    // pages come one by one.
    madvise(start, m_length, MADV_POPULATE_WRITE);
#endif
    m_start = start;
}

// An XImage and the memory behind it: a shared memory segment attached by the
// server, a buffer of our own whose pixels travel in the request, or the
// framebuffer's own memory.
class ImageBuffer {
public:
    // Returns nullptr when the server cannot attach our shared memory, as
    // happens with a server on another machine.
    static std::unique_ptr<ImageBuffer> createShared(::Display* display, Visual* visual, int depth, int width,
                                                     int height);
    static std::unique_ptr<ImageBuffer> createPlain(::Display* display, Visual* visual, int depth, int width,
                                                    int height);
    // An image over the framebuffer's pixels, or nullptr when the server
    // wants another layout.
    static std::unique_ptr<ImageBuffer> createOverFramebuffer(::Display* display, Visual* visual, int depth,
                                                              Bitmap& framebuffer);
    explicit ImageBuffer(::Display* display) : m_display(display) {}
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;
    ~ImageBuffer();

    XImage* image() const { return m_image; }
    bool shared() const { return m_attached; }
    ShmSeg segment() const { return m_segment.shmseg; }
    // True when a 0x00RRGGBB framebuffer row can be copied into the image as
    // it is.
    bool holdsFramebufferLayout() const;

private:
    ::Display* m_display;
    XImage* m_image = nullptr;
    XShmSegmentInfo m_segment{};
    bool m_attached = false;
    std::vector<uint32_t> m_ownPixels;
};

std::unique_ptr<ImageBuffer> ImageBuffer::createShared(::Display* display, Visual* visual, int depth,
                                                       int width, int height) {
    auto buffer = std::make_unique<ImageBuffer>(display);
    buffer->m_segment.shmid = -1;
    buffer->m_segment.shmaddr = reinterpret_cast<char*>(-1);
    buffer->m_image =
        XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &buffer->m_segment,
                        static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (buffer->m_image == nullptr) return nullptr;
    const size_t bytes = static_cast<size_t>(buffer->m_image->bytes_per_line) * static_cast<size_t>(height);
    buffer->m_segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (buffer->m_segment.shmid < 0) return nullptr;
    buffer->m_segment.shmaddr = static_cast<char*>(shmat(buffer->m_segment.shmid, nullptr, 0));
    // The segment goes away by itself once both sides have detached, even
    // if this process dies; marking it only after the attach keeps it
    // attachable for the server on systems that forbid otherwise.
    if (buffer->m_segment.shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(buffer->m_segment.shmid, IPC_RMID, nullptr);
        return nullptr;
    }
    buffer->m_image->data = buffer->m_segment.shmaddr;
    buffer->m_segment.readOnly = False;
    ErrorTrap trap(display);
    const bool attached = XShmAttach(display, &buffer->m_segment) && !trap.failed();
    shmctl(buffer->m_segment.shmid, IPC_RMID, nullptr);
    if (!attached) return nullptr;
    buffer->m_attached = true;
    return buffer;
}

std::unique_ptr<ImageBuffer> ImageBuffer::createPlain(::Display* display, Visual* visual, int depth,
                                                      int width, int height) {
    auto buffer = std::make_unique<ImageBuffer>(display);
    buffer->m_image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                                   static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (buffer->m_image == nullptr) return nullptr;
    const size_t bytes = static_cast<size_t>(buffer->m_image->bytes_per_line) * static_cast<size_t>(height);
    buffer->m_ownPixels.resize((bytes + sizeof(uint32_t) - 1) / sizeof(uint32_t));
    buffer->m_image->data = reinterpret_cast<char*>(buffer->m_ownPixels.data());
    return buffer;
}

ImageBuffer::~ImageBuffer() {
    if (m_attached) XShmDetach(m_display, &m_segment);
    if (m_image != nullptr) {
        // The pixels and the segment record are ours; XDestroyImage would
        // free them with free().
        m_image->data = nullptr;
        m_image->obdata = nullptr;
        XDestroyImage(m_image);
    }
    if (m_segment.shmaddr != nullptr && m_segment.shmaddr != reinterpret_cast<char*>(-1))
        shmdt(m_segment.shmaddr);
}

bool ImageBuffer::holdsFramebufferLayout() const {
    const int hostOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    return m_image->bits_per_pixel == 32 && m_image->byte_order == hostOrder &&
           m_image->red_mask == 0xFF0000 && m_image->green_mask == 0xFF00 && m_image->blue_mask == 0xFF;
}

std::unique_ptr<ImageBuffer> ImageBuffer::createOverFramebuffer(::Display* display, Visual* visual, int depth,
                                                                Bitmap& framebuffer) {
    auto buffer = std::make_unique<ImageBuffer>(display);
    const int rowBytes = framebuffer.width * static_cast<int>(sizeof(uint32_t));
    buffer->m_image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                   reinterpret_cast<char*>(framebuffer.pixels.data()),
                                   static_cast<unsigned>(framebuffer.width),
                                   static_cast<unsigned>(framebuffer.height), 32, rowBytes);
    if (buffer->m_image == nullptr || !buffer->holdsFramebufferLayout()) return nullptr;
    return buffer;
}

namespace {

// Scales an 8-bit channel into the bits of a visual's mask, to the nearest
// level it has: cutting off the low bits would turn the grey of a few-bit
// visual (three bits of red and green, two of blue) into a light blue.
unsigned long placeChannel(uint32_t value, unsigned long mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long top = mask >> shift;
    const unsigned long scaled = (static_cast<unsigned long>(value) * top + 127) / 255;
    return (scaled << shift) & mask;
}

}  // namespace

Presenter::Presenter(Connection& connection, Window window, Visual* visual, int depth)
    : m_connection(connection),
      m_window(window),
      m_visual(visual),
      m_depth(depth),
      m_gc(connection.get(), window),
      m_sharedMemoryWorks(XShmQueryExtension(connection.get())) {
    if (m_sharedMemoryWorks) m_completionEvent = XShmGetEventBase(connection.get()) + ShmCompletion;
}

Presenter::~Presenter() = default;

void Presenter::resize(Bitmap& framebuffer, int width, int height) {
    // The server may still be reading the image that is about to go.
    waitUntilServerIsDone();
    m_image.reset();
    m_imageOverFramebuffer.reset();
    std::unique_ptr<PixelMemory> memory;
    Bitmap resized;
    if (width > 0 && height > 0) {
        memory = std::make_unique<PixelMemory>(static_cast<size_t>(width) * static_cast<size_t>(height) *
                                               sizeof(uint32_t));
        resized.lend(memory->pixels(), width, height);
        m_imageOverFramebuffer =
            ImageBuffer::createOverFramebuffer(m_connection.get(), m_visual, m_depth, resized);
    }
    // The old pixels live in the old memory, so it goes only afterwards.
    copyPixelsThatFit(framebuffer, resized);
    framebuffer = std::move(resized);
    m_pixelMemory = std::move(memory);
    m_sentAtThisSize = false;
    m_wholePictureRequest.reset();
}

void Presenter::present(const Bitmap& framebuffer, const std::vector<Rect>& rects) {
    if (!m_pixelMemory || rects.empty() || m_connection.lost()) return;
    ::Display* display = m_connection.get();
    // The first picture at a size, usually all of it, travels in the
    // requests straight from the framebuffer: a new shared segment would
    // have every page written by us and then faulted in by the server while
    // the user waits, which costs more than the socket copy. Later, smaller
    // puts go through the segment and touch only its pages they cover.
    XImage* source = nullptr;
    bool throughSegment = false;
    if (m_imageOverFramebuffer && !(m_sentAtThisSize && m_sharedMemoryWorks)) {
        source = m_imageOverFramebuffer->image();
    } else {
        if (!m_image) m_image = createImage(framebuffer.width, framebuffer.height);
        if (m_image->shared()) waitUntilServerIsDone();
        for (const Rect& rect : rects) copyIntoImage(framebuffer, rect);
        source = m_image->image();
        throughSegment = m_image->shared() && m_sentAtThisSize;
    }
    const unsigned long firstRequest = NextRequest(display);
    for (size_t i = 0; i < rects.size(); ++i) {
        const Rect& r = rects[i];
        const auto width = static_cast<unsigned>(r.width());
        const auto height = static_cast<unsigned>(r.height());
        if (throughSegment) {
            // Only the last put reports completion: the server handles the
            // puts in order, so that one finishing means all have.
            const bool last = i + 1 == rects.size();
            XShmPutImage(display, m_window, m_gc.get(), source, r.left, r.top, r.left, r.top, width, height,
                         last ? True : False);
        } else {
            XPutImage(display, m_window, m_gc.get(), source, r.left, r.top, r.left, r.top, width, height);
        }
    }
    m_putPending = throughSegment;
    m_sentAtThisSize = true;
    const bool whole =
        std::any_of(rects.begin(), rects.end(), [&](const Rect& r) { return r == framebuffer.bounds(); });
    if (whole) m_wholePictureRequest = firstRequest;
    XFlush(display);
}

std::unique_ptr<ImageBuffer> Presenter::createImage(int width, int height) {
    ::Display* display = m_connection.get();
    std::unique_ptr<ImageBuffer> image;
    if (m_sharedMemoryWorks) {
        image = ImageBuffer::createShared(display, m_visual, m_depth, width, height);
        m_sharedMemoryWorks = image != nullptr;
    }
    if (!image) image = ImageBuffer::createPlain(display, m_visual, m_depth, width, height);
    return image;
}

bool Presenter::wholePictureSentAfter(unsigned long eventSerial) const {
    return m_wholePictureRequest && eventSerial < *m_wholePictureRequest;
}

void Presenter::handleEvent(const XEvent& event) {
    if (event.type == m_completionEvent && m_image &&
        reinterpret_cast<const XShmCompletionEvent&>(event).shmseg == m_image->segment())
        m_putPending = false;
}

// The server reads the shared pixels while it handles the put; writing the
// next frame before it is done would tear. A server that does not answer in
// a second gets the new pixels anyway rather than a frozen program.
void Presenter::waitUntilServerIsDone() {
    if (!m_putPending) return;
    const ShmSeg segment = m_image->segment();
    const int completion = m_completionEvent;
    m_connection.waitFor(
        [segment, completion](const XEvent& event) {
            return event.type == completion &&
                   reinterpret_cast<const XShmCompletionEvent&>(event).shmseg == segment;
        },
        1000);
    m_putPending = false;
}

void Presenter::copyIntoImage(const Bitmap& framebuffer, const Rect& rect) {
    XImage* image = m_image->image();
    const size_t rowBytes = static_cast<size_t>(rect.width()) * sizeof(uint32_t);
    const bool sameLayout = m_image->holdsFramebufferLayout();
    for (int y = rect.top; y < rect.bottom; ++y) {
        const uint32_t* source = &framebuffer.pixels[static_cast<size_t>(y) * framebuffer.width + rect.left];
        if (sameLayout) {
            char* target = image->data + static_cast<size_t>(y) * image->bytes_per_line +
                           static_cast<size_t>(rect.left) * sizeof(uint32_t);
            std::memcpy(target, source, rowBytes);
            continue;
        }
        for (int x = rect.left; x < rect.right; ++x) {
            const uint32_t pixel = source[x - rect.left];
            XPutPixel(image, x, y,
                      placeChannel((pixel >> 16) & 0xFF, image->red_mask) |
                          placeChannel((pixel >> 8) & 0xFF, image->green_mask) |
                          placeChannel(pixel & 0xFF, image->blue_mask));
        }
    }
}

void copyPixelsThatFit(const Bitmap& from, Bitmap& to) {
    const int width = std::min(from.width, to.width);
    if (width <= 0) return;
    for (int y = 0; y < std::min(from.height, to.height); ++y)
        std::copy_n(&from.pixels[static_cast<size_t>(y) * from.width], width,
                    &to.pixels[static_cast<size_t>(y) * to.width]);
}

}  // namespace display::x11
