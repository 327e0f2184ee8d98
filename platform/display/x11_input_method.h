// Turns key presses into text: through the user's input-method server when
// one serves us, or else through Xlib's own input method, which still knows
// dead keys and compose sequences. Servers come and go (they restart, or the
// user switches them); the program keeps typing through Xlib's method
// meanwhile and takes the server up again when it is back.
//
// Xlib waits for the server's answer to each key without a time limit, so a
// server that stops answering would freeze the window. The server is
// therefore met on a connection and a thread of its own (see ServerSession
// in the .cpp); a key it has not dealt with in a second is typed through
// Xlib's own method instead, as are all keys until the server catches up.
// Whenever a server starts, it is met anew on a new thread: it may follow
// one that went without Xlib noticing, or while the old thread waited for
// its answer, which then never comes; such a thread is left behind.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display/x11_connection.h"

namespace display::x11 {

// A key as the program reads it: the X event and the text it typed.
struct TypedKey {
    XKeyEvent key;
    std::string text;
};

class ServerSession;

class InputMethod {
public:
    explicit InputMethod(::Display* display);
    InputMethod(const InputMethod&) = delete;
    InputMethod& operator=(const InputMethod&) = delete;
    ~InputMethod();

    // Opens the methods. Xlib's reads the locale's whole compose table, so
    // this waits for the first key.
    void open();
    // The window whose keys the methods read, and the events the window
    // selects of its own; Xlib's method may add some.
    void attach(Window window, long windowEvents);
    // Before the window goes.
    void detach();
    void setFocus(bool focused);

    // Shows Xlib's method an event that is not a key; true when it kept it.
    bool filter(XEvent& event);
    // What a key event of our window gives: nothing while a letter is being
    // composed, mostly the key itself with its text, and composed text as a
    // key of keycode 0.
    std::vector<TypedKey> handleKey(const XKeyEvent& key);
    // Keys the server sent of its own accord since the last call, such as
    // text it composed later.
    std::vector<TypedKey> takeUnasked();
    // Readable while takeUnasked has something; -1 without a server.
    int wakeDescriptor() const;

private:
    void openLocal();
    void startSession();
    void createContext();
    std::string typedLocally(XKeyEvent& key);

    ::Display* m_display;
    bool m_opened = false;
    Window m_window = None;
    long m_windowEvents = 0;
    bool m_focused = false;
    InputMethodHandle m_method;
    InputContextHandle m_context;
    std::unique_ptr<ServerSession> m_session;
    Atom m_serversAtom = None;
};

}  // namespace display::x11
