/*
 * Starts a private sway compositor and waits until it can be used. start makes a runtime folder,
 * writes a configuration into it and launches sway through sh and setpriv. It then polls the
 * folder until both the Wayland socket and the IPC socket appear; on any failure it returns null
 * with the reason in why. environment hands clients the paths that were found, swaymsg runs the
 * control tool against the IPC socket, and the destructor stops sway and removes the folder.
 */
#include "tests/support/sway.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace testing_support {

namespace {

namespace fs = std::filesystem;

// The user the compositor runs as when the tests run as root: nobody.
constexpr uid_t unprivileged = 65534;

}  // namespace

std::unique_ptr<SwaySession> SwaySession::start(int scale, const std::string& extraConfig, std::string& why) {
    if (!programExists("sway")) {
        why = "sway is not installed";
        return nullptr;
    }
    std::unique_ptr<SwaySession> session(new SwaySession);
    std::string dir = "/tmp/gallery-sway-XXXXXX";
    // mkdtemp replaces the X's in place, so dir then holds the name of the folder it made.
    if (!mkdtemp(dir.data())) {
        why = "no runtime folder";
        return nullptr;
    }
    // The folder is recorded at once, so the destructor removes it even when a later step returns
    // null and the session is dropped.
    session->m_runtimeDir = dir;
    const bool root = geteuid() == 0;
    // When the tests run as root, sway runs as another user and must own the folder to create its
    // sockets and log there.
    if (root && chown(dir.c_str(), unprivileged, unprivileged) != 0) {
        why = "cannot hand the runtime folder to nobody";
        return nullptr;
    }
    const std::string config = dir + "/config";
    // The floating rule puts the window with app id gallery at 0,0 on the single 1280×1024 output,
    // at the given scale.
    std::ofstream(config) << "xwayland disable\n"
                             "swaybg_command -\n"
                             "default_border none\n"
                             "default_floating_border none\n"
                             "focus_follows_mouse no\n"
                             "output HEADLESS-1 mode 1280x1024 position 0 0 scale "
                          << scale
                          << "\n"
                             "for_window [app_id=\"gallery\"] floating enable, move position 0 0\n"
                          << extraConfig << "\n";
    // Killed with the test, however it ends: a compositor must not outlive it.
    std::vector<std::string> argv{"sh", "-c",      "exec \"$@\" >\"$0/sway.log\" 2>&1",
                                  dir,  "setpriv", "--pdeathsig=KILL"};
    // In the sh command, $0 is the folder and $@ is the rest of argv, so exec replaces the shell
    // with setpriv and sends all output to sway.log in the folder. As root, setpriv also switches
    // to uid and gid 65534 and drops supplementary groups.
    if (root) argv.insert(argv.end(), {"--reuid=65534", "--regid=65534", "--clear-groups"});
    argv.insert(argv.end(), {"sway", "-c", config});
    // Headless backend, pixman renderer, no input devices and one output. WAYLAND_DISPLAY and
    // DISPLAY are unset, so neither value leaks in from the environment the tests run in.
    session->m_sway =
        std::make_unique<Child>(argv, ChildOptions{.environment = {{"XDG_RUNTIME_DIR", dir},
                                                                   {"WLR_BACKENDS", "headless"},
                                                                   {"WLR_RENDERER", "pixman"},
                                                                   {"WLR_LIBINPUT_NO_DEVICES", "1"},
                                                                   {"WLR_HEADLESS_OUTPUTS", "1"},
                                                                   {"WAYLAND_DISPLAY", std::nullopt},
                                                                   {"DISPLAY", std::nullopt}}});
    // Up when both its sockets are there.
    const int64_t deadline = nowMs() + 20000;
    // Polls every 20 ms for up to 20 s, and gives up early once sway has exited.
    while (nowMs() < deadline && session->m_sway->running()) {
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename();
            // WAYLAND_DISPLAY takes just the socket's file name, while SWAYSOCK takes the full
            // path.
            if (entry.is_socket() && name.starts_with("wayland-")) session->m_socket = name;
            if (entry.is_socket() && name.starts_with("sway-ipc.")) session->m_ipcSocket = entry.path();
        }
        if (!session->m_socket.empty() && !session->m_ipcSocket.empty()) return session;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // After a timeout or an early exit, the last non-empty line of sway's log becomes the reason.
    std::ifstream log(dir + "/sway.log");
    std::string line, last;
    while (std::getline(log, line))
        if (!line.empty()) last = line;
    why = "sway did not start: " + last;
    return nullptr;
}

SwaySession::~SwaySession() {
    // sway is stopped and released before the folder is removed, so its sockets and log are
    // deleted only after it has gone.
    if (m_sway) m_sway->stop();
    m_sway.reset();
    // The error_code overload keeps remove_all from throwing inside the destructor.
    std::error_code ignored;
    if (!m_runtimeDir.empty()) fs::remove_all(m_runtimeDir, ignored);
}

std::vector<std::pair<std::string, std::optional<std::string>>> SwaySession::environment() const {
    // The std::nullopt entries are unset in the child, so DISPLAY and GALLERY_BACKEND inherited
    // from the test's own environment cannot point the client anywhere else.
    return {{"XDG_RUNTIME_DIR", m_runtimeDir},
            {"WAYLAND_DISPLAY", m_socket},
            {"SWAYSOCK", m_ipcSocket},
            {"DISPLAY", std::nullopt},
            {"GALLERY_BACKEND", std::nullopt}};
}

std::optional<std::string> SwaySession::swaymsg(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{"swaymsg", "-s", m_ipcSocket};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    Child tool(argv, ChildOptions{.environment = environment()});
    // A run that takes longer than 10 s, or does not exit cleanly, gives nullopt.
    if (!tool.waitForExit(10000) || !tool.exitedCleanly()) return std::nullopt;
    // A final read collects whatever the tool printed after the last poll during the wait.
    tool.drainOutput();
    return tool.printed();
}

bool SwaySession::showsWindow(const std::string& appId) const {
    const auto tree = swaymsg({"-t", "get_tree"});
    // A plain text search of the get_tree JSON; it only matches when the key and value are
    // separated by a colon and one space.
    return tree && tree->find("\"app_id\": \"" + appId + "\"") != std::string::npos;
}

}  // namespace testing_support
