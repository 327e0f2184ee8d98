/*
 * Process and X helpers for tests. Child runs a program with its output on non-blocking pipes and
 * records how it exited. VirtualServer starts Xvfb and learns its display number through a pipe.
 * Observer is a separate X connection that watches the root, finds windows by _NET_WM_NAME, reads
 * properties and pixels, and asks windows to close. WindowManager::start launches a window manager
 * and waits until it manages a probe window, and addKeysToKeyboard binds keysym pairs to unused
 * keycodes. Waits poll the steady clock with short sleeps.
 */
#include "tests/support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace testing_support {
namespace {

void sleepMs(int64_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Runs only in the forked child. If exec fails, _exit(127) leaves without running exit handlers or
// flushing stdio buffers copied from the parent.
[[noreturn]] void execOrDie(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// Resetting to -1 makes a second call harmless, so the destructor can close descriptors that were
// already closed.
void closeIfOpen(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Reads until read returns 0 (the writer closed its end) or -1, which on these non-blocking pipes
// includes "nothing more for now".
void readAvailable(int fd, std::string& into) {
    if (fd < 0) return;
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) into.append(buffer, static_cast<size_t>(n));
}

}  // namespace

// The steady clock is used, so deadlines are unaffected by changes to the wall clock.
int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool programExists(const std::string& name) {
    // command -v exits 0 only when the shell can find the name as a command.
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

long cpuTicksOf(pid_t pid) {
    // For a process that does not exist, the line is empty, rfind fails and the result is -1.
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(file, line);
    // The command name in parentheses may hold spaces; the fields after it
    // are plain, user and system time being the 12th and 13th.
    const size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) return -1;
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string skipped;
    // The values read are in clock ticks; skipping eleven tokens after the name reaches the user
    // time field.
    for (int i = 0; i < 11; ++i) fields >> skipped;
    long user = 0, system = 0;
    if (!(fields >> user >> system)) return -1;
    return user + system;
}

// ---------------------------------------------------------------- Child

Child::Child(const std::vector<std::string>& argv, const ChildOptions& options) {
    // Every pipe is closed on exec, so that a later child cannot hold the
    // write end of another child's input open and keep it waiting for the
    // end of its input forever.
    int input[2] = {-1, -1}, output[2] = {-1, -1}, errors[2] = {-1, -1};
    // Without feedInput no input pipe is made: the child inherits stdin and m_input stays -1, so
    // write sends nothing.
    if (options.feedInput && pipe2(input, O_CLOEXEC) != 0) return;
    // A pipe failure returns before fork, so no process is started.
    if (pipe2(output, O_CLOEXEC) != 0 || pipe2(errors, O_CLOEXEC) != 0) return;
    m_pid = fork();
    // In the child, dup2 puts the pipe ends on descriptors 0–2. The copies lose close-on-exec and
    // survive exec, while the originals close.
    if (m_pid == 0) {
        if (options.feedInput) dup2(input[0], STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        dup2(errors[1], STDERR_FILENO);
        // Entries are applied in order; a value sets the variable and nullopt unsets it.
        for (const auto& [name, value] : options.environment) {
            // A child sent to an X server must not find the Wayland desktop
            // the tests were started from first.
            if (name == "DISPLAY" && value) unsetenv("WAYLAND_DISPLAY");
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        execOrDie(argv);
    }
    // The parent closes the child's ends, so a read sees end of file once the child and its
    // descendants have closed theirs.
    closeIfOpen(input[0]);
    closeIfOpen(output[1]);
    closeIfOpen(errors[1]);
    m_input = input[1];
    m_output = output[0];
    m_errorOutput = errors[0];
    // Non-blocking, so drainOutput returns at once when nothing has been printed.
    fcntl(m_output, F_SETFL, O_NONBLOCK);
    fcntl(m_errorOutput, F_SETFL, O_NONBLOCK);
}

Child::~Child() {
    // running reaps without blocking; after SIGKILL, a blocking reap collects the process so none
    // is left behind.
    if (running()) {
        kill(m_pid, SIGKILL);
        reap(0);
    }
    closeInput();
    closeIfOpen(m_output);
    closeIfOpen(m_errorOutput);
}

void Child::write(const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        // A pipe may take only part of the data, so writing continues from where the last write
        // stopped, and ends at the first call that makes no progress.
        const ssize_t n = ::write(m_input, data.data() + done, data.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void Child::closeInput() {
    closeIfOpen(m_input);
}

void Child::drainOutput() {
    readAvailable(m_output, m_printed);
    readAvailable(m_errorOutput, m_errors);
}

void Child::reap(int options) {
    // Once reaped, the pid is no longer this process's child, so waitpid is not called for it
    // again.
    if (m_pid <= 0 || m_exited) return;
    int status = 0;
    if (waitpid(m_pid, &status, options) == m_pid) {
        m_exited = true;
        m_status = status;
    }
}

bool Child::running() {
    reap(WNOHANG);
    return m_pid > 0 && !m_exited;
}

bool Child::waitForExit(int64_t timeoutMs) {
    const int64_t deadline = nowMs() + timeoutMs;
    // Output is drained while waiting, so a child blocked on a full pipe can still get to its
    // exit.
    while (running() && nowMs() < deadline) {
        drainOutput();
        sleepMs(5);
    }
    drainOutput();
    return !running();
}

// Sends SIGTERM, allows 3 s to exit, then sends SIGKILL and reaps with a blocking wait.
void Child::stop() {
    if (!running()) return;
    kill(m_pid, SIGTERM);
    if (waitForExit(3000)) return;
    kill(m_pid, SIGKILL);
    reap(0);
    drainOutput();
}

std::optional<int> Child::exitCode() const {
    // nullopt while the child has not been reaped, or when it ended by a signal rather than by
    // exiting.
    if (!m_exited || !WIFEXITED(m_status)) return std::nullopt;
    return WEXITSTATUS(m_status);
}

// ---------------------------------------------------------------- VirtualServer

std::unique_ptr<VirtualServer> VirtualServer::start(std::vector<std::string> extraArguments,
                                                    std::string& why) {
    if (!programExists("Xvfb")) {
        why = "Xvfb is not installed";
        return nullptr;
    }
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        why = "no pipe for Xvfb";
        return nullptr;
    }
    auto server = std::make_unique<VirtualServer>();
    server->m_pid = fork();
    if (server->m_pid == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        // Xvfb tells its display number through this descriptor.
        fcntl(ready[1], F_SETFD, 0);
        std::vector<std::string> argv{"Xvfb",      "-displayfd", std::to_string(ready[1]),
                                      "-nolisten", "tcp",        "-noreset",
                                      "-screen",   "0",          "1024x768x24"};
        argv.insert(argv.end(), extraArguments.begin(), extraArguments.end());
        execOrDie(argv);
    }
    // With the parent's copy of the write end closed, read returns 0 if Xvfb dies before writing,
    // which ends the loop.
    close(ready[1]);
    // Xvfb writes its display number once it accepts connections.
    const int64_t deadline = nowMs() + 10000;
    std::string number;
    char c = 0;
    // Reads one byte at a time up to the newline; for example, "1\n" gives the name ":1". A
    // timeout or end of file leaves c as something other than '\n', so start fails.
    for (pollfd watched{ready[0], POLLIN, 0}; nowMs() < deadline;) {
        // The poll timeout is whatever time is left before the deadline, never negative.
        if (poll(&watched, 1, static_cast<int>(std::max<int64_t>(deadline - nowMs(), 0))) <= 0) break;
        if (read(ready[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(ready[0]);
    if (number.empty() || c != '\n') {
        why = "Xvfb did not start";
        return nullptr;
    }
    server->m_name = ":" + number;
    return server;
}

void VirtualServer::stop() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    const int64_t deadline = nowMs() + 5000;
    // waitpid returns 0 while Xvfb is still running; the pid or an error ends the loop. SIGKILL
    // follows after 5 s.
    while (waitpid(m_pid, nullptr, WNOHANG) == 0) {
        if (nowMs() > deadline) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            break;
        }
        sleepMs(5);
    }
    // Marks the server stopped, so a second call does nothing.
    m_pid = -1;
}

// ---------------------------------------------------------------- Observer

Observer::Observer(const std::string& name) : m_display(XOpenDisplay(name.c_str())) {
    // When the connection fails, get() stays null and callers check for that, as
    // WindowManager::start does.
    if (!m_display) return;
    // Asks for create, map and destroy events for the root's direct children, the events that
    // waitFor matches against.
    XSelectInput(get(), root(), SubstructureNotifyMask);
    XSync(get(), False);
}

std::optional<XEvent> Observer::waitFor(const std::function<bool(const XEvent&)>& matches,
                                        int64_t timeoutMs) {
    const int64_t deadline = nowMs() + timeoutMs;
    while (nowMs() < deadline) {
        // Events already queued are examined first; events that do not match are discarded.
        // Between passes, the connection is polled for up to 20 ms.
        while (XPending(get()) > 0) {
            XEvent event;
            XNextEvent(get(), &event);
            if (matches(event)) return event;
        }
        pollfd watched{ConnectionNumber(get()), POLLIN, 0};
        poll(&watched, 1, 20);
    }
    return std::nullopt;
}

namespace {

// Windows may go while the tree is walked; asking about one that went is
// no failure.
int ignoreXError(::Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

Window Observer::findByName(const std::string& utf8Name) {
    // The sync before changing the handler sends earlier errors to the previous handler. The sync
    // at the end makes errors from the walk arrive while ignoreXError is still installed.
    XSync(get(), False);
    const auto previousHandler = XSetErrorHandler(ignoreXError);
    Window found = None;
    std::vector<Window> waiting{root()};
    // Depth first, using an explicit stack. The root itself is never matched, and the first window
    // whose name matches ends the walk.
    while (!waiting.empty()) {
        const Window under = waiting.back();
        waiting.pop_back();
        Window rootReturn = None, parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        // XQueryTree fails for a window that has already gone, and that window is skipped.
        if (!XQueryTree(get(), under, &rootReturn, &parent, &children, &count)) continue;
        waiting.insert(waiting.end(), children, children + count);
        if (children != nullptr) XFree(children);
        if (under != root() && property(under, "_NET_WM_NAME") == utf8Name) {
            found = under;
            break;
        }
    }
    XSync(get(), False);
    XSetErrorHandler(previousHandler);
    return found;
}

Window Observer::waitUntilShown(const std::string& utf8Name, int64_t timeoutMs) {
    const int64_t deadline = nowMs() + timeoutMs;
    do {
        // The window must both be found and be viewable (mapped, with all its ancestors mapped).
        // The do-while tries once even with a zero timeout, then every 10 ms.
        if (const Window found = findByName(utf8Name)) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(get(), found, &attributes) && attributes.map_state == IsViewable)
                return found;
        }
        sleepMs(10);
    } while (nowMs() < deadline);
    return None;
}

std::string Observer::property(Window window, const char* name, Atom* type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is counted in 32-bit units, so up to 4 MiB of data of any type is read.
    XGetWindowProperty(get(), window, atom(name), 0, 1 << 20, False, AnyPropertyType, &actualType, &format,
                       &count, &after, &data);
    std::string value;
    if (data != nullptr) {
        value.assign(reinterpret_cast<char*>(data),
                     count * static_cast<unsigned long>(format == 32 ? sizeof(long) : format / 8));
        XFree(data);
    }
    // The type is None when the window has no such property.
    if (type != nullptr) *type = actualType;
    return value;
}

std::vector<Atom> Observer::atomList(Window window, const char* name) {
    const std::string raw = property(window, name);
    // Each item is one long, as property returns format-32 data; any trailing partial bytes are
    // dropped.
    std::vector<Atom> atoms(raw.size() / sizeof(long));
    std::memcpy(atoms.data(), raw.data(), atoms.size() * sizeof(long));
    return atoms;
}

void Observer::askToClose(Window window) {
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = atom("WM_PROTOCOLS");
    request.xclient.format = 32;
    request.xclient.data.l[0] = static_cast<long>(atom("WM_DELETE_WINDOW"));
    request.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, the event goes to the client that created the window. Flushing
    // sends it without waiting for a reply.
    XSendEvent(get(), window, False, NoEventMask, &request);
    XFlush(get());
}

uint32_t Observer::pixel(Window window, int x, int y) {
    XImage* image = XGetImage(get(), window, x, y, 1, 1, AllPlanes, ZPixmap);
    // 0xFF000000 is returned when the image cannot be read; it lies outside the 24-bit range of
    // every value the masked read below can return.
    if (image == nullptr) return 0xFF000000;
    // Only the low 24 bits are kept, the colour bits of the 24-bit screen Xvfb is started with.
    const uint32_t value = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return value;
}

int Observer::countOther(Window window, const display::Rect& area, uint32_t colour) {
    XImage* image = XGetImage(get(), window, area.left, area.top, static_cast<unsigned>(area.width()),
                              static_cast<unsigned>(area.height()), AllPlanes, ZPixmap);
    // -1 when the image cannot be taken, for example when the area lies outside the window.
    if (image == nullptr) return -1;
    int other = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            if ((XGetPixel(image, x, y) & 0xFFFFFF) != colour) ++other;
    XDestroyImage(image);
    return other;
}

// ---------------------------------------------------------------- WindowManager

std::unique_ptr<WindowManager> WindowManager::start(const std::string& program, const std::string& serverName,
                                                    std::string& why) {
    if (!programExists(program)) {
        why = program + " is not installed";
        return nullptr;
    }
    // The observer is a separate connection used to create the probe window and watch its
    // properties.
    Observer observer(serverName);
    if (observer.get() == nullptr) {
        why = "cannot connect to " + serverName;
        return nullptr;
    }
    // The manager is pointed at the server through DISPLAY, which also unsets WAYLAND_DISPLAY in
    // the child.
    auto process = std::make_unique<Child>(std::vector<std::string>{program},
                                           ChildOptions{.environment = {{"DISPLAY", serverName}}});
    // A window manager names a window of its own on the root early in its
    // start; it takes in new windows only later. It is ready once it has
    // taken in a window of ours and marked it with WM_STATE.
    const Window probe = XCreateSimpleWindow(observer.get(), observer.root(), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(observer.get(), probe);
    XFlush(observer.get());
    const int64_t deadline = nowMs() + 10000;
    // Polls every 10 ms, draining the manager's output each time. If the manager exits or 10 s
    // pass, its error output becomes the reason.
    while (observer.property(probe, "WM_STATE").empty()) {
        process->drainOutput();
        if (!process->running() || nowMs() > deadline) {
            why = program + " did not start: " + process->errors();
            return nullptr;
        }
        sleepMs(10);
    }
    // The probe is destroyed and the destruction synced to the server before the manager is handed
    // back.
    XDestroyWindow(observer.get(), probe);
    XSync(observer.get(), False);
    return std::make_unique<WindowManager>(std::move(process));
}

// ---------------------------------------------------------------- keyboard

void addKeysToKeyboard(::Display* display, const std::vector<std::pair<KeySym, KeySym>>& pairs) {
    int first = 0, last = 0, perKeycode = 0;
    XDisplayKeycodes(display, &first, &last);
    KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &perKeycode);
    size_t next = 0;
    // Scans from the highest keycode down and uses only codes with no keysym in any column. Each
    // pair becomes a code's first two keysyms, plain and shifted. Pairs left over once the free
    // codes run out are not bound.
    for (int code = last; code >= first && next < pairs.size(); --code) {
        const KeySym* syms = map + static_cast<ptrdiff_t>(code - first) * perKeycode;
        if (std::any_of(syms, syms + perKeycode, [](KeySym k) { return k != NoSymbol; })) continue;
        KeySym pair[2] = {pairs[next].first, pairs[next].second};
        XChangeKeyboardMapping(display, code, 2, pair, 1);
        ++next;
    }
    XFree(map);
    // Syncs so the server has applied the new mappings before the caller uses the keys.
    XSync(display, False);
}

}  // namespace testing_support
