// A private headless sway for tests of the program as a native Wayland
// client: rendered by pixman without a GPU, in a runtime folder of its own,
// as an unprivileged user when the tests run as root (sway refuses root).
// The window "Test" floats at the top-left corner of the one output, so
// pictures of it can be taken by place. It ends with the object.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/xvfb.h"

namespace testing_support {

class SwaySession {
public:
    // extraConfig: more lines for sway's configuration.
    static std::unique_ptr<SwaySession> start(int scale, const std::string& extraConfig, std::string& why);
    ~SwaySession();
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;

    // What a client needs to find this compositor and nothing else.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment() const;

    // Runs swaymsg with these arguments; returns what it printed, nothing
    // when it failed.
    std::optional<std::string> swaymsg(const std::vector<std::string>& arguments) const;
    // Whether a window with this app id is on the screen.
    bool showsWindow(const std::string& appId) const;
    bool running() { return m_sway && m_sway->running(); }

private:
    SwaySession() = default;

    std::string m_runtimeDir;
    std::string m_socket;
    std::string m_ipcSocket;
    std::unique_ptr<Child> m_sway;
};

}  // namespace testing_support
