/*
 * Decides which display system to use and helps start the Wayland one. chooseBackend is a pure
 * decision: a forced name wins, then a reachable compositor, then a named X display.
 * waylandReachable supplies its middle input by trying one connection to the compositor's socket.
 * When Wayland is chosen, execWaylandProgram replaces this process with the separate Wayland
 * program, looked for first beside the running executable and then under a directory relative to
 * it.
 */
#include "platform/framework/main/backend_choice.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

BackendChoice chooseBackend(const char* forced, bool waylandReachable, bool xDisplayNamed) {
    // An empty GALLERY_BACKEND counts as unset, so detection still runs.
    if (forced != nullptr && *forced != '\0') {
        const std::string_view name(forced);
        if (name == "x11") return {Backend::X11, {}};
        if (name == "wayland") return {Backend::Wayland, {}};
        // An unknown name is an error, not a reason to fall back to detection.
        return {Backend::Unavailable,
                "GALLERY_BACKEND must be x11 or wayland, not \"" + std::string(name) + "\""};
    }
    if (waylandReachable) return {Backend::Wayland, {}};
    if (xDisplayNamed) return {Backend::X11, {}};
    return {Backend::Unavailable,
            "no display to show the window on: neither a Wayland compositor (WAYLAND_DISPLAY) nor an X "
            "display (DISPLAY) can be reached"};
}

bool waylandReachable() {
    const char* handed = std::getenv("WAYLAND_SOCKET");
    // A socket that was handed over is taken as reachable without any probing.
    if (handed != nullptr && *handed != '\0') return true;
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || *name == '\0') return false;
    std::string path = name;
    // A relative name is resolved under XDG_RUNTIME_DIR, so "wayland-0" becomes
    // "$XDG_RUNTIME_DIR/wayland-0"; without that directory there is nothing to try.
    if (name[0] != '/') {
        const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
        if (runtimeDir == nullptr || *runtimeDir == '\0') return false;
        path = std::string(runtimeDir) + "/" + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must fit together with its terminator; a longer path counts as unreachable.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    int result;
    // A connect interrupted by a signal is retried, so a signal does not read as "no compositor".
    do {
        result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result < 0 && errno == EINTR);
    close(fd);
    return result == 0;
}

void execWaylandProgram(char** argv, const char* helperFromBinDir) {
    char self[PATH_MAX];
    // readlink does not terminate the text, so one byte is kept free for the terminator written
    // below.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return;
    self[length] = '\0';
    std::string dir(self);
    // Keeps the directory part with its trailing slash, which both candidate paths are built on.
    dir.erase(dir.rfind('/') + 1);
    for (const std::string& candidate :
         {dir + "gallery-wayland", dir + helperFromBinDir + "/gallery-wayland"}) {
        // execv returns only when it fails, and then the next candidate is tried.
        if (access(candidate.c_str(), X_OK) == 0) execv(candidate.c_str(), argv);
    }
}
