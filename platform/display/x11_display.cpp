// The X11 seat: one top-level window and the translation of X events into
// display events. The parts live beside it: x11_connection (the connection,
// error handling, owning wrappers), x11_presenter (framebuffer to window),
// x11_selections (clipboard and primary selection), x11_keys (virtual-key
// codes), x11_input_method (text of keys), x11_visual (the window's visual),
// x11_text (Latin-1), x11_window_properties (what a desktop reads from the
// window: its owner, its icon, the answer to a ping) and x11_desktop_scale
// (the desktop's scale, followed while the program runs).
#include "platform/display/x11_display.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <clocale>
#include <cmath>
#include <cstring>
#include <deque>
#include <optional>
#include <span>
#include <utility>

#include "platform/display/shortcut_keys.h"
#include "platform/display/x11_connection.h"
#include "platform/display/x11_desktop_scale.h"
#include "platform/display/x11_input_method.h"
#include "platform/display/x11_keys.h"
#include "platform/display/x11_presenter.h"
#include "platform/display/x11_selections.h"
#include "platform/display/x11_text.h"
#include "platform/display/x11_visual.h"
#include "platform/display/x11_window_properties.h"

namespace display {

namespace {

using x11::Connection;

constexpr long windowEvents = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                              PointerMotionMask | ExposureMask | StructureNotifyMask | FocusChangeMask |
                              PropertyChangeMask;

// Xlib picks the input method and its text encoding by the C library's
// locale. A program still in the "C" locale takes the user's, so that dead
// keys and compose sequences work; only character classification changes.
void adoptUserCharacterLocale() {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    if (current != nullptr && std::strcmp(current, "C") != 0 && std::strcmp(current, "POSIX") != 0) return;
    if (std::setlocale(LC_CTYPE, "") == nullptr || !XSupportsLocale()) std::setlocale(LC_CTYPE, "C.UTF-8");
}

struct WindowAtoms {
    Atom protocols, deleteWindow, netWmName, netWmIconName, utf8String, netWmState, maximizedVert,
        maximizedHorz, fullscreen, clipboard;
    x11::DesktopAtoms desktop;
    x11::ScaleAtoms scale;
};

// One round trip for all of them.
WindowAtoms internWindowAtoms(::Display* display) {
    const std::string settingsSelection = x11::settingsSelectionName(DefaultScreen(display));
    std::array<const char*, 16> names{"WM_PROTOCOLS",
                                      "WM_DELETE_WINDOW",
                                      "_NET_WM_NAME",
                                      "_NET_WM_ICON_NAME",
                                      "UTF8_STRING",
                                      "_NET_WM_STATE",
                                      "_NET_WM_STATE_MAXIMIZED_VERT",
                                      "_NET_WM_STATE_MAXIMIZED_HORZ",
                                      "_NET_WM_STATE_FULLSCREEN",
                                      "CLIPBOARD",
                                      "_NET_WM_PING",
                                      "_NET_WM_PID",
                                      "_NET_WM_ICON",
                                      settingsSelection.c_str(),
                                      x11::kSettingsPropertyName,
                                      x11::kManagerName};
    std::array<Atom, 16> atoms{};
    XInternAtoms(display, const_cast<char**>(names.data()), static_cast<int>(names.size()), False,
                 atoms.data());
    return WindowAtoms{atoms[0],
                       atoms[1],
                       atoms[2],
                       atoms[3],
                       atoms[4],
                       atoms[5],
                       atoms[6],
                       atoms[7],
                       atoms[8],
                       atoms[9],
                       {atoms[0], atoms[10], atoms[11], atoms[12]},
                       {atoms[13], atoms[14], atoms[15]}};
}

// Sizes between logical and screen pixels by the rule the window manager
// draws by (gdi/scale.h, in the layer above): the scale is a whole number of
// quarters, a logical edge x lies at screen floor(x * scale + 0.5), and a
// screen edge belongs to the last logical edge at or before it. Sizes are
// never negative.
int quartersOf(double scale) {
    return static_cast<int>(std::lround(scale * 4));
}
int toScreenPixels(int logical, double scale) {
    return (logical * quartersOf(scale) + 2) / 4;
}
int toLogicalPixels(int screen, double scale) {
    return (4 * screen + 1) / quartersOf(scale);
}

// The size a screen-pixel size has at another scale, by the rounding the
// window manager uses for logical sizes.
int rescaled(int screenPixels, double from, double to) {
    const double logical = std::round(screenPixels / from);
    return static_cast<int>(std::floor(logical * to + 0.5));
}

struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

class X11Display final : public Display {
public:
    X11Display(std::unique_ptr<Connection> connection, std::unique_ptr<x11::WindowVisual> visual,
               std::vector<Bitmap> icons);

    void createWindow(const WindowSetup& setup) override;
    void setTitle(std::string_view utf8) override;
    void setShowState(ShowState state) override;
    void resizeClient(int width, int height) override;
    double scale() const override { return m_desktopScale.scale(); }
    Bitmap& framebuffer() override;
    void present(const std::vector<Rect>& changed) override;
    std::optional<Event> waitEvent(std::optional<int64_t> timeoutMs) override;
    void watchDescriptors(std::vector<Watch> watches) override;
    Point originOnScreen() override;
    bool ended() const override { return m_connection->lost(); }
    int64_t now() const override { return x11::monotonicMs(); }
    void writeClipboard(std::string_view utf8) override { selections().own(m_atoms.clipboard, utf8); }
    std::optional<std::string> readClipboard(size_t maxBytes = wholeText) override {
        return selections().read(m_atoms.clipboard, maxBytes);
    }
    void writePrimarySelection(std::string_view utf8) override { selections().own(XA_PRIMARY, utf8); }
    std::optional<std::string> readPrimarySelection(size_t maxBytes = wholeText) override {
        return selections().read(XA_PRIMARY, maxBytes);
    }

private:
    ::Display* xDisplay() const { return m_connection->get(); }
    x11::Selections& selections();
    void prepareKeyboard();
    void writeTitle();
    void writeNormalHints(const WindowSetup& setup);
    void writeWmHints(int initialState);
    void map(int initialState);
    void setMaximized(bool maximized);

    void readPendingEvents();
    void translate(XEvent& event);
    void takeLatestOfRun(XEvent& event);
    void takeLatestConfigure(XEvent& event);
    void onKey(const x11::TypedKey& typed);
    void onKeyPress(const XKeyEvent& key, std::string text);
    void onKeyRelease(const XKeyEvent& key);
    void describeKey(const XKeyEvent& key, Event& event) const;
    bool isAutoRepeatRelease(const XKeyEvent& key);
    void onButtonPress(const XButtonEvent& button);
    void onButtonRelease(const XButtonEvent& button);
    void onFocusChange(const XFocusChangeEvent& focus);
    void onConfigure(const XConfigureEvent& configure);
    bool askServerForSize(XConfigureEvent& configure);
    void onExpose(const XExposeEvent& expose);
    void onClientMessage(const XClientMessageEvent& message);
    void followScale(double from);
    void onScreensResized(const XConfigureEvent& root);
    void followState();
    bool windowManagerHoldsSize();
    void restoreOwnSize();
    bool takeRestoredSize(Size size, bool windowManagersOwn);
    void keepOwnSize(Size screenPixels);
    void fitFramebuffer();
    bool isAnswerToLastResize(Size size) const;
    unsigned virtualKeyFor(const XKeyEvent& key) const;
    Keysym shortcutLetter(KeyCode keycode, int group, unsigned state) const;
    void push(Event event);

    // Declared in the order they are built; they go away in reverse.
    std::unique_ptr<Connection> m_connection;
    WindowAtoms m_atoms;
    x11::DesktopScale m_desktopScale;
    bool m_keyboardPrepared = false;
    bool m_detectableAutoRepeat = false;
    std::unique_ptr<x11::WindowVisual> m_visual;
    std::unique_ptr<x11::Selections> m_selections;
    x11::WindowHandle m_window;
    x11::InputMethod m_inputMethod;
    std::vector<pollfd> m_others;  // see watchDescriptors
    std::unique_ptr<x11::Presenter> m_presenter;

    std::vector<Bitmap> m_icons;
    Bitmap m_framebuffer;
    std::deque<Event> m_queue;
    std::string m_title;
    // The size the program last knew of: the one it asked for, or the one
    // of the last Resize event it took. The server's word is the truth: the
    // program repeating a size it was told is no wish of its own and is
    // never sent back, so an old size cannot undo a newer one.
    Size m_programSize;
    // The size the server last gave the window, or was last asked for.
    Size m_serverSize;
    // The client area in screen pixels as the program has it; the
    // framebuffer covers only as much of it as the screens can show.
    Size m_clientSize;
    Size m_screens;
    // While the window manager holds the window maximised or fullscreen, the
    // size is its own, and the program asks for none. What it restores
    // afterwards is in the pixels of the scale it took the window at, or of
    // one that changed while it was taking it; so the window asks for its
    // own size from before, kept in logical pixels, and the sizes the window
    // manager gives while it restores are stale. It may configure before or
    // after it changes the state, so its state is read whenever the size or
    // the scale changes.
    bool m_sizeHeld = false;
    Size m_ownLogicalSize;
    std::optional<Size> m_restoring;
    bool m_restoreRetried = false;
    bool m_mapped = false;
    bool m_focused = false;
    std::bitset<256> m_keysDown;
};

X11Display::X11Display(std::unique_ptr<Connection> connection, std::unique_ptr<x11::WindowVisual> visual,
                       std::vector<Bitmap> icons)
    : m_connection(std::move(connection)),
      m_atoms(internWindowAtoms(m_connection->get())),
      m_desktopScale(*m_connection, m_atoms.scale),
      m_visual(std::move(visual)),
      m_inputMethod(m_connection->get()),
      m_icons(std::move(icons)),
      m_screens{DisplayWidth(m_connection->get(), m_connection->screen()),
                DisplayHeight(m_connection->get(), m_connection->screen())} {}

// The selections take a window and a round trip of their own, which the
// first frame can do without. While a paste waits for another program, the
// window still shows itself.
x11::Selections& X11Display::selections() {
    if (!m_selections)
        m_selections = std::make_unique<x11::Selections>(*m_connection, [this](const XExposeEvent& expose) {
            if (expose.window == m_window.get()) onExpose(expose);
        });
    return *m_selections;
}

// Keys need the user's character locale, an input method and detectable
// auto-repeat; showing the window needs none of them, and opening the input
// method reads the locale's whole compose table. So it is done when the
// first key arrives, before that key is looked at.
void X11Display::prepareKeyboard() {
    if (m_keyboardPrepared) return;
    m_keyboardPrepared = true;
    adoptUserCharacterLocale();
    // Held keys then repeat as presses alone, without the release that X
    // would otherwise send before each repeated press.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(xDisplay(), True, &supported);
    m_detectableAutoRepeat = supported;
    m_inputMethod.open();
}

void X11Display::createWindow(const WindowSetup& setup) {
    // The framebuffer may be the old presenter's image.
    m_framebuffer = Bitmap{};
    m_presenter.reset();
    m_inputMethod.detach();
    ::Display* display = xDisplay();
    XSetWindowAttributes attributes{};
    attributes.event_mask = windowEvents;
    // Our framebuffer paints every pixel; a background would only flash.
    attributes.background_pixmap = None;
    attributes.bit_gravity = NorthWestGravity;
    m_visual->fillAttributes(attributes);
    m_window = x11::WindowHandle(
        display,
        XCreateWindow(display, m_connection->root(), setup.x, setup.y,
                      static_cast<unsigned>(std::max(1, setup.clientWidth)),
                      static_cast<unsigned>(std::max(1, setup.clientHeight)), 0, m_visual->depth(),
                      InputOutput, m_visual->visual(),
                      CWEventMask | CWBackPixmap | CWBitGravity | m_visual->attributeMask(), &attributes));
    const Window window = m_window.get();
    std::string name = "gallery", className = "Gallery";
    XClassHint classHint{name.data(), className.data()};
    XSetClassHint(display, window, &classHint);
    Atom protocols[] = {m_atoms.deleteWindow, m_atoms.desktop.ping};
    XSetWMProtocols(display, window, protocols, 2);
    x11::writeOwnerAndIcon(display, window, m_atoms.desktop, m_icons);
    writeNormalHints(setup);
    writeWmHints(NormalState);
    m_title = setup.titleUtf8;
    writeTitle();
    m_inputMethod.attach(window, windowEvents);

    m_programSize = {setup.clientWidth, setup.clientHeight};
    m_serverSize = m_programSize;
    m_mapped = false;
    m_presenter =
        std::make_unique<x11::Presenter>(*m_connection, window, m_visual->visual(), m_visual->depth());
    m_clientSize = m_programSize;
    keepOwnSize(m_programSize);
    m_sizeHeld = false;
    m_restoring.reset();
    fitFramebuffer();
    XFlush(display);
}

// The program asks for its client area at a place on the screen; static
// gravity tells the window manager to put the client area, not its frame,
// there. Place and size are the program's wish, not the user's, so a window
// manager may place a second instance elsewhere rather than on top of the
// first.
void X11Display::writeNormalHints(const WindowSetup& setup) {
    XSizeHints hints{};
    hints.flags = PPosition | PSize | PWinGravity;
    hints.x = setup.x;
    hints.y = setup.y;
    hints.width = setup.clientWidth;
    hints.height = setup.clientHeight;
    hints.win_gravity = StaticGravity;
    XSetWMNormalHints(xDisplay(), m_window.get(), &hints);
}

void X11Display::writeWmHints(int initialState) {
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = initialState;
    XSetWMHints(xDisplay(), m_window.get(), &hints);
}

void X11Display::setTitle(std::string_view utf8) {
    m_title = std::string(utf8);
    if (!m_window) return;
    writeTitle();
    XFlush(xDisplay());
}

// A new window sends its title with the rest of its set-up, in one flush.
void X11Display::writeTitle() {
    ::Display* display = xDisplay();
    const auto* utf8Bytes = reinterpret_cast<const unsigned char*>(m_title.data());
    const auto utf8Length = static_cast<int>(m_title.size());
    XChangeProperty(display, m_window.get(), m_atoms.netWmName, m_atoms.utf8String, 8, PropModeReplace,
                    utf8Bytes, utf8Length);
    XChangeProperty(display, m_window.get(), m_atoms.netWmIconName, m_atoms.utf8String, 8, PropModeReplace,
                    utf8Bytes, utf8Length);
    // Window managers that predate UTF-8 titles read these, in Latin-1.
    const std::string latin1 = x11::latin1FromUtf8(m_title);
    const auto* latin1Bytes = reinterpret_cast<const unsigned char*>(latin1.data());
    XChangeProperty(display, m_window.get(), XA_WM_NAME, XA_STRING, 8, PropModeReplace, latin1Bytes,
                    static_cast<int>(latin1.size()));
    XChangeProperty(display, m_window.get(), XA_WM_ICON_NAME, XA_STRING, 8, PropModeReplace, latin1Bytes,
                    static_cast<int>(latin1.size()));
}

void X11Display::setShowState(ShowState state) {
    if (!m_window || m_connection->lost()) return;
    ::Display* display = xDisplay();
    switch (state) {
        case ShowState::Hidden:
            if (m_mapped) XWithdrawWindow(display, m_window.get(), m_connection->screen());
            m_mapped = false;
            break;
        case ShowState::Normal:
            setMaximized(false);
            map(NormalState);
            break;
        case ShowState::Maximized:
            setMaximized(true);
            map(NormalState);
            break;
        case ShowState::Minimized:
            // A window that is not shown yet starts iconic, which every
            // window manager honours; asking to iconify a window the
            // window manager has not yet taken in is ignored by many.
            if (m_mapped)
                XIconifyWindow(display, m_window.get(), m_connection->screen());
            else
                map(IconicState);
            break;
    }
    XFlush(display);
}

// Mapping also brings an iconified window back.
void X11Display::map(int initialState) {
    if (!m_mapped) writeWmHints(initialState);
    XMapWindow(xDisplay(), m_window.get());
    m_mapped = true;
}

// Before the window is shown its state is a property of ours; afterwards
// the window manager owns it and must be asked.
void X11Display::setMaximized(bool maximized) {
    ::Display* display = xDisplay();
    if (!m_mapped) {
        const std::array<Atom, 2> states{m_atoms.maximizedVert, m_atoms.maximizedHorz};
        if (maximized)
            XChangeProperty(display, m_window.get(), m_atoms.netWmState, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(states.data()), 2);
        else
            XDeleteProperty(display, m_window.get(), m_atoms.netWmState);
        return;
    }
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = m_window.get();
    request.xclient.message_type = m_atoms.netWmState;
    request.xclient.format = 32;
    request.xclient.data.l[0] = maximized ? 1 : 0;  // add or remove
    request.xclient.data.l[1] = static_cast<long>(m_atoms.maximizedVert);
    request.xclient.data.l[2] = static_cast<long>(m_atoms.maximizedHorz);
    request.xclient.data.l[3] = 1;  // asked by a normal program
    XSendEvent(display, m_connection->root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
}

void X11Display::resizeClient(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    m_clientSize = {width, height};
    fitFramebuffer();
    // Only a size the program has not been told is its own wish; the size
    // of the last Resize event coming back, rounded through logical pixels,
    // is its answer to the server.
    if (m_window && !isAnswerToLastResize({width, height})) {
        m_programSize = {width, height};
        if (m_sizeHeld) {
            if (m_serverSize == m_programSize) return;
            Event event;
            event.type = Event::Type::Resize;
            event.width = m_serverSize.width;
            event.height = m_serverSize.height;
            push(std::move(event));
            return;
        }
        m_serverSize = m_programSize;
        keepOwnSize(m_programSize);
        m_restoring.reset();
        XResizeWindow(xDisplay(), m_window.get(), static_cast<unsigned>(std::max(1, width)),
                      static_cast<unsigned>(std::max(1, height)));
        XFlush(xDisplay());
    }
}

bool X11Display::isAnswerToLastResize(Size size) const {
    const auto answer = [&](int told) { return toScreenPixels(toLogicalPixels(told, scale()), scale()); };
    return size == m_programSize || size == Size{answer(m_programSize.width), answer(m_programSize.height)};
}

// A window larger than the screens is drawn and shown only as far as they
// can show it, from its top-left corner: its pixels beyond would cost memory
// and time, hundreds of megabytes for a window of 12000 pixels square, and
// nobody could see them.
void X11Display::fitFramebuffer() {
    const int width = std::min(m_clientSize.width, m_screens.width);
    const int height = std::min(m_clientSize.height, m_screens.height);
    if (width == m_framebuffer.width && height == m_framebuffer.height) return;
    if (m_presenter) {
        m_presenter->resize(m_framebuffer, width, height);
        return;
    }
    Bitmap resized;
    resized.resize(width, height);
    x11::copyPixelsThatFit(m_framebuffer, resized);
    m_framebuffer = std::move(resized);
}

Bitmap& X11Display::framebuffer() {
    return m_framebuffer;
}

void X11Display::present(const std::vector<Rect>& changed) {
    if (!m_presenter) return;
    std::vector<Rect> inside;
    for (const Rect& rect : changed) {
        const Rect clipped = intersect(rect, m_framebuffer.bounds());
        if (!clipped.empty()) inside.push_back(clipped);
    }
    m_presenter->present(m_framebuffer, inside);
}

std::optional<Event> X11Display::waitEvent(std::optional<int64_t> timeoutMs) {
    const int64_t deadline = timeoutMs ? now() + std::max<int64_t>(*timeoutMs, 0) : 0;
    for (;;) {
        if (!m_queue.empty()) {
            Event event = std::move(m_queue.front());
            m_queue.pop_front();
            if (event.type == Event::Type::Resize) m_programSize = {event.width, event.height};
            return event;
        }
        readPendingEvents();
        if (!m_queue.empty()) continue;
        if (m_connection->lost()) return std::nullopt;
        int64_t left = -1;
        if (timeoutMs) {
            left = deadline - now();
            if (left <= 0) return std::nullopt;
        }
        if (m_others.empty()) {
            m_connection->waitReadable(left, m_inputMethod.wakeDescriptor());
        } else if (m_connection->waitReadableOrOthers(left, m_inputMethod.wakeDescriptor(), m_others)) {
            return std::nullopt;
        }
    }
}

Display::Point X11Display::originOnScreen() {
    if (m_connection->lost() || !m_window.get()) return {};
    int x = 0, y = 0;
    ::Window child;
    XTranslateCoordinates(xDisplay(), m_window.get(), DefaultRootWindow(xDisplay()), 0, 0, &x, &y, &child);
    return {x, y};
}

void X11Display::watchDescriptors(std::vector<Watch> watches) {
    m_others.clear();
    for (const Watch& watch : watches)
        m_others.push_back({watch.descriptor, static_cast<short>(watch.writable ? POLLOUT : POLLIN), 0});
}

void X11Display::readPendingEvents() {
    ::Display* display = xDisplay();
    for (const x11::TypedKey& typed : m_inputMethod.takeUnasked()) onKey(typed);
    while (!m_connection->lost() && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyPress || event.type == KeyRelease) {
            prepareKeyboard();
            if (event.xany.window != m_window.get()) continue;
            for (const x11::TypedKey& typed : m_inputMethod.handleKey(event.xkey)) onKey(typed);
            continue;
        }
        if (m_inputMethod.filter(event)) continue;
        translate(event);
    }
}

void X11Display::translate(XEvent& event) {
    if (m_selections && m_selections->handleEvent(event)) return;
    const double oldScale = m_desktopScale.scale();
    if (m_desktopScale.handleEvent(event)) {
        followScale(oldScale);
        return;
    }
    if (m_presenter) m_presenter->handleEvent(event);
    // Keys may mean other keysyms now (xdotool and input tools remap
    // keycodes on the fly); lookups must not use the old table.
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        return;
    }
    if (event.type == ConfigureNotify && event.xconfigure.window == m_connection->root()) {
        onScreensResized(event.xconfigure);
        return;
    }
    if (event.xany.window != m_window.get()) return;
    switch (event.type) {
        case ButtonPress:
            onButtonPress(event.xbutton);
            break;
        case ButtonRelease:
            onButtonRelease(event.xbutton);
            break;
        case MotionNotify: {
            takeLatestOfRun(event);
            Event move;
            move.type = Event::Type::MouseMove;
            move.x = event.xmotion.x;
            move.y = event.xmotion.y;
            move.modifiers = x11::modifiersFromState(event.xmotion.state);
            push(std::move(move));
            break;
        }
        case x11::XFocusIn:
        case x11::XFocusOut:
            onFocusChange(event.xfocus);
            break;
        case ConfigureNotify:
            takeLatestConfigure(event);
            if (event.xconfigure.send_event && !askServerForSize(event.xconfigure)) break;
            onConfigure(event.xconfigure);
            break;
        case x11::XExpose:
            onExpose(event.xexpose);
            break;
        case ClientMessage:
            onClientMessage(event.xclient);
            break;
        case PropertyNotify:
            if (event.xproperty.atom == m_atoms.netWmState) followState();
            break;
        default:
            break;
    }
}

// Of a run of motions that are already waiting, only the last one matters;
// skipping the others keeps a slow paint from lagging behind the pointer.
// Only directly following events are taken, so order is kept.
void X11Display::takeLatestOfRun(XEvent& event) {
    ::Display* display = xDisplay();
    while (XEventsQueued(display, QueuedAlready) > 0) {
        XEvent next;
        XPeekEvent(display, &next);
        if (next.type != event.type || next.xany.window != event.xany.window) return;
        XNextEvent(display, &event);
    }
}

// Only the newest size matters, however many other events lie between the
// size changes already waiting: every one answered in turn would be out of
// date by the time the program got to it. A real one wins over those that
// other clients sent.
void X11Display::takeLatestConfigure(XEvent& event) {
    XEvent next;
    while (XCheckTypedWindowEvent(xDisplay(), event.xany.window, ConfigureNotify, &next))
        if (!next.xconfigure.send_event || event.xconfigure.send_event) event = next;
}

void X11Display::onKey(const x11::TypedKey& typed) {
    if (typed.key.type == KeyPress)
        onKeyPress(typed.key, typed.text);
    else
        onKeyRelease(typed.key);
}

void X11Display::onKeyPress(const XKeyEvent& key, std::string text) {
    const unsigned modifiers = x11::modifiersFromState(key.state);
    // Keycode 0 carries text that the input method composed.
    if (key.keycode != 0) {
        const bool repeat = m_keysDown.test(key.keycode);
        m_keysDown.set(key.keycode);
        Event down;
        down.type = Event::Type::KeyDown;
        down.vk = virtualKeyFor(key);
        down.repeat = repeat;
        down.modifiers = modifiers;
        describeKey(key, down);
        down.text = text;
        push(std::move(down));
    }
    if (x11::isTypedText(text, modifiers)) {
        Event typed;
        typed.type = Event::Type::Text;
        typed.text = std::move(text);
        typed.modifiers = modifiers;
        typed.keycode = key.keycode;
        push(std::move(typed));
    }
}

void X11Display::onKeyRelease(const XKeyEvent& key) {
    if (!m_detectableAutoRepeat && isAutoRepeatRelease(key)) return;
    m_keysDown.reset(key.keycode);
    Event up;
    up.type = Event::Type::KeyUp;
    up.vk = virtualKeyFor(key);
    up.modifiers = x11::modifiersFromState(key.state);
    describeKey(key, up);
    push(std::move(up));
}

void X11Display::describeKey(const XKeyEvent& key, Event& event) const {
    KeySym keysym = NoSymbol;
    unsigned consumed = 0;
    XkbLookupKeySym(xDisplay(), static_cast<KeyCode>(key.keycode), key.state, &consumed, &keysym);
    event.keysym = static_cast<unsigned>(keysym);
    event.keycode = key.keycode;
    event.keyState = key.state;
}

// Servers without detectable auto-repeat send a release and a press with
// the same time for each repeat; the release is dropped so that the press
// reads as a repeat.
bool X11Display::isAutoRepeatRelease(const XKeyEvent& key) {
    ::Display* display = xDisplay();
    if (XEventsQueued(display, QueuedAfterReading) == 0) return false;
    XEvent next;
    XPeekEvent(display, &next);
    return next.type == KeyPress && next.xkey.keycode == key.keycode && next.xkey.time == key.time;
}

unsigned X11Display::virtualKeyFor(const XKeyEvent& key) const {
    ::Display* display = xDisplay();
    const auto keycode = static_cast<KeyCode>(key.keycode);
    KeySym effective = NoSymbol;
    unsigned consumed = 0;
    XkbLookupKeySym(display, keycode, key.state, &consumed, &effective);
    const int group = static_cast<int>(XkbGroupForCoreState(key.state));
    if (const Keysym letter = shortcutLetter(keycode, group, key.state); letter != NoSymbol)
        return x11::virtualKeyFromKeysyms(letter, NoSymbol, effective);
    const auto classify = [&](int g) {
        return x11::virtualKeyFromKeysyms(XkbKeycodeToKeysym(display, keycode, g, 0),
                                          XkbKeycodeToKeysym(display, keycode, g, 1), effective);
    };
    // Keys that give nothing in a non-Latin layout (or have fewer groups)
    // are named after the first layout.
    const unsigned vk = classify(group);
    return vk != 0 || group == 0 ? vk : classify(0);
}

// The Latin letter a key stands for in shortcuts (see shortcut_keys.h), or
// NoSymbol when it stands for none.
Keysym X11Display::shortcutLetter(KeyCode keycode, int group, unsigned state) const {
    std::array<Keysym, XkbNumKbdGroups> unshifted{};
    size_t groups = 0;
    for (int g = 0; g < XkbNumKbdGroups; ++g) {
        unshifted[static_cast<size_t>(g)] =
            static_cast<Keysym>(XkbKeycodeToKeysym(xDisplay(), keycode, g, 0));
        if (unshifted[static_cast<size_t>(g)] != NoSymbol) groups = static_cast<size_t>(g) + 1;
    }
    const Keysym keysym = shortcutKeysym(std::span(unshifted.data(), groups), static_cast<size_t>(group),
                                         (state & (ControlMask | Mod1Mask)) != 0);
    return isLatinLetter(keysym) ? keysym : NoSymbol;
}

// Buttons 1 to 3 are the pointer's; 4 and 5 are the wheel.
MouseButton mouseButtonOf(unsigned button) {
    return button == Button1   ? MouseButton::Left
           : button == Button2 ? MouseButton::Middle
                               : MouseButton::Right;
}

void X11Display::onButtonPress(const XButtonEvent& button) {
    Event event;
    event.x = button.x;
    event.y = button.y;
    event.modifiers = x11::modifiersFromState(button.state);
    switch (button.button) {
        case Button1:
        case Button2:
        case Button3:
            event.type = Event::Type::ButtonDown;
            event.button = mouseButtonOf(button.button);
            break;
        case Button4:
        case Button5:
            event.type = Event::Type::Wheel;
            event.delta = button.button == Button4 ? 1 : -1;
            break;
        default:
            return;
    }
    push(std::move(event));
}

// The wheel "buttons" release at once after pressing; only their press counts.
void X11Display::onButtonRelease(const XButtonEvent& button) {
    if (button.button < Button1 || button.button > Button3) return;
    Event event;
    event.type = Event::Type::ButtonUp;
    event.button = mouseButtonOf(button.button);
    event.x = button.x;
    event.y = button.y;
    event.modifiers = x11::modifiersFromState(button.state);
    push(std::move(event));
}

// Grabs (a window manager's Alt+Tab, a menu of another program) move the
// keyboard away only for a moment and come back with the opposite note;
// they do not change who has the focus, and neither does the pointer.
void X11Display::onFocusChange(const XFocusChangeEvent& focus) {
    if (focus.mode == NotifyGrab || focus.mode == NotifyUngrab || focus.detail == NotifyPointer ||
        focus.detail == NotifyInferior)
        return;
    const bool focused = focus.type == x11::XFocusIn;
    if (focused == m_focused) return;
    m_focused = focused;
    m_inputMethod.setFocus(focused);
    // Keys released while we had no focus never tell us.
    if (!focused) m_keysDown.reset();
    Event event;
    event.type = focused ? Event::Type::FocusIn : Event::Type::FocusOut;
    push(std::move(event));
}

// Sizes come only from the server. A configure event that another client
// sent (send_event) tells the position at most, as the conventions say:
// window managers send one when they move a window or refuse a size, and
// anybody can send one with any size in it. So the server is asked.
bool X11Display::askServerForSize(XConfigureEvent& configure) {
    ::Window root = None;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(xDisplay(), m_window.get(), &root, &x, &y, &width, &height, &border, &depth))
        return false;
    configure.width = static_cast<int>(width);
    configure.height = static_cast<int>(height);
    return true;
}

// A Resize still waiting is out of date; the program hears only of the
// newest size, and nothing when that is the size it already knows.
void X11Display::onConfigure(const XConfigureEvent& configure) {
    const Size size{configure.width, configure.height};
    if (!configure.send_event) {
        // A configure that shows the state left is the window manager's own
        // restore.
        const bool wasRestoring = m_restoring.has_value();
        followState();
        if (m_restoring && !takeRestoredSize(size, !wasRestoring)) return;
        if (!m_sizeHeld) keepOwnSize(size);
    }
    std::erase_if(m_queue, [](const Event& e) { return e.type == Event::Type::Resize; });
    m_serverSize = size;
    if (size == m_programSize) return;
    Event event;
    event.type = Event::Type::Resize;
    event.width = configure.width;
    event.height = configure.height;
    push(std::move(event));
}

// The framebuffer still holds every pixel, so the server gets them again
// without troubling the program, unless the whole picture went out after the
// exposure: a window shown for the first time gets its picture once.
void X11Display::onExpose(const XExposeEvent& expose) {
    if (m_presenter && m_presenter->wholePictureSentAfter(expose.serial)) return;
    present({Rect{expose.x, expose.y, expose.x + expose.width, expose.y + expose.height}});
}

void X11Display::onClientMessage(const XClientMessageEvent& message) {
    if (x11::answerPing(xDisplay(), m_connection->root(), message, m_atoms.desktop)) return;
    if (message.message_type != m_atoms.protocols || message.format != 32 ||
        static_cast<Atom>(message.data.l[0]) != m_atoms.deleteWindow)
        return;
    Event event;
    event.type = Event::Type::Close;
    push(std::move(event));
}

// The window keeps its logical size: the server is asked for that size at
// the new scale before the program hears of the scale. The window manager
// answers by asking for the same size through resizeClient; a program that
// does not still hears of the new size as a Resize once the server made it.
void X11Display::followScale(double from) {
    followState();
    if (m_window && !m_connection->lost() && !m_sizeHeld) {
        const double to = m_desktopScale.scale();
        const Size wanted{rescaled(m_serverSize.width, from, to), rescaled(m_serverSize.height, from, to)};
        m_serverSize = wanted;
        XResizeWindow(xDisplay(), m_window.get(), static_cast<unsigned>(std::max(1, wanted.width)),
                      static_cast<unsigned>(std::max(1, wanted.height)));
        XFlush(xDisplay());
    }
    Event event;
    event.type = Event::Type::ScaleChanged;
    push(std::move(event));
}

// Whether the window manager holds the size, as it says now.
void X11Display::followState() {
    if (!m_window || m_connection->lost()) return;
    const bool held = windowManagerHoldsSize();
    if (held == m_sizeHeld) return;
    m_sizeHeld = held;
    if (held)
        m_restoring.reset();
    else
        restoreOwnSize();
}

bool X11Display::windowManagerHoldsSize() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    constexpr long kMostStates = 64;
    const int status = XGetWindowProperty(xDisplay(), m_window.get(), m_atoms.netWmState, 0, kMostStates,
                                          False, XA_ATOM, &type, &format, &count, &after, &data);
    bool held = false;
    if (status == Success && data != nullptr && type == XA_ATOM && format == 32) {
        const auto* states = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i)
            held = held || states[i] == m_atoms.maximizedVert || states[i] == m_atoms.maximizedHorz ||
                   states[i] == m_atoms.fullscreen;
    }
    if (data != nullptr) XFree(data);
    return held;
}

// Asks for the window's own size at this scale. The program hears of it
// once the server made it, and never of a stale size meanwhile.
void X11Display::restoreOwnSize() {
    const Size wanted{toScreenPixels(m_ownLogicalSize.width, scale()),
                      toScreenPixels(m_ownLogicalSize.height, scale())};
    std::erase_if(m_queue, [](const Event& e) { return e.type == Event::Type::Resize; });
    m_restoring = wanted;
    m_restoreRetried = false;
    XResizeWindow(xDisplay(), m_window.get(), static_cast<unsigned>(std::max(1, wanted.width)),
                  static_cast<unsigned>(std::max(1, wanted.height)));
    XFlush(xDisplay());
}

// While the own size is restored, a size other than it is the window
// manager's stale one, which may also come after the request: it is asked
// once more. A window manager that gives another size again means it, and is
// followed. True when the size is to be taken.
bool X11Display::takeRestoredSize(Size size, bool windowManagersOwn) {
    if (size == *m_restoring) {
        m_restoring.reset();
        return true;
    }
    if (windowManagersOwn) return false;
    if (m_restoreRetried) {
        m_restoring.reset();
        return true;
    }
    m_restoreRetried = true;
    XResizeWindow(xDisplay(), m_window.get(), static_cast<unsigned>(std::max(1, m_restoring->width)),
                  static_cast<unsigned>(std::max(1, m_restoring->height)));
    XFlush(xDisplay());
    return false;
}

void X11Display::keepOwnSize(Size screenPixels) {
    m_ownLogicalSize = {toLogicalPixels(screenPixels.width, scale()),
                        toLogicalPixels(screenPixels.height, scale())};
}

// The screens grew or shrank (RANDR): a window larger than they were gets
// the framebuffer they can show now, and what it did not cover is drawn.
void X11Display::onScreensResized(const XConfigureEvent& root) {
    const Size covered{m_framebuffer.width, m_framebuffer.height};
    m_screens = {root.width, root.height};
    fitFramebuffer();
    if (m_framebuffer.width <= covered.width && m_framebuffer.height <= covered.height) return;
    Event event;
    event.type = Event::Type::Expose;
    push(std::move(event));
}

void X11Display::push(Event event) {
    event.timeMs = now();
    m_queue.push_back(std::move(event));
}

}  // namespace

std::unique_ptr<Display> openX11Display(std::string& error, std::vector<Bitmap> icons) {
    auto connection = Connection::open(error);
    if (!connection) return nullptr;
    auto visual = x11::WindowVisual::choose(*connection, error);
    if (!visual) return nullptr;
    return std::make_unique<X11Display>(std::move(connection), std::move(visual), std::move(icons));
}

}  // namespace display
