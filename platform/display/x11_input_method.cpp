#include "platform/display/x11_input_method.h"

#include <algorithm>
#include <array>

#include "platform/display/x11_text.h"

namespace display::x11 {

namespace {

// We draw no pre-edit text ourselves, so only styles where the input method
// shows it (or nothing is shown) will do.
XIMStyle chooseInputStyle(XIM method) {
    XIMStyles* offered = nullptr;
    if (XGetIMValues(method, XNQueryInputStyle, &offered, nullptr) != nullptr || offered == nullptr) return 0;
    XIMStyle chosen = 0;
    for (const XIMStyle wanted : {XIMPreeditNothing | XIMStatusNothing, XIMPreeditNone | XIMStatusNone}) {
        for (unsigned short i = 0; i < offered->count_styles && chosen == 0; ++i)
            if (offered->supported_styles[i] == wanted) chosen = wanted;
    }
    XFree(offered);
    return chosen;
}

}  // namespace

InputMethod::~InputMethod() {
    if (m_watching) {
        XSetLocaleModifiers("");
        XUnregisterIMInstantiateCallback(m_display, nullptr, nullptr, nullptr, onServerAppeared,
                                         reinterpret_cast<XPointer>(this));
    }
}

void InputMethod::open() {
    if (m_opened) return;
    m_opened = true;
    if (!openServer()) openLocal();
    watchForServer();
    takeUpChanges();
}

// Xlib calls back once for each registration when the server named by
// XMODIFIERS starts; a server that is already there calls back at once,
// which takeUpChanges then ignores.
void InputMethod::watchForServer() {
    XSetLocaleModifiers("");
    if (m_watching)
        XUnregisterIMInstantiateCallback(m_display, nullptr, nullptr, nullptr, onServerAppeared,
                                         reinterpret_cast<XPointer>(this));
    // False when XMODIFIERS names no server to wait for.
    m_watching = XRegisterIMInstantiateCallback(m_display, nullptr, nullptr, nullptr, onServerAppeared,
                                                reinterpret_cast<XPointer>(this));
}

// The method of XMODIFIERS; with no server named, that is Xlib's own.
bool InputMethod::openServer() {
    XSetLocaleModifiers("");
    XIM method = XOpenIM(m_display, nullptr, nullptr, nullptr);
    if (method == nullptr) return false;
    XIMCallback gone{reinterpret_cast<XPointer>(this), onServerGone};
    XSetIMValues(method, XNDestroyCallback, &gone, nullptr);
    adopt(method, true);
    return true;
}

// Xlib's own method, which needs no server. The modifiers go back to the
// user's at once: Xlib looks for the server by them when it calls back.
void InputMethod::openLocal() {
    XSetLocaleModifiers("@im=none");
    XIM method = XOpenIM(m_display, nullptr, nullptr, nullptr);
    XSetLocaleModifiers("");
    adopt(method, false);
}

void InputMethod::adopt(XIM method, bool fromServer) {
    m_context.reset();
    m_method.reset(method);
    m_fromServer = fromServer && method != nullptr;
    createContext();
}

// The server has gone and Xlib has already freed the method and its
// contexts; they must not be touched, not even to be closed.
void InputMethod::onServerGone(XIM, XPointer self, XPointer) {
    auto* method = reinterpret_cast<InputMethod*>(self);
    static_cast<void>(method->m_context.release());
    static_cast<void>(method->m_method.release());
    method->m_fromServer = false;
    method->m_serverGone = true;
}

void InputMethod::onServerAppeared(::Display*, XPointer self, XPointer) {
    reinterpret_cast<InputMethod*>(self)->m_serverAppeared = true;
}

void InputMethod::takeUpChanges() {
    if (m_serverGone) {
        m_serverGone = false;
        openLocal();
        // The registration has called back once already; a fresh one hears
        // of the server's return.
        watchForServer();
    }
    if (m_serverAppeared) {
        m_serverAppeared = false;
        // Should the server refuse us after all, Xlib's method stays.
        if (!m_fromServer) openServer();
    }
}

void InputMethod::attach(Window window, long windowEvents) {
    m_window = window;
    m_windowEvents = windowEvents;
    createContext();
}

void InputMethod::detach() {
    m_context.reset();
    m_window = None;
}

void InputMethod::createContext() {
    m_context.reset();
    if (!m_method || m_window == None) return;
    const XIMStyle style = chooseInputStyle(m_method.get());
    if (style == 0) return;
    m_context.reset(XCreateIC(m_method.get(), XNInputStyle, style, XNClientWindow, m_window, XNFocusWindow,
                              m_window, nullptr));
    if (!m_context) return;
    // The input method may need events of its own on our window.
    unsigned long methodEvents = 0;
    XGetICValues(m_context.get(), XNFilterEvents, &methodEvents, nullptr);
    XSelectInput(m_display, m_window, m_windowEvents | static_cast<long>(methodEvents));
    if (m_focused) XSetICFocus(m_context.get());
}

void InputMethod::setFocus(bool focused) {
    m_focused = focused;
    if (!m_context) return;
    if (focused)
        XSetICFocus(m_context.get());
    else
        XUnsetICFocus(m_context.get());
}

bool InputMethod::filter(XEvent& event) {
    const bool kept = XFilterEvent(&event, None);
    takeUpChanges();
    return kept;
}

std::string InputMethod::typedText(XKeyEvent& key) {
    if (!m_context) {
        std::array<char, 32> latin1{};
        const int length =
            XLookupString(&key, latin1.data(), static_cast<int>(latin1.size()), nullptr, nullptr);
        return utf8FromLatin1(std::string_view(latin1.data(), static_cast<size_t>(std::max(length, 0))));
    }
    std::string text(32, '\0');
    KeySym keysym = NoSymbol;
    Status status = 0;
    int length = Xutf8LookupString(m_context.get(), &key, text.data(), static_cast<int>(text.size()), &keysym,
                                   &status);
    if (status == XBufferOverflow) {
        text.resize(static_cast<size_t>(length));
        length = Xutf8LookupString(m_context.get(), &key, text.data(), static_cast<int>(text.size()), &keysym,
                                   &status);
    }
    if (status != XLookupChars && status != XLookupBoth) return {};
    text.resize(static_cast<size_t>(std::max(length, 0)));
    return text;
}

}  // namespace display::x11
