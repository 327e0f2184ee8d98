// The desktop's settings manager (XSETTINGS), played by a client of the tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/x11_xlib.h"

namespace testing_support {

// A settings manager as the desktop runs one: it owns _XSETTINGS_S0 with a
// window of its own, announces itself to the root, and publishes its list
// on that window. It goes away with its connection.
class SettingsManager {
public:
    explicit SettingsManager(const std::string& serverName) : m_display(XOpenDisplay(serverName.c_str())) {
        ::Display* d = m_display.get();
        m_window = XCreateSimpleWindow(d, DefaultRootWindow(d), -1, -1, 1, 1, 0, 0, 0);
        m_settings = XInternAtom(d, "_XSETTINGS_SETTINGS", False);
        const Atom selection = XInternAtom(d, "_XSETTINGS_S0", False);
        XSetSelectionOwner(d, selection, m_window, CurrentTime);
        XEvent announce{};
        announce.xclient.type = ClientMessage;
        announce.xclient.window = DefaultRootWindow(d);
        announce.xclient.message_type = XInternAtom(d, "MANAGER", False);
        announce.xclient.format = 32;
        announce.xclient.data.l[0] = CurrentTime;
        announce.xclient.data.l[1] = static_cast<long>(selection);
        announce.xclient.data.l[2] = static_cast<long>(m_window);
        XSendEvent(d, DefaultRootWindow(d), False, StructureNotifyMask, &announce);
        XSync(d, False);
    }

    // Publishing before announcing is what managers do; publishing after is
    // a change the program must follow. Both are tried here.
    void publish(const std::vector<uint8_t>& property) {
        XChangeProperty(m_display.get(), m_window, m_settings, m_settings, 8, PropModeReplace,
                        property.data(), static_cast<int>(property.size()));
        XSync(m_display.get(), False);
    }

private:
    struct Closer {
        void operator()(::Display* display) const { XCloseDisplay(display); }
    };
    std::unique_ptr<::Display, Closer> m_display;
    Window m_window = None;
    Atom m_settings = None;
};

}  // namespace testing_support
