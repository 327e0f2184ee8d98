// The Wayland seat: one toplevel surface and the translation of the
// compositor's events into display events. The parts live beside it:
// wayland_buffers (frames in shared memory), wayland_keyboard (keymaps, text,
// repeat), wayland_selections (clipboard and primary selection) and
// wayland_frame (the frame drawn where the compositor draws none).
#include "platform/display/wayland/wayland_display.h"

#include <linux/input-event-codes.h>
#include <poll.h>
#include <wayland-client.h>
#include <wayland-cursor.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <set>

#include "fractional-scale-v1-client.h"
#include "platform/display/wayland/wayland_buffers.h"
#include "platform/display/wayland/wayland_frame.h"
#include "platform/display/wayland/wayland_keyboard.h"
#include "platform/display/wayland/wayland_selections.h"
#include "primary-selection-unstable-v1-client.h"
#include "text-input-unstable-v3-client.h"
#include "viewporter-client.h"
#include "xdg-decoration-unstable-v1-client.h"
#include "xdg-shell-client.h"

namespace display {

namespace {

using wayland::FramePart;
using wayland::Selection;

// The desktop entry's name, so that the desktop shows the program's icon.
constexpr const char* appId = "gallery";
// Configure sizes beyond this are no size a window can have.
constexpr int largestSide = 16384;
// Wheel distance per notch where the compositor gives no notches.
constexpr double wheelUnitsPerNotch = 10.0;
// Two presses on the title bar this close in time and place are a double
// click, as the classic defaults have it; a press moved further drags.
constexpr int64_t doubleClickMs = 500;
// Both distances are in the frame surface's logical coordinates and are checked per axis, not
// along a straight line.
constexpr double doubleClickReach = 4.0;
constexpr double dragThreshold = 4.0;

// GALLERY_DECORATIONS=client has the program draw its own frame even where
// the compositor would draw one.
bool clientSideFrameForced() {
    // Only the exact value "client" counts. Any other value, or none, leaves the choice to the
    // compositor.
    const char* value = std::getenv("GALLERY_DECORATIONS");
    return value != nullptr && std::string_view(value) == "client";
}

int64_t monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Milliseconds on a clock that does not follow changes to the wall time; a tv_nsec of
    // 750000000 adds 750.
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Scales the window manager can draw at: 1 to 4 in quarters; what makes no
// sense (zero, negative, absurd) is 1.
double heldScale(double scale) {
    // The negated test also catches NaN, which fails every comparison. For example, 1.3 becomes
    // 1.25, 1.9 becomes 2, 5 is held to 4, 0.5 gives 1 and 100 gives 1.
    if (!(scale >= 1.0) || scale > 64.0) return 1.0;
    return std::min(std::round(scale * 4.0) / 4.0, 4.0);
}

struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

// scale takes pendingScale only when the output's done event closes a batch, so a scale seen half
// way through an update does not count.
struct Output {
    wl_output* output = nullptr;
    uint32_t name = 0;
    int32_t scale = 1;
    int32_t pendingScale = 1;
};

// Binds at the lower of the version offered and the version this code speaks, so the compositor
// does not send events that are newer than the listeners.
template <typename T>
T* bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered,
        uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

// Display for a Wayland compositor. The listeners turn the compositor's events into Events in
// m_queue, waitEvent hands them out, and frames go out at the compositor's pace through
// commitFrame.
class WaylandDisplay final : public Display {
public:
    WaylandDisplay(wl_display* display, FramePainter painter);
    ~WaylandDisplay() override;

    bool connect(std::string& error);

    void createWindow(const WindowSetup& setup) override;
    void setTitle(std::string_view utf8) override;
    void setShowState(ShowState state) override;
    void resizeClient(int width, int height) override;
    // The scale the program has taken. It lags behind a change until waitEvent hands out that
    // change's ScaleChanged.
    double scale() const override { return m_scale; }
    Bitmap& framebuffer() override;
    void present(const std::vector<Rect>& changed) override;
    std::optional<Event> waitEvent(std::optional<int64_t> timeoutMs) override;
    bool ended() const override { return m_lost; }
    void watchDescriptors(std::vector<Watch> watches) override;
    int64_t now() const override { return monotonicMs(); }
    void writeClipboard(std::string_view utf8) override { own(Selection::Clipboard, utf8); }
    std::optional<std::string> readClipboard(size_t maxBytes = wholeText) override {
        return readSelection(Selection::Clipboard, maxBytes);
    }
    void writePrimarySelection(std::string_view utf8) override { own(Selection::Primary, utf8); }
    std::optional<std::string> readPrimarySelection(size_t maxBytes = wholeText) override {
        return readSelection(Selection::Primary, maxBytes);
    }

private:
    // The compositor's events, by object.
    static const wl_registry_listener registryListener;
    static const xdg_wm_base_listener wmBaseListener;
    static const wl_output_listener outputListener;
    static const wl_seat_listener seatListener;
    static const wl_surface_listener surfaceListener;
    static const xdg_surface_listener xdgSurfaceListener;
    static const xdg_toplevel_listener toplevelListener;
    static const wl_callback_listener frameListener;
    static const wl_pointer_listener pointerListener;
    static const wl_keyboard_listener keyboardListener;
    static const wp_fractional_scale_v1_listener fractionalScaleListener;
    static const zxdg_toplevel_decoration_v1_listener decorationListener;
    static const zwp_text_input_v3_listener textInputListener;

    void onGlobal(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    void onGlobalRemoved(uint32_t name);
    void onSeatCapabilities(uint32_t capabilities);
    void attachTextInput();
    void onTextInputEnter(bool entered);
    void onOutputDone(wl_output* output);
    void onConfigure(uint32_t serial);
    void onFrameDone();
    void onPointerButton(uint32_t serial, uint32_t button, uint32_t state);
    void onPointerFrame();
    void setCursor(uint32_t serial, const char* name);
    void pushPointerMove(double x, double y);
    void onFramePointerMove(double x, double y);
    void onFrameButton(uint32_t serial, uint32_t button, bool pressed);
    bool pointerOnFrame() const;

    bool pump(std::vector<pollfd>& extra, int timeoutMs);
    bool lose();
    void commitFrame();
    void applyBufferScale();
    void destroyWindow();
    void createSurface();
    void commitWithoutPicture();
    void takeConfiguredSize();
    void mapWindow();
    void followScale();
    double desiredScale() const;
    void chooseFrame();
    bool applyFrame();
    void refreshFrame();
    Size logicalClientSize() const;
    Size screenSize(int logicalWidth, int logicalHeight) const;
    void own(Selection which, std::string_view utf8);
    std::optional<std::string> readSelection(Selection which, size_t maxBytes);
    wayland::Selections& selections();
    void push(Event event);

    wl_display* m_display;
    wl_registry* m_registry = nullptr;
    wl_compositor* m_compositor = nullptr;
    wl_subcompositor* m_subcompositor = nullptr;
    wl_shm* m_shm = nullptr;
    xdg_wm_base* m_wmBase = nullptr;
    wl_seat* m_seat = nullptr;
    // The registry name of the bound seat, used to recognise its removal.
    uint32_t m_seatName = 0;
    wl_data_device_manager* m_dataDeviceManager = nullptr;
    zwp_primary_selection_device_manager_v1* m_primaryManager = nullptr;
    zxdg_decoration_manager_v1* m_decorationManager = nullptr;
    wp_viewporter* m_viewporter = nullptr;
    wp_fractional_scale_manager_v1* m_fractionalManager = nullptr;
    zwp_text_input_manager_v3* m_textInputManager = nullptr;
    std::vector<Output> m_outputs;

    wl_pointer* m_pointer = nullptr;
    wl_keyboard* m_keyboardDevice = nullptr;
    wayland::Keyboard m_keyboard;
    std::unique_ptr<wayland::Selections> m_selections;
    wl_cursor_theme* m_cursorTheme = nullptr;
    // The whole scale the cursor theme was loaded at; any other scale reloads the theme.
    int m_cursorThemeScale = 0;
    wl_surface* m_cursorSurface = nullptr;
    // The cursor last set, compared by address. Enter resets it to null so that the next set
    // always goes out.
    const char* m_cursorName = nullptr;
    // The input method's text, taken when it says it is done.
    zwp_text_input_v3* m_textInput = nullptr;
    std::string m_committedText;

    wl_surface* m_surface = nullptr;
    xdg_surface* m_xdgSurface = nullptr;
    xdg_toplevel* m_toplevel = nullptr;
    zxdg_toplevel_decoration_v1* m_decoration = nullptr;
    uint32_t m_decorationMode = 0;  // what the compositor last said; 0 before
    wp_viewport* m_viewport = nullptr;
    wp_fractional_scale_v1* m_fractionalScale = nullptr;
    wl_callback* m_frameCallback = nullptr;
    // Made with each window and null before the first, so present and commitFrame do nothing until
    // createWindow.
    std::unique_ptr<wayland::Buffers> m_buffers;
    // The outputs the surface is on, which decide the scale when no preferred scale is given.
    std::set<wl_output*> m_enteredOutputs;

    Bitmap m_framebuffer;
    // Events waiting for waitEvent, in the order the listeners pushed them.
    std::deque<Event> m_queue;
    std::vector<pollfd> m_others;  // see watchDescriptors
    // Set once, by lose. After that waitEvent drains the queue and then returns nothing.
    bool m_lost = false;

    double m_scale = 1.0;
    std::deque<double> m_comingScales;  // one for each ScaleChanged queued
    int m_preferredScale120 = 0;        // from the fractional-scale protocol
    // The value last sent with wl_surface_set_buffer_scale, so that it is sent again only when it
    // changes.
    int m_bufferScale = 1;
    // The viewport destination last set: -1 by -1 when unset, and 0 by 0 on a new surface before
    // any destination is set.
    Size m_viewportSize;

    // The size the program last knew of, as on X11: a configure size it was
    // already told is not sent again.
    Size m_programSize;
    std::string m_title;
    bool m_windowCreated = false;     // the program has made its window
    bool m_initialCommitted = false;  // the surface has asked for a configure
    bool m_shown = false;             // the program wants the window on screen
    bool m_configured = false;        // the compositor has configured it since
    // Set when a minimise comes before the window is on screen; commitFrame sends the minimise
    // with the first frame.
    bool m_minimizeAfterMap = false;
    // Whether any commit went out after the last configure was acknowledged.
    bool m_committedSinceConfigure = false;
    // Whether the window is maximised, as last asked for and then as the last configure reported.
    bool m_maximized = false;
    Size m_configuredSize;  // logical, from the last xdg_toplevel.configure
    bool m_configuredMaximized = false;
    bool m_configuredActive = false;
    // Whether the compositor reports the window as activated; the frame draws this state.
    bool m_active = false;

    // The frame drawn where the compositor draws none, and the pointer on it.
    FramePainter m_framePainter;
    // Read once, when the display is made.
    const bool m_frameForced = clientSideFrameForced();
    std::unique_ptr<wayland::Frame> m_frame;
    // The window geometry last sent, so that it is sent again only when it changes.
    Rect m_windowGeometry;
    double m_framePointerX = 0, m_framePointerY = 0;
    bool m_closePressed = false;
    struct CaptionPress {
        uint32_t serial = 0;
        double x = 0, y = 0;
        int64_t timeMs = 0;
    };
    std::optional<CaptionPress> m_captionPress;  // held, not yet a drag
    // The last caption press that could begin a double click.
    std::optional<CaptionPress> m_lastCaptionPress;

    uint32_t m_lastSerial = 0;  // of the last input event, for selections
    // The serial of the pointer's last enter, which setting the cursor requires.
    uint32_t m_pointerSerial = 0;
    // The surface the pointer is on: the window's, the frame's, another, or null after leave.
    wl_surface* m_pointerSurface = nullptr;
    double m_pointerX = 0, m_pointerY = 0;
    // Wheel distance and notches gathered since the last pointer frame.
    double m_wheelUnits = 0;
    int m_wheelNotches = 0;
};

// The keyboard hands its key and text events straight to push, so they join the same queue as
// every other event.
WaylandDisplay::WaylandDisplay(wl_display* display, FramePainter painter)
    : m_display(display),
      m_keyboard([this](Event event) { push(std::move(event)); }),
      m_framePainter(std::move(painter)) {}

// Selections go first, while the seat and managers they were made from still exist. The connection
// closes last, after every object on it is destroyed.
WaylandDisplay::~WaylandDisplay() {
    m_selections.reset();
    destroyWindow();
    if (m_cursorSurface) wl_surface_destroy(m_cursorSurface);
    if (m_cursorTheme) wl_cursor_theme_destroy(m_cursorTheme);
    if (m_pointer) wl_pointer_release(m_pointer);
    if (m_keyboardDevice) wl_keyboard_release(m_keyboardDevice);
    for (Output& output : m_outputs) wl_output_destroy(output.output);
    if (m_seat) wl_seat_destroy(m_seat);
    if (m_dataDeviceManager) wl_data_device_manager_destroy(m_dataDeviceManager);
    if (m_primaryManager) zwp_primary_selection_device_manager_v1_destroy(m_primaryManager);
    if (m_decorationManager) zxdg_decoration_manager_v1_destroy(m_decorationManager);
    if (m_viewporter) wp_viewporter_destroy(m_viewporter);
    if (m_fractionalManager) wp_fractional_scale_manager_v1_destroy(m_fractionalManager);
    if (m_textInput) zwp_text_input_v3_destroy(m_textInput);
    if (m_textInputManager) zwp_text_input_manager_v3_destroy(m_textInputManager);
    if (m_wmBase) xdg_wm_base_destroy(m_wmBase);
    if (m_shm) wl_shm_destroy(m_shm);
    if (m_subcompositor) wl_subcompositor_destroy(m_subcompositor);
    if (m_compositor) wl_compositor_destroy(m_compositor);
    if (m_registry) wl_registry_destroy(m_registry);
    wl_display_disconnect(m_display);
}

// ---------------------------------------------------------------- globals

const wl_registry_listener WaylandDisplay::registryListener{
    [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
        static_cast<WaylandDisplay*>(data)->onGlobal(registry, name, interface, version);
    },
    [](void* data, wl_registry*, uint32_t name) {
        static_cast<WaylandDisplay*>(data)->onGlobalRemoved(name);
    }};

// Answering pings keeps the compositor from treating the program as unresponsive.
const xdg_wm_base_listener WaylandDisplay::wmBaseListener{
    [](void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }};

const wl_output_listener WaylandDisplay::outputListener{
    [](void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {},
    [](void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {},
    [](void* data, wl_output* output) { static_cast<WaylandDisplay*>(data)->onOutputDone(output); },
    [](void* data, wl_output* output, int32_t factor) {
        // The new scale is only noted here; it counts once the output's done event arrives.
        for (Output& known : static_cast<WaylandDisplay*>(data)->m_outputs)
            if (known.output == output) known.pendingScale = factor;
    },
    [](void*, wl_output*, const char*) {},
    [](void*, wl_output*, const char*) {}};

// Binds each global this code uses as the registry announces it. A compositor older than version 4
// and a data device manager older than 3 are ignored, as if absent, and only the first seat is
// taken.
void WaylandDisplay::onGlobal(wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    const std::string_view is(interface);
    if (is == wl_compositor_interface.name && version >= 4) {
        m_compositor = bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
    } else if (is == wl_subcompositor_interface.name) {
        m_subcompositor = bind<wl_subcompositor>(registry, name, &wl_subcompositor_interface, version, 1);
    } else if (is == wl_shm_interface.name) {
        m_shm = bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    } else if (is == xdg_wm_base_interface.name) {
        m_wmBase = bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 2);
        xdg_wm_base_add_listener(m_wmBase, &wmBaseListener, this);
    } else if (is == wl_seat_interface.name && !m_seat) {
        // Version 7 still names wheel notches (axis_discrete).
        m_seat = bind<wl_seat>(registry, name, &wl_seat_interface, version, 7);
        m_seatName = name;
        wl_seat_add_listener(m_seat, &seatListener, this);
        // The seat may arrive after the selections were made, so they get it now.
        if (m_selections) m_selections->attachSeat(m_seat);
        // Text input needs both the seat and its manager; whichever of the two arrives second
        // makes it.
        attachTextInput();
    } else if (is == wl_output_interface.name) {
        Output output;
        output.output = bind<wl_output>(registry, name, &wl_output_interface, version, 2);
        output.name = name;
        wl_output_add_listener(output.output, &outputListener, this);
        // Every output is kept, because the window may enter any of them and their scales decide
        // its scale.
        m_outputs.push_back(output);
    } else if (is == wl_data_device_manager_interface.name && version >= 3) {
        m_dataDeviceManager =
            bind<wl_data_device_manager>(registry, name, &wl_data_device_manager_interface, version, 3);
    } else if (is == zwp_primary_selection_device_manager_v1_interface.name) {
        m_primaryManager = bind<zwp_primary_selection_device_manager_v1>(
            registry, name, &zwp_primary_selection_device_manager_v1_interface, version, 1);
    } else if (is == zxdg_decoration_manager_v1_interface.name) {
        m_decorationManager = bind<zxdg_decoration_manager_v1>(
            registry, name, &zxdg_decoration_manager_v1_interface, version, 1);
    } else if (is == wp_viewporter_interface.name) {
        m_viewporter = bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
    } else if (is == zwp_text_input_manager_v3_interface.name) {
        m_textInputManager =
            bind<zwp_text_input_manager_v3>(registry, name, &zwp_text_input_manager_v3_interface, version, 1);
        attachTextInput();
    } else if (is == wp_fractional_scale_manager_v1_interface.name) {
        m_fractionalManager = bind<wp_fractional_scale_manager_v1>(
            registry, name, &wp_fractional_scale_manager_v1_interface, version, 1);
    }
}

// A removed output no longer counts toward the scale. A removed seat takes its selections and text
// input with it, and onSeatCapabilities(0) releases the pointer and keyboard before the seat
// itself is destroyed.
void WaylandDisplay::onGlobalRemoved(uint32_t name) {
    for (auto it = m_outputs.begin(); it != m_outputs.end(); ++it) {
        if (it->name != name) continue;
        m_enteredOutputs.erase(it->output);
        wl_output_destroy(it->output);
        m_outputs.erase(it);
        // erase leaves the iterator unusable, so the loop ends here.
        followScale();
        return;
    }
    if (name == m_seatName && m_seat) {
        m_selections.reset();
        if (m_textInput) zwp_text_input_v3_destroy(m_textInput);
        m_textInput = nullptr;
        onSeatCapabilities(0);
        wl_seat_destroy(m_seat);
        m_seat = nullptr;
    }
}

// The scale sent before done now applies, and the window's scale is worked out again.
void WaylandDisplay::onOutputDone(wl_output* output) {
    for (Output& known : m_outputs)
        if (known.output == output) known.scale = known.pendingScale;
    followScale();
}

bool WaylandDisplay::connect(std::string& error) {
    // The listener's callbacks run during the round trips below and bind each global as it is
    // announced.
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &registryListener, this);
    if (wl_display_roundtrip(m_display) < 0) {
        error = "lost the connection to the Wayland compositor while setting up";
        return false;
    }
    // Without these three no window can be shown at all. Every other global is optional and only
    // changes how the window behaves.
    if (!m_compositor || !m_shm || !m_wmBase) {
        error = "the Wayland compositor offers no desktop windows (wl_compositor 4, wl_shm, xdg_wm_base)";
        return false;
    }
    // The surface asks for its first configure now, so that the compositor
    // answers while the program sets itself up; the second round trip
    // brings what the globals tell of themselves (the outputs' scale).
    createSurface();
    if (wl_display_roundtrip(m_display) < 0) {
        error = "lost the connection to the Wayland compositor while setting up";
        return false;
    }
    // Settled from the outputs that the second round trip described, before the program makes its
    // first window at this scale.
    m_scale = heldScale(desiredScale());
    return true;
}

// ---------------------------------------------------------------- the window

const wl_surface_listener WaylandDisplay::surfaceListener{[](void* data, wl_surface*, wl_output* output) {
                                                              // The outputs the surface is on decide the scale
                                                              // when the compositor gives no preferred scale;
                                                              // entering or leaving one makes followScale check
                                                              // again.
                                                              auto* self = static_cast<WaylandDisplay*>(data);
                                                              self->m_enteredOutputs.insert(output);
                                                              self->followScale();
                                                          },
                                                          [](void* data, wl_surface*, wl_output* output) {
                                                              auto* self = static_cast<WaylandDisplay*>(data);
                                                              self->m_enteredOutputs.erase(output);
                                                              self->followScale();
                                                          }};

const xdg_surface_listener WaylandDisplay::xdgSurfaceListener{[](void* data, xdg_surface*, uint32_t serial) {
    static_cast<WaylandDisplay*>(data)->onConfigure(serial);
}};

const xdg_toplevel_listener WaylandDisplay::toplevelListener{
    [](void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array* states) {
        // Only records the size and states, because they take effect at the xdg_surface configure
        // that ends the sequence, in onConfigure. A width or height of 0 leaves the size to the
        // program.
        auto* self = static_cast<WaylandDisplay*>(data);
        self->m_configuredSize = {width, height};
        self->m_configuredMaximized = self->m_configuredActive = false;
        // states is a wl_array of 32-bit values, so a 12-byte array holds three states.
        const auto* state = static_cast<const uint32_t*>(states->data);
        for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i) {
            if (state[i] == XDG_TOPLEVEL_STATE_MAXIMIZED) self->m_configuredMaximized = true;
            if (state[i] == XDG_TOPLEVEL_STATE_ACTIVATED) self->m_configuredActive = true;
        }
    },
    [](void* data, xdg_toplevel*) {
        // The compositor's close becomes the same Close event that the frame's close box sends.
        Event event;
        event.type = Event::Type::Close;
        static_cast<WaylandDisplay*>(data)->push(std::move(event));
    }};

const wl_callback_listener WaylandDisplay::frameListener{
    [](void* data, wl_callback*, uint32_t) { static_cast<WaylandDisplay*>(data)->onFrameDone(); }};

const wp_fractional_scale_v1_listener WaylandDisplay::fractionalScaleListener{
    [](void* data, wp_fractional_scale_v1*, uint32_t scale120) {
        auto* self = static_cast<WaylandDisplay*>(data);
        // scale120 counts in 120ths, so 180 means 1.5. It is capped at 64 times 120, which
        // heldScale then holds to 4.
        self->m_preferredScale120 = static_cast<int>(std::min<uint32_t>(scale120, 120 * 64));
        self->followScale();
    }};

// The compositor decides; where it leaves the frame to the program, the
// program draws it (see chooseFrame).
const zxdg_toplevel_decoration_v1_listener WaylandDisplay::decorationListener{
    [](void* data, zxdg_toplevel_decoration_v1*, uint32_t mode) {
        // Not acted on here: chooseFrame reads it at the next configure.
        static_cast<WaylandDisplay*>(data)->m_decorationMode = mode;
    }};

// A toplevel without a picture: it becomes a window once a buffer goes out.
void WaylandDisplay::createSurface() {
    m_surface = wl_compositor_create_surface(m_compositor);
    wl_surface_add_listener(m_surface, &surfaceListener, this);
    m_xdgSurface = xdg_wm_base_get_xdg_surface(m_wmBase, m_surface);
    xdg_surface_add_listener(m_xdgSurface, &xdgSurfaceListener, this);
    m_toplevel = xdg_surface_get_toplevel(m_xdgSurface);
    xdg_toplevel_add_listener(m_toplevel, &toplevelListener, this);
    xdg_toplevel_set_app_id(m_toplevel, appId);
    // Asks for the compositor's frame unless GALLERY_DECORATIONS=client; the answer arrives
    // through decorationListener.
    if (m_decorationManager) {
        m_decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(m_decorationManager, m_toplevel);
        zxdg_toplevel_decoration_v1_add_listener(m_decoration, &decorationListener, this);
        zxdg_toplevel_decoration_v1_set_mode(m_decoration,
                                             m_frameForced ? ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE
                                                           : ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    // The viewport shows the buffer at its logical size when the scale does not divide it; see
    // applyBufferScale.
    if (m_viewporter) m_viewport = wp_viewporter_get_viewport(m_viewporter, m_surface);
    if (m_fractionalManager) {
        m_fractionalScale =
            wp_fractional_scale_manager_v1_get_fractional_scale(m_fractionalManager, m_surface);
        wp_fractional_scale_v1_add_listener(m_fractionalScale, &fractionalScaleListener, this);
    }
    // A new surface starts at buffer scale 1, with no viewport destination and no decoration
    // answer, so the cached values are reset to match.
    m_bufferScale = 1;
    m_viewportSize = {};
    m_maximized = false;
    m_decorationMode = 0;
    commitWithoutPicture();
}

// A surface that shows nothing asks for a configure with its commit; only
// after that may a buffer be attached.
void WaylandDisplay::commitWithoutPicture() {
    // No buffer may be attached until the configure that this commit asks for arrives.
    m_configured = false;
    m_initialCommitted = true;
    wl_surface_commit(m_surface);
    wl_display_flush(m_display);
}

// The new Buffers is made before the old window is destroyed, so the framebuffer already lies in
// new memory when the old buffers go.
void WaylandDisplay::createWindow(const WindowSetup& setup) {
    // The framebuffer may lie in the old window's buffers.
    auto buffers = std::make_unique<wayland::Buffers>(m_shm);
    // Sizes are held between 0 and largestSide. A 0 leaves the framebuffer in ordinary memory,
    // with no buffer to attach.
    buffers->resize(m_framebuffer, std::clamp(setup.clientWidth, 0, largestSide),
                    std::clamp(setup.clientHeight, 0, largestSide));
    // The surface made in connect serves the first window. A later window, or one after
    // destroyWindow left no surface, needs a new one.
    if (m_windowCreated || !m_surface) {
        destroyWindow();
        createSurface();
    }
    m_buffers = std::move(buffers);
    m_windowCreated = true;
    // The window stays off screen until setShowState asks for it.
    m_shown = false;
    m_title = setup.titleUtf8;
    xdg_toplevel_set_title(m_toplevel, m_title.c_str());
    // takeConfiguredSize compares against this, so a configure of the same size sends no Resize.
    m_programSize = {setup.clientWidth, setup.clientHeight};
    // A size the compositor gave before the window existed counts now.
    if (m_configured) takeConfiguredSize();
    wl_display_flush(m_display);
}

// Destroys the frame, the callback, the scale, viewport and decoration objects, the toplevel and
// xdg_surface, and the buffers, all before the surface they hang on. It then resets every window
// flag so that the next createSurface starts afresh.
void WaylandDisplay::destroyWindow() {
    m_frame.reset();
    m_windowGeometry = {};
    m_closePressed = false;
    m_captionPress.reset();
    m_lastCaptionPress.reset();
    if (m_frameCallback) wl_callback_destroy(m_frameCallback);
    m_frameCallback = nullptr;
    if (m_fractionalScale) wp_fractional_scale_v1_destroy(m_fractionalScale);
    if (m_viewport) wp_viewport_destroy(m_viewport);
    if (m_decoration) zxdg_toplevel_decoration_v1_destroy(m_decoration);
    if (m_toplevel) xdg_toplevel_destroy(m_toplevel);
    if (m_xdgSurface) xdg_surface_destroy(m_xdgSurface);
    m_buffers.reset();
    if (m_surface) wl_surface_destroy(m_surface);
    m_fractionalScale = nullptr;
    m_viewport = nullptr;
    m_decoration = nullptr;
    m_toplevel = nullptr;
    m_xdgSurface = nullptr;
    m_surface = nullptr;
    m_enteredOutputs.clear();
    // A preferred scale belonged to the fractional-scale object just destroyed.
    m_preferredScale120 = 0;
    m_windowCreated = m_initialCommitted = m_configured = m_shown = false;
}

// The title is kept even before a toplevel exists, and the frame, which shows the title, is
// redrawn.
void WaylandDisplay::setTitle(std::string_view utf8) {
    m_title = std::string(utf8);
    if (!m_toplevel) return;
    xdg_toplevel_set_title(m_toplevel, m_title.c_str());
    refreshFrame();
    wl_display_flush(m_display);
}

// The first show sends the empty commit that asks for a configure, and the picture then goes out
// from onConfigure. A surface already committed sends its whole picture at once, if it is
// configured.
void WaylandDisplay::mapWindow() {
    if (m_shown) return;
    m_shown = true;
    if (!m_initialCommitted) {
        commitWithoutPicture();
        return;
    }
    m_buffers->damageAll();
    commitFrame();
}

void WaylandDisplay::setShowState(ShowState state) {
    if (!m_toplevel || m_lost) return;
    switch (state) {
        case ShowState::Hidden:
            // Shown again, the window starts afresh.
            if (m_shown) {
                // Attaching no buffer unmaps the surface. Under xdg-shell a surface must then ask
                // for a configure again, like a new one, which the cleared flags make mapWindow
                // do.
                wl_surface_attach(m_surface, nullptr, 0, 0);
                wl_surface_commit(m_surface);
                m_initialCommitted = m_configured = false;
            }
            m_shown = false;
            break;
        case ShowState::Normal:
            // Only the request goes out here; the next configure sets m_maximized from what the
            // compositor decided.
            if (m_maximized) xdg_toplevel_unset_maximized(m_toplevel);
            m_maximized = false;
            mapWindow();
            break;
        case ShowState::Maximized:
            xdg_toplevel_set_maximized(m_toplevel);
            m_maximized = true;
            mapWindow();
            break;
        case ShowState::Minimized:
            // A window is minimised once it is on the screen; before that the
            // request would be lost.
            if (m_shown && m_configured)
                xdg_toplevel_set_minimized(m_toplevel);
            else
                m_minimizeAfterMap = true;
            mapWindow();
            break;
    }
    wl_display_flush(m_display);
}

// Converts logical units to screen pixels, rounding to the nearest and capping: 801 logical at
// scale 1.25 gives floor(1001.75) = 1001.
Size WaylandDisplay::screenSize(int logicalWidth, int logicalHeight) const {
    const auto toScreen = [&](int logical) {
        return std::min(static_cast<int>(std::floor(logical * m_scale + 0.5)), largestSide);
    };
    return {toScreen(logicalWidth), toScreen(logicalHeight)};
}

// Acknowledged at once: the next frame is drawn for this state.
void WaylandDisplay::onConfigure(uint32_t serial) {
    xdg_surface_ack_configure(m_xdgSurface, serial);
    // commitFrame and refreshFrame set this flag again; the end of this method checks it to see
    // whether an empty commit is still owed.
    m_committedSinceConfigure = false;
    const bool first = !m_configured;
    m_configured = true;
    // The states recorded by the toplevel's configure take effect only now, with the serial that
    // closes the sequence.
    m_maximized = m_configuredMaximized;
    m_active = m_configuredActive;
    // The frame is chosen before the size is read, because takeConfiguredSize subtracts the
    // program's own frame when there is one.
    chooseFrame();
    // Before createWindow the configure is only remembered; createWindow itself calls
    // takeConfiguredSize.
    if (!m_windowCreated) return;
    takeConfiguredSize();
    // A window shown (again) gets all its pixels.
    if (first) m_buffers->damageAll();
    commitFrame();
    refreshFrame();
    // An acknowledgement counts from the next commit; a compositor that
    // waits for it (sway does, for every window it rearranges) must not
    // wait for the next change of the picture.
    if (!first && m_shown && !m_committedSinceConfigure) wl_surface_commit(m_surface);
}

// A size of 0x0 leaves the size to the program; any other the program hears
// of, once. The size is the window's, the program's own frame included.
void WaylandDisplay::takeConfiguredSize() {
    // With the program's own frame, the extent of a frame around a 0 by 0 client area is taken
    // off, so the client gets the configured size less the frame's width and height.
    Size configured = m_configuredSize;
    if (m_frame) {
        const WindowFrame empty = wayland::frameLayout(0, 0);
        configured.width -= empty.width;
        configured.height -= empty.height;
    }
    // A size of 0, or a frame larger than the size given, leaves the program at its own size.
    if (configured.width <= 0 || configured.height <= 0) return;
    const Size wanted = screenSize(configured.width, configured.height);
    // Any Resize still queued is dropped even when the new size matches the program's, so only the
    // newest size is heard.
    std::erase_if(m_queue, [](const Event& e) { return e.type == Event::Type::Resize; });
    if (wanted == m_programSize) return;
    Event event;
    event.type = Event::Type::Resize;
    event.width = wanted.width;
    event.height = wanted.height;
    push(std::move(event));
}

// The compositor has shown the last frame, so whatever was drawn meanwhile may go out now.
void WaylandDisplay::onFrameDone() {
    if (m_frameCallback) wl_callback_destroy(m_frameCallback);
    m_frameCallback = nullptr;
    commitFrame();
}

// A size change made by the program itself; no Resize comes back for it, because m_programSize now
// matches.
void WaylandDisplay::resizeClient(int width, int height) {
    width = std::clamp(width, 0, largestSide);
    height = std::clamp(height, 0, largestSide);
    // An unchanged size keeps the buffers and their pixels.
    if (width != m_framebuffer.width || height != m_framebuffer.height) {
        if (m_buffers)
            m_buffers->resize(m_framebuffer, width, height);
        else
            m_framebuffer.resize(width, height);
    }
    m_programSize = {width, height};
}

// Each call may move the framebuffer into another buffer, so the program draws through the
// reference it gets now and not one kept from earlier.
Bitmap& WaylandDisplay::framebuffer() {
    if (m_buffers) m_buffers->lendFree(m_framebuffer);
    return m_framebuffer;
}

// Damage is recorded whether or not a frame may go out; commitFrame sends it now, or later when
// the frame callback or a configure allows.
void WaylandDisplay::present(const std::vector<Rect>& changed) {
    if (!m_buffers) return;
    for (const Rect& rect : changed) m_buffers->damage(rect);
    commitFrame();
}

// The surface's size is the buffer's divided by the buffer scale; where the
// picture does not divide by a whole scale, the viewport gives the size.
void WaylandDisplay::applyBufferScale() {
    // At scale 2 a 1600 by 1200 buffer gets buffer scale 2 and no viewport destination. At 1.5, or
    // at 2 with a 1601-wide buffer, the buffer scale is 1 and the viewport gives the size: 1500
    // wide at 1.5 shows 1000 wide.
    const int whole = static_cast<int>(m_scale);
    const bool divides =
        whole == m_scale && m_framebuffer.width % whole == 0 && m_framebuffer.height % whole == 0;
    const int bufferScale = divides ? whole : 1;
    if (bufferScale != m_bufferScale) {
        wl_surface_set_buffer_scale(m_surface, bufferScale);
        m_bufferScale = bufferScale;
    }
    if (!m_viewport) return;
    // -1 by -1 unsets the destination, which leaves the surface size to the buffer and its scale.
    Size destination{-1, -1};
    if (!divides)
        destination = {std::max(1, static_cast<int>(std::lround(m_framebuffer.width / m_scale))),
                       std::max(1, static_cast<int>(std::lround(m_framebuffer.height / m_scale)))};
    if (destination != m_viewportSize) {
        wp_viewport_set_destination(m_viewport, destination.width, destination.height);
        m_viewportSize = destination;
    }
}

// One frame at a time, paced by the compositor: the next goes out when it
// has shown the last, so nothing is drawn while the window is hidden.
void WaylandDisplay::commitFrame() {
    // A frame goes out only from a shown, configured surface with damage and no frame callback
    // outstanding. Otherwise the damage waits in Buffers for a later call.
    if (!m_surface || !m_buffers || !m_shown || !m_configured || m_frameCallback || m_lost ||
        !m_buffers->hasDamage())
        return;
    applyBufferScale();
    applyFrame();
    // False when the framebuffer is not in shared memory (a size of 0, or no memory could be had);
    // nothing is committed then.
    if (!m_buffers->attach(m_surface)) return;
    // The callback both paces frames and marks one as in flight: no further frame goes out until
    // onFrameDone clears it.
    m_frameCallback = wl_surface_frame(m_surface);
    wl_callback_add_listener(m_frameCallback, &frameListener, this);
    wl_surface_commit(m_surface);
    m_committedSinceConfigure = true;
    // A minimise asked for before the window was on screen goes out with its first committed
    // frame.
    if (m_minimizeAfterMap) {
        xdg_toplevel_set_minimized(m_toplevel);
        m_minimizeAfterMap = false;
    }
    wl_display_flush(m_display);
}

// ---------------------------------------------------------------- the frame

// The program draws its own frame where the compositor offers no
// decorations, leaves them to the client, or the user asked for it. The
// compositor's answer comes with each configure, and may change.
void WaylandDisplay::chooseFrame() {
    // Without a subcompositor no frame can be drawn, whatever else asks for one.
    const bool own = m_subcompositor && (m_frameForced || !m_decoration ||
                                         m_decorationMode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
    if (own && !m_frame) {
        m_frame = std::make_unique<wayland::Frame>(m_compositor, m_subcompositor, m_shm, m_viewporter,
                                                   m_surface, m_framePainter);
    } else if (!own && m_frame) {
        // Once the frame is dropped, the window geometry goes back to the client area alone, which
        // applyFrame no longer maintains.
        m_frame.reset();
        const Size client = logicalClientSize();
        m_windowGeometry = {0, 0, client.width, client.height};
        xdg_surface_set_window_geometry(m_xdgSurface, 0, 0, client.width, client.height);
    }
}

// The viewport's destination when one is set; otherwise the buffer size divided by the buffer
// scale, so 1600 by 1200 at buffer scale 2 gives 800 by 600.
Size WaylandDisplay::logicalClientSize() const {
    if (m_viewportSize.width > 0) return m_viewportSize;
    return {m_framebuffer.width / m_bufferScale, m_framebuffer.height / m_bufferScale};
}

// Draws the frame for the client area as it goes out with the next commit;
// the window's geometry takes it in. Returns whether anything changed.
bool WaylandDisplay::applyFrame() {
    if (!m_frame) return false;
    const Size client = logicalClientSize();
    // The layout places the client area inside the frame; the title, focus, pressed close box and
    // scale complete what the frame draws.
    WindowFrame look = wayland::frameLayout(client.width, client.height);
    look.titleUtf8 = m_title;
    look.active = m_active;
    look.closePressed = m_closePressed;
    look.scale = m_scale;
    bool changed = m_frame->update(look);
    // The geometry is the whole window in the main surface's coordinates, with the frame at
    // negative offsets. With the client at (4, 30) in an 808 by 634 frame, it runs from (-4, -30)
    // to (804, 604).
    const Rect geometry{-look.client.left, -look.client.top, look.width - look.client.left,
                        look.height - look.client.top};
    if (geometry != m_windowGeometry) {
        xdg_surface_set_window_geometry(m_xdgSurface, geometry.left, geometry.top, geometry.width(),
                                        geometry.height());
        m_windowGeometry = geometry;
        changed = true;
    }
    return changed;
}

// A change of the frame alone (the keyboard came or went, the close box is
// pressed, a new title) goes out at once, the client area as it is.
void WaylandDisplay::refreshFrame() {
    // Commits the main surface without new damage, so the client area keeps its attached picture
    // and only the frame's change goes out.
    if (!m_frame || !m_shown || !m_configured || m_lost) return;
    if (!applyFrame()) return;
    wl_surface_commit(m_surface);
    m_committedSinceConfigure = true;
    wl_display_flush(m_display);
}

bool WaylandDisplay::pointerOnFrame() const {
    // The frame has a surface of its own, and the pointer's surface tells the frame apart from the
    // client area.
    return m_frame && m_pointerSurface && m_pointerSurface == m_frame->surface();
}

// A press on the title bar that moves becomes the compositor's move.
void WaylandDisplay::onFramePointerMove(double x, double y) {
    m_framePointerX = x;
    m_framePointerY = y;
    // The cursor is chosen by the frame part under the pointer.
    setCursor(m_pointerSerial, wayland::cursorName(wayland::hitTest(m_frame->look(), x, y)));
    // A move of more than 4 logical pixels on either axis while the title bar is held hands the
    // move to the compositor, using the press's serial. The double-click record goes too, so the
    // next press starts afresh.
    if (m_captionPress && (std::fabs(x - m_captionPress->x) > dragThreshold ||
                           std::fabs(y - m_captionPress->y) > dragThreshold)) {
        xdg_toplevel_move(m_toplevel, m_seat, m_captionPress->serial);
        m_captionPress.reset();
        m_lastCaptionPress.reset();
    }
}

// The classic frame's answers: the close box closes on its release, as the
// compositor's close does; the title bar moves, maximises on a double click
// and shows the window menu on a right click; the borders resize.
void WaylandDisplay::onFrameButton(uint32_t serial, uint32_t button, bool pressed) {
    const WindowFrame& look = m_frame->look();
    const FramePart part = wayland::hitTest(look, m_framePointerX, m_framePointerY);
    // A right press on the title bar or the close box opens the compositor's window menu at the
    // pointer, offset by the client area's corner.
    if (button == BTN_RIGHT && pressed && (part == FramePart::Caption || part == FramePart::CloseBox)) {
        xdg_toplevel_show_window_menu(m_toplevel, m_seat, serial,
                                      static_cast<int32_t>(m_framePointerX) - look.client.left,
                                      static_cast<int32_t>(m_framePointerY) - look.client.top);
        return;
    }
    if (button != BTN_LEFT) return;
    // A release matters only when it ends a press on the close box; released anywhere else, the
    // close box just lifts without closing.
    if (!pressed) {
        m_captionPress.reset();
        if (!m_closePressed) return;
        m_closePressed = false;
        refreshFrame();
        if (part == FramePart::CloseBox) {
            Event event;
            event.type = Event::Type::Close;
            push(std::move(event));
        }
        return;
    }
    if (part == FramePart::CloseBox) {
        m_closePressed = true;
        refreshFrame();
    } else if (part == FramePart::Caption) {
        // For example, a first press at (100, 10) is kept. A second at (102, 11) within 500 ms
        // toggles maximising and clears the record, so a third press starts a new pair.
        const CaptionPress press{serial, m_framePointerX, m_framePointerY, now()};
        const bool second = m_lastCaptionPress &&
                            press.timeMs - m_lastCaptionPress->timeMs <= doubleClickMs &&
                            std::fabs(press.x - m_lastCaptionPress->x) <= doubleClickReach &&
                            std::fabs(press.y - m_lastCaptionPress->y) <= doubleClickReach;
        if (second) {
            // Toggled from the state in force, as the last configure reported it.
            if (m_maximized)
                xdg_toplevel_unset_maximized(m_toplevel);
            else
                xdg_toplevel_set_maximized(m_toplevel);
            m_lastCaptionPress.reset();
        } else {
            // Kept both for a possible drag and for a possible double click.
            m_captionPress = m_lastCaptionPress = press;
        }
    } else if (part != FramePart::None && !m_maximized) {
        // The borders resize only while the window is not maximised.
        xdg_toplevel_resize(m_toplevel, m_seat, serial, wayland::resizeEdge(part));
    }
    wl_display_flush(m_display);
}

// ---------------------------------------------------------------- scale

double WaylandDisplay::desiredScale() const {
    // The fractional-scale protocol's preference wins. Otherwise the largest integer scale of the
    // outputs the surface is on is used, or of all outputs before it has entered any. With no
    // outputs the result is 0, which heldScale turns into 1.
    if (m_preferredScale120 > 0) return m_preferredScale120 / 120.0;
    int32_t largest = 0;
    for (const Output& output : m_outputs)
        if (m_enteredOutputs.empty() || m_enteredOutputs.count(output.output))
            largest = std::max(largest, output.scale);
    return largest;
}

// Before the window exists the scale simply changes; afterwards the program
// hears of it in turn with its input, as on X11.
void WaylandDisplay::followScale() {
    const double wanted = heldScale(desiredScale());
    // Compared with the last scale queued, not the one in force, so two changes in a row queue two
    // events, and a change back queues one more.
    const double last = m_comingScales.empty() ? m_scale : m_comingScales.back();
    if (wanted == last) return;
    if (!m_windowCreated) {
        // Before there is a window the scale changes at once, with no event, because nothing has
        // been drawn for it yet.
        m_scale = wanted;
        return;
    }
    // m_scale changes only when waitEvent hands out the matching ScaleChanged, in queue order, so
    // events queued earlier keep the old scale.
    m_comingScales.push_back(wanted);
    Event event;
    event.type = Event::Type::ScaleChanged;
    push(std::move(event));
}

// ---------------------------------------------------------------- input

const wl_seat_listener WaylandDisplay::seatListener{
    [](void* data, wl_seat*, uint32_t capabilities) {
        static_cast<WaylandDisplay*>(data)->onSeatCapabilities(capabilities);
    },
    [](void*, wl_seat*, const char*) {}};

// Each device added or taken away changes the seat's capabilities, and the
// devices got before may no longer speak: they are got afresh each time.
void WaylandDisplay::onSeatCapabilities(uint32_t capabilities) {
    if (m_pointer) wl_pointer_release(m_pointer);
    m_pointer = nullptr;
    m_pointerSurface = nullptr;
    if (m_keyboardDevice) wl_keyboard_release(m_keyboardDevice);
    m_keyboardDevice = nullptr;
    m_keyboard.leave();
    if (capabilities & WL_SEAT_CAPABILITY_POINTER) {
        m_pointer = wl_seat_get_pointer(m_seat);
        wl_pointer_add_listener(m_pointer, &pointerListener, this);
    }
    if (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) {
        m_keyboardDevice = wl_seat_get_keyboard(m_seat);
        wl_keyboard_add_listener(m_keyboardDevice, &keyboardListener, this);
    }
}

const wl_pointer_listener WaylandDisplay::pointerListener{
    [](void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
        auto* self = static_cast<WaylandDisplay*>(data);
        self->m_pointerSurface = surface;
        self->m_pointerSerial = serial;
        // Cleared on enter so that setCursor always sets a cursor for the new serial.
        self->m_cursorName = nullptr;
        // On the frame the pointer drives the frame's behaviour, and no MouseMove reaches the
        // program.
        if (self->pointerOnFrame()) {
            self->onFramePointerMove(wl_fixed_to_double(x), wl_fixed_to_double(y));
            return;
        }
        if (surface != self->m_surface || !surface) return;
        self->setCursor(serial, "left_ptr");
        self->pushPointerMove(wl_fixed_to_double(x), wl_fixed_to_double(y));
    },
    [](void* data, wl_pointer*, uint32_t, wl_surface*) {
        auto* self = static_cast<WaylandDisplay*>(data);
        self->m_pointerSurface = nullptr;
        // Leaving drops a held caption press, so a later motion cannot start a drag with a stale
        // serial.
        self->m_captionPress.reset();
    },
    [](void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
        auto* self = static_cast<WaylandDisplay*>(data);
        if (self->pointerOnFrame())
            self->onFramePointerMove(wl_fixed_to_double(x), wl_fixed_to_double(y));
        else if (self->m_pointerSurface && self->m_pointerSurface == self->m_surface)
            self->pushPointerMove(wl_fixed_to_double(x), wl_fixed_to_double(y));
    },
    [](void* data, wl_pointer*, uint32_t serial, uint32_t, uint32_t button, uint32_t state) {
        static_cast<WaylandDisplay*>(data)->onPointerButton(serial, button, state);
    },
    [](void* data, wl_pointer*, uint32_t, uint32_t axis, wl_fixed_t value) {
        // Only vertical scrolling is kept; the distances add up until the pointer frame.
        if (axis == WL_POINTER_AXIS_VERTICAL_SCROLL)
            static_cast<WaylandDisplay*>(data)->m_wheelUnits += wl_fixed_to_double(value);
    },
    [](void* data, wl_pointer*) { static_cast<WaylandDisplay*>(data)->onPointerFrame(); },
    [](void*, wl_pointer*, uint32_t) {},
    [](void*, wl_pointer*, uint32_t, uint32_t) {},
    [](void* data, wl_pointer*, uint32_t axis, int32_t discrete) {
        // Notch counts add up too, and onPointerFrame prefers them when both are present.
        if (axis == WL_POINTER_AXIS_VERTICAL_SCROLL)
            static_cast<WaylandDisplay*>(data)->m_wheelNotches += discrete;
    },
    [](void*, wl_pointer*, uint32_t, int32_t) {}};

// Surface coordinates are logical; the program's are screen pixels.
void WaylandDisplay::pushPointerMove(double x, double y) {
    // Kept in logical units for the buttons and wheel, which arrive without a position. At scale
    // 1.5, x = 10.4 becomes floor(15.6) = 15.
    m_pointerX = x;
    m_pointerY = y;
    Event move;
    move.type = Event::Type::MouseMove;
    move.x = static_cast<int>(std::floor(x * m_scale));
    move.y = static_cast<int>(std::floor(y * m_scale));
    move.modifiers = m_keyboard.modifiers();
    // Of a run of motions still waiting, only the last one matters.
    if (!m_queue.empty() && m_queue.back().type == Event::Type::MouseMove) m_queue.pop_back();
    push(std::move(move));
}

void WaylandDisplay::onPointerButton(uint32_t serial, uint32_t button, uint32_t state) {
    if (pointerOnFrame()) {
        onFrameButton(serial, button, state == WL_POINTER_BUTTON_STATE_PRESSED);
        return;
    }
    if (m_pointerSurface != m_surface || !m_surface) return;
    // The serial a later clipboard write will use; only buttons on the client area set it.
    m_lastSerial = serial;
    Event event;
    event.type = state == WL_POINTER_BUTTON_STATE_PRESSED ? Event::Type::ButtonDown : Event::Type::ButtonUp;
    switch (button) {
        case BTN_LEFT:
            event.button = MouseButton::Left;
            break;
        case BTN_MIDDLE:
            event.button = MouseButton::Middle;
            break;
        case BTN_RIGHT:
            event.button = MouseButton::Right;
            break;
        default:
            return;
    }
    // The position is the last motion's, scaled the same way the motion was.
    event.x = static_cast<int>(std::floor(m_pointerX * m_scale));
    event.y = static_cast<int>(std::floor(m_pointerY * m_scale));
    event.modifiers = m_keyboard.modifiers();
    push(std::move(event));
}

// A frame ends a group of pointer events: the wheel turned by whole notches
// where the compositor counts them, by distance otherwise.
void WaylandDisplay::onPointerFrame() {
    // Without notches, 25 units make 2 notches and leave 5 for the next frame, and -12 makes -1
    // and leaves -2. When the compositor counts notches, the distance it sent with them is
    // dropped.
    int notches = m_wheelNotches;
    if (notches == 0 && std::fabs(m_wheelUnits) >= wheelUnitsPerNotch) {
        notches = static_cast<int>(m_wheelUnits / wheelUnitsPerNotch);
        m_wheelUnits -= notches * wheelUnitsPerNotch;
    } else if (notches != 0) {
        m_wheelUnits = 0;
    }
    m_wheelNotches = 0;
    // The wheel over the frame or elsewhere is counted and then dropped.
    if (notches == 0 || m_pointerSurface != m_surface || !m_surface) return;
    // Away from the user is up, and the compositor counts down as positive.
    Event wheel;
    wheel.type = Event::Type::Wheel;
    wheel.delta = -notches;
    wheel.x = static_cast<int>(std::floor(m_pointerX * m_scale));
    wheel.y = static_cast<int>(std::floor(m_pointerY * m_scale));
    wheel.modifiers = m_keyboard.modifiers();
    push(std::move(wheel));
}

// A cursor of the user's cursor theme (the arrow, or the frame's arrows to
// resize by), at the window's scale; libwayland's own where there is no
// theme.
void WaylandDisplay::setCursor(uint32_t serial, const char* name) {
    // The name is compared by address, so the same name in a different string is set again.
    if (name == m_cursorName) return;
    m_cursorName = name;
    // The theme is loaded at a whole scale of at least 1: at scale 1.25 the cursor is drawn at 2
    // and shown at buffer scale 2.
    const int whole = std::max(1, static_cast<int>(std::ceil(m_scale)));
    if (!m_cursorTheme || m_cursorThemeScale != whole) {
        if (m_cursorTheme) wl_cursor_theme_destroy(m_cursorTheme);
        const char* sizeText = std::getenv("XCURSOR_SIZE");
        int size = sizeText ? std::atoi(sizeText) : 0;
        // An XCURSOR_SIZE that is missing, or outside 1 to 256, means 24 pixels; the theme is
        // loaded at that size times the scale.
        if (size <= 0 || size > 256) size = 24;
        m_cursorTheme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), size * whole, m_shm);
        m_cursorThemeScale = whole;
    }
    if (!m_cursorTheme) return;
    wl_cursor* cursor = wl_cursor_theme_get_cursor(m_cursorTheme, name);
    // Themes name the arrow differently, so both common names are tried.
    if (!cursor) cursor = wl_cursor_theme_get_cursor(m_cursorTheme, "left_ptr");
    if (!cursor) cursor = wl_cursor_theme_get_cursor(m_cursorTheme, "default");
    if (!cursor || cursor->image_count == 0) return;
    // Only the first image is shown, so an animated cursor stays on its first frame.
    wl_cursor_image* image = cursor->images[0];
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (!buffer) return;
    // One cursor surface, made when first needed, serves every cursor.
    if (!m_cursorSurface) m_cursorSurface = wl_compositor_create_surface(m_compositor);
    wl_surface_set_buffer_scale(m_cursorSurface, whole);
    wl_surface_attach(m_cursorSurface, buffer, 0, 0);
    wl_surface_damage_buffer(m_cursorSurface, 0, 0, static_cast<int32_t>(image->width),
                             static_cast<int32_t>(image->height));
    wl_surface_commit(m_cursorSurface);
    // The hotspot is in surface coordinates, so it is divided by the buffer scale just like the
    // image.
    wl_pointer_set_cursor(m_pointer, serial, m_cursorSurface, static_cast<int32_t>(image->hotspot_x) / whole,
                          static_cast<int32_t>(image->hotspot_y) / whole);
}

const wl_keyboard_listener WaylandDisplay::keyboardListener{
    [](void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
        // The keyboard gets the keymap's descriptor and size, with false for any format other than
        // xkb.
        static_cast<WaylandDisplay*>(data)->m_keyboard.takeKeymap(format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1,
                                                                  fd, size);
    },
    [](void* data, wl_keyboard*, uint32_t serial, wl_surface* surface, wl_array*) {
        auto* self = static_cast<WaylandDisplay*>(data);
        if (surface != self->m_surface || !surface) return;
        // Enter also sets the serial, so a copy made right after the window gains focus has one to
        // use.
        self->m_lastSerial = serial;
        Event event;
        event.type = Event::Type::FocusIn;
        self->push(std::move(event));
    },
    [](void* data, wl_keyboard*, uint32_t, wl_surface* surface) {
        auto* self = static_cast<WaylandDisplay*>(data);
        self->m_keyboard.leave();
        if (surface != self->m_surface || !surface) return;
        Event event;
        event.type = Event::Type::FocusOut;
        self->push(std::move(event));
    },
    [](void* data, wl_keyboard*, uint32_t serial, uint32_t, uint32_t key, uint32_t state) {
        auto* self = static_cast<WaylandDisplay*>(data);
        self->m_lastSerial = serial;
        // Key events are timed by now(), the same clock that the repeat timing uses.
        self->m_keyboard.key(key, state == WL_KEYBOARD_KEY_STATE_PRESSED, self->now());
    },
    [](void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
       uint32_t group) {
        static_cast<WaylandDisplay*>(data)->m_keyboard.takeModifiers(depressed, latched, locked, group);
    },
    [](void* data, wl_keyboard*, int32_t rate, int32_t delay) {
        static_cast<WaylandDisplay*>(data)->m_keyboard.setRepeat(rate, delay);
    }};

// ---------------------------------------------------------------- input methods

// Where the compositor offers input methods (text-input-v3), the window
// takes their text while it has the keyboard. Text being composed is the
// input method's to show; only what it commits reaches the program, as
// typed text. An input method that never answers costs nothing: keys still
// come as keys.
const zwp_text_input_v3_listener WaylandDisplay::textInputListener{
    [](void* data, zwp_text_input_v3*, wl_surface* surface) {
        auto* self = static_cast<WaylandDisplay*>(data);
        if (surface && surface == self->m_surface) self->onTextInputEnter(true);
    },
    [](void* data, zwp_text_input_v3*, wl_surface* surface) {
        auto* self = static_cast<WaylandDisplay*>(data);
        if (surface && surface == self->m_surface) self->onTextInputEnter(false);
    },
    [](void*, zwp_text_input_v3*, const char*, int32_t, int32_t) {},
    [](void* data, zwp_text_input_v3*, const char* text) {
        // Text being composed is ignored. commit_string only stores text, and the done event turns
        // it into a Text event.
        static_cast<WaylandDisplay*>(data)->m_committedText = text ? text : "";
    },
    [](void*, zwp_text_input_v3*, uint32_t, uint32_t) {},
    [](void* data, zwp_text_input_v3*, uint32_t) {
        auto* self = static_cast<WaylandDisplay*>(data);
        // A done with nothing committed pushes nothing.
        if (self->m_committedText.empty()) return;
        Event typed;
        typed.type = Event::Type::Text;
        typed.text = std::move(self->m_committedText);
        // Cleared after the move so that the string is known to be empty.
        self->m_committedText.clear();
        self->push(std::move(typed));
    }};

void WaylandDisplay::attachTextInput() {
    // Made once, when both the seat and the manager are bound; the seat's removal destroys it.
    if (m_textInput || !m_textInputManager || !m_seat) return;
    m_textInput = zwp_text_input_manager_v3_get_text_input(m_textInputManager, m_seat);
    zwp_text_input_v3_add_listener(m_textInput, &textInputListener, this);
}

// Enabling or disabling, and the content type, take effect only with the commit that follows.
void WaylandDisplay::onTextInputEnter(bool entered) {
    if (entered) {
        zwp_text_input_v3_enable(m_textInput);
        zwp_text_input_v3_set_content_type(m_textInput, ZWP_TEXT_INPUT_V3_CONTENT_HINT_NONE,
                                           ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL);
    } else {
        zwp_text_input_v3_disable(m_textInput);
        // Text committed but not yet done is dropped when focus leaves.
        m_committedText.clear();
    }
    zwp_text_input_v3_commit(m_textInput);
}

// ---------------------------------------------------------------- selections

wayland::Selections& WaylandDisplay::selections() {
    // Made on first use and given pump, so that reading a selection can wait on the compositor and
    // its pipes together.
    if (!m_selections) {
        m_selections = std::make_unique<wayland::Selections>(
            m_dataDeviceManager, m_primaryManager,
            [this](std::vector<pollfd>& descriptors, int timeoutMs) { return pump(descriptors, timeoutMs); },
            [this] { return now(); });
        if (m_seat) m_selections->attachSeat(m_seat);
        // The compositor names the current selections right away.
        wl_display_roundtrip(m_display);
    }
    return *m_selections;
}

void WaylandDisplay::own(Selection which, std::string_view utf8) {
    if (m_lost) return;
    // The serial of the last button, key or keyboard enter; a compositor may refuse a selection
    // that comes without a recent input serial.
    selections().own(which, utf8, m_lastSerial);
    wl_display_flush(m_display);
}

std::optional<std::string> WaylandDisplay::readSelection(Selection which, size_t maxBytes) {
    // Once the connection is lost, reading gives no text instead of waiting.
    if (m_lost) return std::nullopt;
    return selections().read(which, maxBytes);
}

// ---------------------------------------------------------------- waiting

void WaylandDisplay::watchDescriptors(std::vector<Watch> watches) {
    // Each call replaces the whole set; waitEvent polls these descriptors with the display and
    // returns no event when any of them is ready.
    m_others.clear();
    for (const Watch& watch : watches)
        m_others.push_back({watch.descriptor, static_cast<short>(watch.writable ? POLLOUT : POLLIN), 0});
}

// Returns queued events first. Otherwise it waits for the display, the watched descriptors or the
// next key repeat, until the deadline, and returns nullopt on timeout, on a lost connection, or
// when a watched descriptor is ready with no event queued.
std::optional<Event> WaylandDisplay::waitEvent(std::optional<int64_t> timeoutMs) {
    // With no timeout the deadline is unused and the wait has no end.
    const int64_t deadline = timeoutMs ? now() + std::max<int64_t>(*timeoutMs, 0) : 0;
    for (;;) {
        if (!m_queue.empty()) {
            Event event = std::move(m_queue.front());
            m_queue.pop_front();
            // The program learns its size only as it takes the Resize, so later configures are
            // compared with what it has actually heard.
            if (event.type == Event::Type::Resize) m_programSize = {event.width, event.height};
            if (event.type == Event::Type::ScaleChanged && !m_comingScales.empty()) {
                m_scale = m_comingScales.front();
                m_comingScales.pop_front();
            }
            return event;
        }
        if (m_lost) return std::nullopt;
        // Key repeat is produced here, from the clock; the compositor sends only the rate and
        // delay.
        m_keyboard.repeatIfDue(now());
        if (!m_queue.empty()) continue;
        int64_t left = -1;
        if (timeoutMs) {
            left = deadline - now();
            if (left <= 0) return std::nullopt;
        }
        // The poll ends in time for the next repeat: with 300 ms left and a repeat due in 40, it
        // waits 40.
        if (const auto repeat = m_keyboard.nextRepeat())
            left = left < 0 ? std::max<int64_t>(*repeat - now(), 0)
                            : std::min(left, std::max<int64_t>(*repeat - now(), 0));
        std::vector<pollfd> others = m_others;
        // Capped so that the 64-bit wait fits poll's int, while -1 still waits without end.
        pump(others, static_cast<int>(std::min<int64_t>(left, 1 << 30)));
        if (!m_queue.empty()) continue;
        // A watched descriptor is ready, and the caller learns of it by getting no event.
        if (std::any_of(others.begin(), others.end(), [](const pollfd& p) { return p.revents != 0; }))
            return std::nullopt;
    }
}

// Follows libwayland's reading order: prepare_read succeeds only with nothing pending, so pending
// events are dispatched first. Then come the flush and the poll, and after them either a read or a
// cancel, one of which must follow every successful prepare.
bool WaylandDisplay::pump(std::vector<pollfd>& extra, int timeoutMs) {
    if (m_lost) return false;
    const size_t queued = m_queue.size();
    while (wl_display_prepare_read(m_display) != 0)
        if (wl_display_dispatch_pending(m_display) < 0) return lose();
    // Events dispatched just now leave the caller something to take, so the poll does not block.
    if (m_queue.size() != queued) timeoutMs = 0;
    bool flushed = true;
    // EAGAIN means the socket is full; asking for POLLOUT then wakes the poll when the rest can be
    // sent.
    if (wl_display_flush(m_display) < 0) {
        if (errno != EAGAIN) {
            wl_display_cancel_read(m_display);
            return lose();
        }
        flushed = false;
    }
    std::vector<pollfd> descriptors{
        {wl_display_get_fd(m_display), static_cast<short>(POLLIN | (flushed ? 0 : POLLOUT)), 0}};
    // Descriptors that Selections has to write to are polled in the same call.
    if (m_selections) m_selections->addWritableWatches(descriptors);
    const size_t firstExtra = descriptors.size();
    descriptors.insert(descriptors.end(), extra.begin(), extra.end());
    int ready;
    do {
        // A signal restarts the poll with the full timeout.
        ready = poll(descriptors.data(), descriptors.size(), timeoutMs);
    } while (ready < 0 && errno == EINTR);
    // POLLERR and POLLHUP are read as well, so that read_events reports the failure and the
    // connection is marked lost.
    if (ready > 0 && (descriptors[0].revents & (POLLIN | POLLERR | POLLHUP))) {
        if (wl_display_read_events(m_display) < 0) return lose();
    } else {
        wl_display_cancel_read(m_display);
    }
    if (wl_display_dispatch_pending(m_display) < 0) return lose();
    // The caller's descriptors get their results back in the same order; after a timed-out or
    // failed poll they read as not ready.
    for (size_t i = 0; i < extra.size(); ++i)
        extra[i].revents = ready > 0 ? descriptors[firstExtra + i].revents : 0;
    if (m_selections) {
        // serveReaders gets only its own entries, with the display's first entry and the caller's
        // descriptors cut off.
        descriptors.resize(firstExtra);
        descriptors.erase(descriptors.begin());
        m_selections->serveReaders(descriptors);
    }
    // A buffer the compositor let go may let a waiting frame out.
    commitFrame();
    return true;
}

// Says once why the program cannot go on.
bool WaylandDisplay::lose() {
    // Always returns false, so callers can return lose() straight from a failed call.
    if (m_lost) return false;
    m_lost = true;
    const int error = wl_display_get_error(m_display);
    // EPROTO means the compositor sent a protocol error, whose code and interface are then named.
    if (error == EPROTO) {
        const wl_interface* interface = nullptr;
        uint32_t id = 0;
        const uint32_t code = wl_display_get_protocol_error(m_display, &interface, &id);
        std::fprintf(stderr,
                     "gallery: the Wayland compositor ended the connection: protocol error %u on %s\n", code,
                     interface ? interface->name : "the display");
    } else {
        std::fputs("gallery: lost the connection to the Wayland compositor\n", stderr);
    }
    return false;
}

// Each event is stamped with the monotonic time when it is queued, not when it is taken.
void WaylandDisplay::push(Event event) {
    event.timeMs = now();
    m_queue.push_back(std::move(event));
}

}  // namespace

std::unique_ptr<Display> openWaylandDisplay(std::string& error, FramePainter painter) {
    // A null name lets libwayland take the socket from WAYLAND_DISPLAY, or wayland-0 when it is
    // unset.
    wl_display* connection = wl_display_connect(nullptr);
    if (!connection) {
        const char* name = std::getenv("WAYLAND_DISPLAY");
        error = std::string("cannot connect to the Wayland compositor \"") +
                (name && *name ? name : "wayland-0") + "\"";
        return nullptr;
    }
    auto display = std::make_unique<WaylandDisplay>(connection, std::move(painter));
    if (!display->connect(error)) return nullptr;
    return display;
}

}  // namespace display
