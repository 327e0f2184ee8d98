#include "platform/display/x11_input_method.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/display/x11_text.h"

namespace display::x11 {

namespace {

// How long a key waits for the server before Xlib's own method types it.
constexpr auto kServerPatience = std::chrono::milliseconds(1000);

// The locale modifiers are one setting of the whole process, and Xlib reads
// them when it opens a method; both connections set them just before.
std::mutex localeModifiers;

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

XIC createInputContext(XIM method, Window window) {
    const XIMStyle style = chooseInputStyle(method);
    if (style == 0) return nullptr;
    return XCreateIC(method, XNInputStyle, style, XNClientWindow, window, XNFocusWindow, window, nullptr);
}

std::string lookUpUtf8(XIC context, XKeyEvent& key) {
    if (key.type != KeyPress) return {};
    std::string text(32, '\0');
    KeySym keysym = NoSymbol;
    Status status = 0;
    int length =
        Xutf8LookupString(context, &key, text.data(), static_cast<int>(text.size()), &keysym, &status);
    if (status == XBufferOverflow) {
        text.resize(static_cast<size_t>(length));
        length =
            Xutf8LookupString(context, &key, text.data(), static_cast<int>(text.size()), &keysym, &status);
    }
    if (status != XLookupChars && status != XLookupBoth) return {};
    text.resize(static_cast<size_t>(std::max(length, 0)));
    return text;
}

void wake(int eventFd) {
    const uint64_t one = 1;
    while (write(eventFd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

// Whether the user asks for an input-method server at all; without one
// there is nothing to wait for on a thread.
bool namesServer(const char* modifiers) {
    if (modifiers == nullptr) return false;
    const std::string_view text(modifiers);
    const size_t at = text.find("@im=");
    if (at == std::string_view::npos) return false;
    const std::string_view name = text.substr(at + 4, text.find('@', at + 4) - (at + 4));
    return !name.empty() && name != "none";
}

void drain(int eventFd) {
    uint64_t count = 0;
    while (read(eventFd, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

}  // namespace

// ---------------------------------------------------------------- the server's thread

// What the program and the server's thread share. The thread may outlive
// the session when the server hangs it, so it holds this too.
struct SessionState {
    struct Request {
        enum class Kind { Key, Focus, Window } kind;
        XKeyEvent key;
        bool focused;
        Window window;
        uint64_t id;
    };

    SessionState() : toWorker(eventfd(0, EFD_CLOEXEC)), toProgram(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~SessionState() {
        close(toWorker);
        close(toProgram);
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Request> requests;
    uint64_t lastId = 0;
    uint64_t doneId = 0;
    // Keys the program gave up waiting for from this one on, until the
    // server has caught up with them.
    uint64_t abandonedId = 0;
    // Per key: what it gave, or nothing when the server could not take it.
    std::map<uint64_t, std::optional<std::vector<TypedKey>>> answers;
    std::vector<TypedKey> unasked;
    bool serving = false;
    bool stop = false;
    bool finished = false;
    // Since when the thread is inside Xlib, where a server may keep it
    // waiting; 0 while it waits for work.
    int64_t busySince = monotonicMs();
    int toWorker;
    int toProgram;
};

// Runs on the server's thread with a connection of its own, which nothing
// else touches.
class SessionWorker {
public:
    SessionWorker(std::shared_ptr<SessionState> state, std::string displayName)
        : m_state(std::move(state)), m_displayName(std::move(displayName)) {}
    void run();

private:
    static void onServerAppeared(::Display*, XPointer self, XPointer);
    static void onServerGone(XIM, XPointer self, XPointer);
    static void onConnectionLost(::Display*, void* self);
    void watchForServer(bool watching);
    void takeUpChanges();
    void connect();
    void createContext();
    void setServing(bool serving);
    void readEvents();
    void handle(const SessionState::Request& request);
    void waitForWork();
    void setBusy(bool busy);

    std::shared_ptr<SessionState> m_state;
    std::string m_displayName;
    ::Display* m_display = nullptr;
    bool m_lost = false;
    bool m_watching = false;
    bool m_appeared = false;
    bool m_gone = false;
    Window m_window = None;
    bool m_focused = false;
    XIM m_method = nullptr;
    XIC m_context = nullptr;
    // While a key is handled, the keys that Xlib hands back for it.
    std::vector<TypedKey>* m_collecting = nullptr;
};

void SessionWorker::run() {
    m_display = XOpenDisplay(m_displayName.c_str());
    if (m_display != nullptr) {
        XSetIOErrorExitHandler(m_display, onConnectionLost, this);
        watchForServer(true);
        for (;;) {
            takeUpChanges();
            readEvents();
            std::deque<SessionState::Request> requests;
            {
                std::lock_guard lock(m_state->mutex);
                if (m_state->stop || m_lost) break;
                requests.swap(m_state->requests);
            }
            for (const auto& request : requests) handle(request);
            if (requests.empty()) waitForWork();
        }
        if (!m_lost) {
            if (m_context != nullptr) XDestroyIC(m_context);
            if (m_method != nullptr) XCloseIM(m_method);
            watchForServer(false);
        }
        XCloseDisplay(m_display);
    }
    setServing(false);
    std::lock_guard lock(m_state->mutex);
    m_state->busySince = 0;
    m_state->finished = true;
    m_state->changed.notify_all();
}

// Xlib calls back once for each registration when the server named by
// XMODIFIERS is there: at once if it already is, or when it starts.
void SessionWorker::watchForServer(bool watching) {
    std::lock_guard lock(localeModifiers);
    XSetLocaleModifiers("");
    if (m_watching)
        XUnregisterIMInstantiateCallback(m_display, nullptr, nullptr, nullptr, onServerAppeared,
                                         reinterpret_cast<XPointer>(this));
    m_watching =
        watching && XRegisterIMInstantiateCallback(m_display, nullptr, nullptr, nullptr, onServerAppeared,
                                                   reinterpret_cast<XPointer>(this));
}

void SessionWorker::onServerAppeared(::Display*, XPointer self, XPointer) {
    reinterpret_cast<SessionWorker*>(self)->m_appeared = true;
}

// The server has gone and Xlib has already freed the method and its
// contexts; they must not be touched, not even to be closed.
void SessionWorker::onServerGone(XIM, XPointer self, XPointer) {
    auto* worker = reinterpret_cast<SessionWorker*>(self);
    worker->m_context = nullptr;
    worker->m_method = nullptr;
    worker->m_gone = true;
}

void SessionWorker::onConnectionLost(::Display*, void* self) {
    static_cast<SessionWorker*>(self)->m_lost = true;
}

void SessionWorker::takeUpChanges() {
    if (m_gone) {
        m_gone = false;
        setServing(false);
        // The registration has called back once already; a fresh one hears
        // of the server's return.
        watchForServer(true);
    }
    if (m_appeared) {
        m_appeared = false;
        if (m_method == nullptr) connect();
    }
}

void SessionWorker::connect() {
    {
        std::lock_guard lock(localeModifiers);
        XSetLocaleModifiers("");
        m_method = XOpenIM(m_display, nullptr, nullptr, nullptr);
    }
    if (m_method == nullptr) return;
    XIMCallback gone{reinterpret_cast<XPointer>(this), onServerGone};
    XSetIMValues(m_method, XNDestroyCallback, &gone, nullptr);
    createContext();
}

void SessionWorker::createContext() {
    if (m_context != nullptr) XDestroyIC(m_context);
    m_context = nullptr;
    if (m_method != nullptr && m_window != None) m_context = createInputContext(m_method, m_window);
    if (m_context != nullptr && m_focused) XSetICFocus(m_context);
    setServing(m_context != nullptr);
}

void SessionWorker::setServing(bool serving) {
    std::lock_guard lock(m_state->mutex);
    m_state->serving = serving;
    m_state->changed.notify_all();
}

// Xlib hands keys back on this connection: the ones the server let through
// and the text it composed, as keys of keycode 0.
void SessionWorker::readEvents() {
    while (!m_lost && XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (XFilterEvent(&event, None)) continue;
        if ((event.type != KeyPress && event.type != KeyRelease) || m_context == nullptr) continue;
        TypedKey typed{event.xkey, lookUpUtf8(m_context, event.xkey)};
        if (m_collecting != nullptr) {
            m_collecting->push_back(std::move(typed));
            continue;
        }
        std::lock_guard lock(m_state->mutex);
        m_state->unasked.push_back(std::move(typed));
        wake(m_state->toProgram);
    }
}

void SessionWorker::handle(const SessionState::Request& request) {
    using Kind = SessionState::Request::Kind;
    if (request.kind == Kind::Window) {
        m_window = request.window;
        createContext();
    } else if (request.kind == Kind::Focus) {
        m_focused = request.focused;
        if (m_context != nullptr) request.focused ? XSetICFocus(m_context) : XUnsetICFocus(m_context);
    }
    std::optional<std::vector<TypedKey>> answer;
    if (request.kind == Kind::Key && m_context != nullptr) {
        std::vector<TypedKey> typed;
        m_collecting = &typed;
        XEvent event{};
        event.xkey = request.key;
        event.xkey.display = m_display;
        const bool kept = XFilterEvent(&event, None);
        if (!kept && m_context != nullptr) typed.push_back({event.xkey, lookUpUtf8(m_context, event.xkey)});
        readEvents();
        m_collecting = nullptr;
        // A server that went meanwhile left the key to the program.
        if (m_context != nullptr) answer = std::move(typed);
    }
    std::lock_guard lock(m_state->mutex);
    if (request.kind == Kind::Key) m_state->answers[request.id] = std::move(answer);
    m_state->doneId = request.id;
    m_state->changed.notify_all();
}

void SessionWorker::waitForWork() {
    std::array<pollfd, 2> watched{{{ConnectionNumber(m_display), POLLIN, 0}, {m_state->toWorker, POLLIN, 0}}};
    setBusy(false);
    while (poll(watched.data(), watched.size(), -1) < 0 && errno == EINTR) {
    }
    setBusy(true);
    if (watched[1].revents & POLLIN) drain(m_state->toWorker);
}

void SessionWorker::setBusy(bool busy) {
    std::lock_guard lock(m_state->mutex);
    m_state->busySince = busy ? monotonicMs() : 0;
}

// The program's side of the server's thread.
class ServerSession {
public:
    explicit ServerSession(const std::string& displayName) : m_state(std::make_shared<SessionState>()) {
        m_thread = std::thread([state = m_state, displayName] { SessionWorker(state, displayName).run(); });
    }
    ServerSession(const ServerSession&) = delete;
    ServerSession& operator=(const ServerSession&) = delete;

    // A thread that a server keeps waiting is left to end by itself: when
    // the server answers after all, or with the process, since Xlib waits
    // for a server that has gone without end.
    ~ServerSession() {
        std::unique_lock lock(m_state->mutex);
        m_state->stop = true;
        wake(m_state->toWorker);
        const bool ended = m_state->busySince == 0 && m_state->changed.wait_for(lock, kServerPatience, [&] {
            return m_state->finished;
        });
        lock.unlock();
        if (ended)
            m_thread.join();
        else
            m_thread.detach();
    }

    void setWindow(Window window) { post({SessionState::Request::Kind::Window, {}, false, window, 0}); }
    void setFocus(bool focused) { post({SessionState::Request::Kind::Focus, {}, focused, None, 0}); }

    // What the server made of the key, or nothing when there is no server,
    // or it did not answer in time, or it is still behind with keys that
    // did not wait for it.
    std::optional<std::vector<TypedKey>> pass(const XKeyEvent& key) {
        std::unique_lock lock(m_state->mutex);
        if (!m_state->serving || m_state->doneId < m_state->abandonedId) return std::nullopt;
        const uint64_t id = postLocked({SessionState::Request::Kind::Key, key, false, None, 0});
        if (!m_state->changed.wait_for(lock, kServerPatience, [&] { return m_state->doneId >= id; })) {
            m_state->abandonedId = id;
            return std::nullopt;
        }
        auto answer = std::move(m_state->answers[id]);
        m_state->answers.clear();
        return answer;
    }

    std::vector<TypedKey> takeUnasked() {
        drain(m_state->toProgram);
        std::lock_guard lock(m_state->mutex);
        return std::exchange(m_state->unasked, {});
    }

    int wakeDescriptor() const { return m_state->toProgram; }

private:
    void post(SessionState::Request request) {
        std::lock_guard lock(m_state->mutex);
        postLocked(request);
    }
    uint64_t postLocked(SessionState::Request request) {
        request.id = ++m_state->lastId;
        m_state->requests.push_back(request);
        wake(m_state->toWorker);
        return request.id;
    }

    std::shared_ptr<SessionState> m_state;
    std::thread m_thread;
};

// ---------------------------------------------------------------- the program's side

InputMethod::InputMethod(::Display* display) : m_display(display) {}

InputMethod::~InputMethod() = default;

void InputMethod::open() {
    if (m_opened) return;
    m_opened = true;
    openLocal();
    createContext();
    if (!namesServer(std::getenv("XMODIFIERS"))) return;
    // A server announces itself in this property of the root window.
    m_serversAtom = XInternAtom(m_display, "XIM_SERVERS", False);
    // The root's events are selected once for the whole connection: the
    // desktop's scale is watched there too, and must keep its events.
    XWindowAttributes root{};
    XGetWindowAttributes(m_display, DefaultRootWindow(m_display), &root);
    XSelectInput(m_display, DefaultRootWindow(m_display), root.your_event_mask | PropertyChangeMask);
    startSession();
}

void InputMethod::startSession() {
    m_session.reset();
    m_session = std::make_unique<ServerSession>(DisplayString(m_display));
    if (m_window != None) m_session->setWindow(m_window);
    // Xlib filters keys for a new context until its focus is taken away;
    // only a change of focus is passed on, as for Xlib's own method.
    if (m_focused) m_session->setFocus(true);
}

void InputMethod::openLocal() {
    std::lock_guard lock(localeModifiers);
    XSetLocaleModifiers("@im=none");
    m_method.reset(XOpenIM(m_display, nullptr, nullptr, nullptr));
    XSetLocaleModifiers("");
}

void InputMethod::attach(Window window, long windowEvents) {
    m_window = window;
    m_windowEvents = windowEvents;
    createContext();
    if (m_session) m_session->setWindow(window);
}

void InputMethod::detach() {
    m_context.reset();
    m_window = None;
    if (m_session) m_session->setWindow(None);
}

void InputMethod::createContext() {
    m_context.reset();
    if (!m_method || m_window == None) return;
    m_context.reset(createInputContext(m_method.get(), m_window));
    if (!m_context) return;
    // The input method may need events of its own on our window.
    unsigned long methodEvents = 0;
    XGetICValues(m_context.get(), XNFilterEvents, &methodEvents, nullptr);
    XSelectInput(m_display, m_window, m_windowEvents | static_cast<long>(methodEvents));
    if (m_focused) XSetICFocus(m_context.get());
}

void InputMethod::setFocus(bool focused) {
    m_focused = focused;
    if (m_session) m_session->setFocus(focused);
    if (!m_context) return;
    if (focused)
        XSetICFocus(m_context.get());
    else
        XUnsetICFocus(m_context.get());
}

bool InputMethod::filter(XEvent& event) {
    // A server has started; see the header for why it is met anew.
    if (event.type == PropertyNotify && event.xproperty.atom == m_serversAtom && m_serversAtom != None)
        startSession();
    return XFilterEvent(&event, None);
}

std::vector<TypedKey> InputMethod::handleKey(const XKeyEvent& key) {
    if (m_session) {
        if (auto served = m_session->pass(key)) {
            for (TypedKey& typed : *served) typed.key.display = m_display;
            return std::move(*served);
        }
    }
    XEvent event{};
    event.xkey = key;
    if (XFilterEvent(&event, None)) return {};
    return {TypedKey{event.xkey, typedLocally(event.xkey)}};
}

std::vector<TypedKey> InputMethod::takeUnasked() {
    if (!m_session) return {};
    std::vector<TypedKey> keys = m_session->takeUnasked();
    for (TypedKey& typed : keys) typed.key.display = m_display;
    return keys;
}

int InputMethod::wakeDescriptor() const {
    return m_session ? m_session->wakeDescriptor() : -1;
}

std::string InputMethod::typedLocally(XKeyEvent& key) {
    if (m_context) return lookUpUtf8(m_context.get(), key);
    if (key.type != KeyPress) return {};
    std::array<char, 32> latin1{};
    const int length = XLookupString(&key, latin1.data(), static_cast<int>(latin1.size()), nullptr, nullptr);
    return utf8FromLatin1(std::string_view(latin1.data(), static_cast<size_t>(std::max(length, 0))));
}

}  // namespace display::x11
