// What tests need to meet a real X server: a private Xvfb, child processes
// such as the program itself, xdotool and xclip, and an X client of our own
// that looks at windows the way a window manager or a second program would.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/x11_xlib.h"

namespace testing_support {

// Milliseconds on a monotonic clock.
int64_t nowMs();

bool programExists(const std::string& name);

// The CPU time a process has used in user and system mode together, in
// clock ticks; -1 when it cannot be read.
long cpuTicksOf(pid_t pid);

struct ChildOptions {
    // Gives the child a pipe on its standard input (see write()).
    bool feedInput = false;
    // Variables set (a value) or removed (no value) in the child only.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
};

// A child process whose standard output and error are collected through
// pipes. It is killed when the object goes, so no test leaves one behind.
class Child {
public:
    explicit Child(const std::vector<std::string>& argv, const ChildOptions& options = {});
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child();

    void write(const std::string& data);
    void closeInput();
    // Collects what the child printed so far; a full pipe would stall it.
    void drainOutput();

    bool running();
    // Waits at most this long for the child to end; true when it has.
    bool waitForExit(int64_t timeoutMs);
    // Asks the child to end, and kills it when it does not in time.
    void stop();

    pid_t pid() const { return m_pid; }
    // The exit code of a child that ended by itself; nothing while it runs
    // or when a signal ended it.
    std::optional<int> exitCode() const;
    bool exitedCleanly() const { return exitCode() == 0; }
    const std::string& printed() const { return m_printed; }
    const std::string& errors() const { return m_errors; }

private:
    void reap(int options);

    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    int m_errorOutput = -1;
    bool m_exited = false;
    int m_status = 0;
    std::string m_printed;
    std::string m_errors;
};

// A private Xvfb on a display number it picks itself, so that parallel runs
// never collide.
class VirtualServer {
public:
    // Nothing, with the reason in `why`, when no server could be started.
    static std::unique_ptr<VirtualServer> start(std::vector<std::string> extraArguments, std::string& why);
    VirtualServer() = default;
    VirtualServer(const VirtualServer&) = delete;
    VirtualServer& operator=(const VirtualServer&) = delete;
    ~VirtualServer() { stop(); }

    void stop();
    const std::string& name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

// Another client of the same server, looking at windows as a window manager
// or a second program would. It watches the creation and mapping of
// top-level windows from the moment it connects.
class Observer {
public:
    explicit Observer(const std::string& name);

    ::Display* get() const { return m_display.get(); }
    Window root() const { return DefaultRootWindow(m_display.get()); }
    Atom atom(const char* name) const { return XInternAtom(get(), name, False); }

    // The first event that matches, read within the time.
    std::optional<XEvent> waitFor(const std::function<bool(const XEvent&)>& matches,
                                  int64_t timeoutMs = 3000);

    // Asks the window to close as a window manager does when a person closes
    // it: a WM_DELETE_WINDOW message of the WM_PROTOCOLS kind.
    void askToClose(Window window);

    // The window named so (_NET_WM_NAME) anywhere below the root, also inside
    // a window manager's frame; None when there is none.
    Window findByName(const std::string& utf8Name);

    std::string property(Window window, const char* name, Atom* type = nullptr);
    std::vector<Atom> atomList(Window window, const char* name);

    uint32_t pixel(Window window, int x, int y);
    // Counts the pixels of an area that differ from the colour.
    int countOther(Window window, const display::Rect& area, uint32_t colour);

private:
    struct Closer {
        void operator()(::Display* display) const { XCloseDisplay(display); }
    };
    std::unique_ptr<::Display, Closer> m_display;
};

// A window manager (such as openbox) on the server, ready once it takes in
// new windows; it is stopped when the object goes.
class WindowManager {
public:
    // Nothing, with the reason in `why`, when it is not installed or did not
    // come up in time.
    static std::unique_ptr<WindowManager> start(const std::string& program, const std::string& serverName,
                                                std::string& why);
    explicit WindowManager(std::unique_ptr<Child> process) : m_process(std::move(process)) {}

private:
    std::unique_ptr<Child> m_process;
};

// Gives spare keycodes these lower/upper keysym pairs, as a keyboard layout
// that has them would. Left to itself, xdotool binds a missing keysym only
// for the moment of the key press, which a busy program may read too late.
void addKeysToKeyboard(::Display* display, const std::vector<std::pair<KeySym, KeySym>>& pairs);

}  // namespace testing_support
