// Follows the desktop's scale on an X server: the Xft.dpi resource on the
// root window and, while a settings manager runs, its XSETTINGS list.
#pragma once

#include <optional>
#include <string>

#include "platform/display/x11_connection.h"
#include "platform/display/x11_scale.h"

namespace display::x11 {

struct ScaleAtoms {
    Atom settingsSelection;  // _XSETTINGS_S<screen>
    Atom settings;           // _XSETTINGS_SETTINGS
    Atom manager;            // MANAGER
};

// The names of the atoms, for interning them with others in one round trip.
std::string settingsSelectionName(int screen);
inline constexpr const char* kSettingsPropertyName = "_XSETTINGS_SETTINGS";
inline constexpr const char* kManagerName = "MANAGER";

class DesktopScale {
public:
    // Reads the scale now: the resource string Xlib read when it connected,
    // and the settings manager's list when one runs.
    DesktopScale(Connection& connection, const ScaleAtoms& atoms);
    DesktopScale(const DesktopScale&) = delete;
    DesktopScale& operator=(const DesktopScale&) = delete;

    double scale() const { return m_scale; }

    // Looks at an event of the root or the settings manager's window; true
    // when the scale has changed with it.
    bool handleEvent(const XEvent& event);

private:
    void readResources();
    void findSettingsManager();
    void readSettings();
    bool recompute();

    Connection& m_connection;
    ScaleAtoms m_atoms;
    std::optional<double> m_resourceDpi;
    XSettingsScale m_settings;
    // The manager's window belongs to another client: it is watched, never
    // destroyed.
    Window m_manager = None;
    double m_scale = 1.0;
};

}  // namespace display::x11
