// Turns key presses into text: through the user's input-method server when
// one runs, or else through Xlib's own input method, which still knows dead
// keys and compose sequences. Servers come and go (they restart, or the user
// switches them); the program keeps typing through Xlib's method meanwhile
// and takes the server up again when it is back.
#pragma once

#include <memory>
#include <string>

#include "platform/display/x11_connection.h"

namespace display::x11 {

class InputMethod {
public:
    explicit InputMethod(::Display* display) : m_display(display) {}
    InputMethod(const InputMethod&) = delete;
    InputMethod& operator=(const InputMethod&) = delete;
    ~InputMethod();

    // Opens the method. It reads the locale's whole compose table, so it
    // waits for the first key.
    void open();
    // The window whose keys the method reads, and the events the window
    // selects of its own; the method may add some.
    void attach(Window window, long windowEvents);
    // Before the window goes.
    void detach();
    void setFocus(bool focused);

    // Shows the method the event first; true when it kept it, for example
    // the dead key of a composed letter.
    bool filter(XEvent& event);
    // The text of a key press that the method let through: composed text
    // comes as a press of keycode 0.
    std::string typedText(XKeyEvent& key);

private:
    static void onServerGone(XIM method, XPointer self, XPointer);
    static void onServerAppeared(::Display*, XPointer self, XPointer);
    void watchForServer();
    void takeUpChanges();
    bool openServer();
    void openLocal();
    void adopt(XIM method, bool fromServer);
    void createContext();

    ::Display* m_display;
    bool m_opened = false;
    // Xlib's callbacks only take note; the handles change afterwards,
    // outside of Xlib.
    bool m_serverGone = false;
    bool m_serverAppeared = false;
    bool m_watching = false;
    bool m_fromServer = false;
    Window m_window = None;
    long m_windowEvents = 0;
    bool m_focused = false;
    InputMethodHandle m_method;
    InputContextHandle m_context;
};

}  // namespace display::x11
