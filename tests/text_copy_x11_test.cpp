// The text copy end to end on a real X server: the real program under a
// private Xvfb, keys typed into field 301 with xdotool, "Zeige Text"
// clicked, field 302 selected and copied with the keyboard, and the
// clipboard read back by another program with xclip.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Xlib last: its macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

bool programExists(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// A process of its own, killed if it is still running when the test ends.
class Process {
public:
    explicit Process(std::vector<std::string> argv) {
        m_pid = fork();
        if (m_pid != 0) return;
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        std::vector<char*> args;
        for (std::string& arg : argv) args.push_back(arg.data());
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process() {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t pid() const { return m_pid; }
    // Waits up to the time given for the process to end; its exit code, or
    // nothing when it is still running or died of a signal.
    std::optional<int> waitForExit(int milliseconds) {
        for (int waited = 0; !m_exited && waited < milliseconds; waited += 20) {
            if (waitpid(m_pid, &m_status, WNOHANG) == m_pid)
                m_exited = true;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!m_exited || !WIFEXITED(m_status)) return std::nullopt;
        return WEXITSTATUS(m_status);
    }

private:
    pid_t m_pid = -1;
    bool m_exited = false;
    int m_status = 0;
};

// Runs a command line to its end and returns what it printed, or nothing
// when it failed.
std::optional<std::string> run(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    return pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

// Xvfb on a display number it picks itself; the number arrives on a pipe
// once the server accepts connections.
std::optional<std::string> startServer(std::optional<Process>& server) {
    int ready[2];
    if (pipe(ready) != 0) return std::nullopt;
    server.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(ready[1]), "-nolisten",
                                            "tcp", "-screen", "0", "1024x768x24"});
    close(ready[1]);
    pollfd watched{ready[0], POLLIN, 0};
    std::string number;
    char c;
    while (poll(&watched, 1, 10000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (number.empty()) return std::nullopt;
    return ":" + number;
}

// The server's default keymap has no umlauts or euro sign; a German
// keyboard would. xdotool would otherwise bind them only for the moment of
// each key press, which a busy program may read too late.
void addGermanKeys(const std::string& name) {
    Display* display = XOpenDisplay(name.c_str());
    if (!display) return;
    int first = 0, last = 0, perKeycode = 0;
    XDisplayKeycodes(display, &first, &last);
    KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &perKeycode);
    const std::vector<std::pair<KeySym, KeySym>> wanted = {{XK_adiaeresis, XK_Adiaeresis},
                                                           {XK_EuroSign, XK_EuroSign}};
    size_t next = 0;
    for (int code = last; code >= first && next < wanted.size(); --code) {
        const KeySym* syms = map + static_cast<ptrdiff_t>(code - first) * perKeycode;
        bool unused = true;
        for (int i = 0; i < perKeycode; ++i) unused = unused && syms[i] == NoSymbol;
        if (!unused) continue;
        KeySym pair[2] = {wanted[next].first, wanted[next].second};
        XChangeKeyboardMapping(display, code, 2, pair, 1);
        ++next;
    }
    XFree(map);
    XSync(display, False);
    XCloseDisplay(display);
}

// The clipboard as another program reads it, once the program has served
// the expected text or the time is up.
std::string clipboardWhenItSays(const std::string& expected) {
    std::string last;
    for (int tries = 0; tries < 50; ++tries) {
        last = run("timeout 5 xclip -selection clipboard -o 2>/dev/null").value_or("");
        if (last == expected) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return last;
}

TEST(TextCopyOnX11, TypedTextTravelsThroughShowTextToTheRealClipboard) {
    for (const char* tool : {"Xvfb", "xdotool", "xclip"})
        if (!programExists(tool)) GTEST_SKIP() << tool << " is not installed";
    ASSERT_EQ(access(GALLERY_BINARY, X_OK), 0) << "build the gallery target first: " << GALLERY_BINARY;

    std::optional<Process> server;
    const auto name = startServer(server);
    if (!name) GTEST_SKIP() << "Xvfb did not start";
    setenv("DISPLAY", name->c_str(), 1);
    // xdotool types non-ASCII only in a UTF-8 locale.
    setenv("LC_ALL", "C.UTF-8", 1);
    addGermanKeys(*name);

    Process gallery({GALLERY_BINARY});
    const auto found = run("timeout 10 xdotool search --sync --onlyvisible --name '^Test$' | head -n 1");
    ASSERT_TRUE(found && !found->empty()) << "the window did not show";
    const std::string window = found->substr(0, found->find('\n'));
    // Window coordinates are the frame's client coordinates: field 301 at
    // (160, 10), "Zeige Text" at (160, 240), field 302 at (160, 170).
    auto xdotool = [&](const std::string& arguments) {
        return run("timeout 10 xdotool " + arguments).has_value();
    };
    auto clickAt = [&](int x, int y) {
        return xdotool("mousemove --sync --window " + window + " " + std::to_string(x) + " " +
                       std::to_string(y) + " click 1");
    };
    ASSERT_TRUE(clickAt(200, 80));
    ASSERT_TRUE(xdotool("key --delay 50 ctrl+a"));
    ASSERT_TRUE(xdotool("type --delay 50 'Bären €'"));
    ASSERT_TRUE(xdotool("key --delay 50 Return"));
    ASSERT_TRUE(xdotool("type --delay 50 'zwei'"));
    ASSERT_TRUE(clickAt(210, 250));
    ASSERT_TRUE(clickAt(200, 190));
    ASSERT_TRUE(xdotool("key --delay 50 ctrl+a ctrl+c"));

    EXPECT_EQ(clipboardWhenItSays("Bären €\nzwei"), "Bären €\nzwei")
        << "typed into 301, shown in 302 by Zeige Text, copied from 302";

    ASSERT_TRUE(xdotool("key alt+F4"));
    EXPECT_EQ(gallery.waitForExit(5000), 0) << "Alt+F4 ends the program with 0";
}

}  // namespace
