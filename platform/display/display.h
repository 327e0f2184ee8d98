// The seat the window system runs on: one real window, a framebuffer to
// present, input events, the clipboard and a clock. The window manager talks
// to exactly one Display; the X11 back end shows a real window, the headless
// one serves tests and scripted runs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace display {

// The pixels of a bitmap: in storage of their own, or in memory lent by
// whoever shows them (the X11 back end lends its shared-memory image, so that
// the picture is drawn where the server reads it and exists only once). A
// copy always has storage of its own; a move keeps the memory where it is.
class Pixels {
public:
    using value_type = uint32_t;
    using iterator = uint32_t*;
    using const_iterator = const uint32_t*;

    Pixels() = default;
    Pixels(const Pixels& other) : m_own(other.begin(), other.end()) { pointAtOwn(); }
    Pixels(Pixels&& other) noexcept { swap(other); }
    Pixels& operator=(Pixels other) noexcept {
        swap(other);
        return *this;
    }
    ~Pixels() = default;

    void assign(size_t count, uint32_t value) {
        m_own.assign(count, value);
        pointAtOwn();
    }
    // The memory must hold count pixels and stay until these pixels are
    // given other storage or go away.
    void lend(uint32_t* memory, size_t count) {
        std::vector<uint32_t>().swap(m_own);
        m_data = memory;
        m_size = count;
    }

    uint32_t* data() { return m_data; }
    const uint32_t* data() const { return m_data; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    iterator begin() { return m_data; }
    iterator end() { return m_data + m_size; }
    const_iterator begin() const { return m_data; }
    const_iterator end() const { return m_data + m_size; }
    uint32_t& operator[](size_t i) { return m_data[i]; }
    const uint32_t& operator[](size_t i) const { return m_data[i]; }

    friend bool operator==(const Pixels& a, const Pixels& b) {
        return a.m_size == b.m_size && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    void pointAtOwn() {
        m_data = m_own.data();
        m_size = m_own.size();
    }
    // Swapping vectors keeps their elements where they are, so the pointers
    // stay right.
    void swap(Pixels& other) noexcept {
        std::swap(m_own, other.m_own);
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
    }

    std::vector<uint32_t> m_own;
    uint32_t* m_data = nullptr;
    size_t m_size = 0;
};

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const Rect&) const = default;
};

// The part of a that lies inside b; empty() when they do not meet.
inline Rect intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// A 32-bit 0x00RRGGBB framebuffer, row-major, no padding.
struct Bitmap {
    int width = 0;
    int height = 0;
    Pixels pixels;

    void resize(int w, int h) {
        width = w;
        height = h;
        pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    }
    // Draws into memory that someone else owns; see Pixels::lend.
    void lend(uint32_t* memory, int w, int h) {
        width = w;
        height = h;
        pixels.lend(memory, static_cast<size_t>(w) * static_cast<size_t>(h));
    }
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    Rect bounds() const { return {0, 0, width, height}; }
};

enum class ShowState { Hidden, Normal, Minimized, Maximized };

// Modifier bits carried by input events.
enum Modifier : unsigned { ModShift = 1, ModCtrl = 2, ModAlt = 4 };

enum class MouseButton { Left, Middle, Right };

// Input as the window manager receives it. Coordinates are in client pixels
// of the window on the screen (logical pixels times scale()); key codes are
// the classic virtual-key codes (VK_*).
struct Event {
    enum class Type {
        MouseMove,
        ButtonDown,
        ButtonUp,
        Wheel,    // delta: +1 per notch away from the user, -1 toward
        KeyDown,  // vk (0: a key without one), repeat set for auto-repeat
        KeyUp,    // vk
        Text,     // text: UTF-8 typed through the input method
        FocusIn,
        FocusOut,
        Resize,        // width, height of the new client area in screen pixels
        Close,         // the desktop asks the window to close
        Expose,        // the whole window must be presented again
        ScaleChanged,  // the desktop's scale changed: see Display::scale()
    };
    Type type = Type::MouseMove;
    int x = 0, y = 0;
    MouseButton button = MouseButton::Left;
    int delta = 0;
    unsigned vk = 0;
    bool repeat = false;
    unsigned modifiers = 0;
    std::string text;
    int width = 0, height = 0;
    int64_t timeMs = 0;
    // The key as the desktop names it, for assistive technology, which
    // wants every key before the window does: its keysym, its hardware
    // code and the desktop's own modifier bits (X's state mask). On KeyDown
    // and KeyUp, and on Text for the key that typed it (code 0: composed by
    // the input method); 0 where the back end does not know them.
    unsigned keysym = 0;
    unsigned keycode = 0;
    unsigned keyState = 0;
};

// Sizes and place in screen pixels: the window manager asks scale() first.
struct WindowSetup {
    std::string titleUtf8;
    int x = 0, y = 0;  // where the program asks for the client area on screen
    int clientWidth = 0;
    int clientHeight = 0;
};

class Display {
public:
    virtual ~Display() = default;

    virtual void createWindow(const WindowSetup& setup) = 0;
    virtual void setTitle(std::string_view utf8) = 0;
    virtual void setShowState(ShowState state) = 0;
    // In screen pixels, as the framebuffer is.
    virtual void resizeClient(int width, int height) = 0;

    // Screen pixels per logical pixel: the program lays itself out in 96-dpi
    // units and the window manager draws them at this scale. Known before
    // createWindow(), held to 1..4 in steps of 0.25; a change while running
    // arrives as ScaleChanged, and scale() gives the new value once
    // waitEvent() has returned that event, so that input queued before it
    // is read at the scale it was made at.
    virtual double scale() const { return 1.0; }

    // The framebuffer covers the client area in screen pixels (the logical
    // size times scale(), rounded by the rule of gdi/scale.h); the window
    // manager draws into it and then presents the changed rectangles, also in
    // screen pixels. A client area larger than the screens can show is
    // covered from its top-left corner only as far as they reach; drawing and
    // presenting stop at the framebuffer's edge, while sizes and input keep
    // the whole client area. Asking for it may wait until the server has read
    // what was last presented, so that drawing never changes pixels while
    // they are being shown.
    virtual Bitmap& framebuffer() = 0;
    virtual void present(const std::vector<Rect>& changed) = 0;

    // Returns the next input event, waiting at most until timeoutMs has
    // passed (no limit when empty). Returns nothing when the wait ran out.
    // A back end that can no longer deliver input (connection lost, end of a
    // script) returns an event of no kind: see ended().
    virtual std::optional<Event> waitEvent(std::optional<int64_t> timeoutMs) = 0;
    virtual bool ended() const = 0;

    // Descriptors of other work that shares the program's one thread (the
    // accessibility bus): while one of them is ready, waitEvent() returns
    // nothing at once, so that its caller can serve it between messages.
    // Each call replaces the descriptors watched before.
    struct Watch {
        int descriptor = -1;
        bool writable = false;  // wait until it can be written rather than read
    };
    virtual void watchDescriptors(std::vector<Watch> watches) { (void)watches; }

    // Where the framebuffer's top-left pixel is on the screen, in screen
    // pixels, as assistive technology wants to know; asks the server.
    struct Point {
        int x = 0, y = 0;
    };
    virtual Point originOnScreen() { return {}; }

    // Milliseconds on a monotonic clock.
    virtual int64_t now() const = 0;

    // The clipboard holds UTF-8 text. readClipboard() gives nothing when the
    // clipboard is empty, holds no text, or its owner does not answer in time.
    // It reads at most maxBytes and cuts the text there, even inside a
    // character: another program may offer far more than the caller can keep.
    static constexpr size_t wholeText = SIZE_MAX;
    virtual void writeClipboard(std::string_view utf8) = 0;
    virtual std::optional<std::string> readClipboard(size_t maxBytes = wholeText) = 0;
    // The X11 habit: the last selected text, pasted with the middle button.
    virtual void writePrimarySelection(std::string_view utf8) = 0;
    virtual std::optional<std::string> readPrimarySelection(size_t maxBytes = wholeText) = 0;

    // Today's date in local time, as date controls take it: the system
    // clock's, unless a back end fixes a day of its own.
    virtual void today(int& year, int& month, int& day) const;
};

}  // namespace display
