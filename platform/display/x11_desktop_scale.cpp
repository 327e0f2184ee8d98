#include "platform/display/x11_desktop_scale.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace display::x11 {

namespace {

// Both properties are a few kilobytes; a larger one is read only this far.
constexpr long kMostPropertyLongs = 256 * 1024;

struct XFreer {
    void operator()(unsigned char* data) const { XFree(data); }
};

// The bytes of an 8-bit property of the given type; nothing when the
// window or the property is gone or is of another kind.
std::optional<std::vector<uint8_t>> readBytes(::Display* display, Window window, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* raw = nullptr;
    const int status = XGetWindowProperty(display, window, property, 0, kMostPropertyLongs, False, type,
                                          &actualType, &format, &count, &after, &raw);
    const std::unique_ptr<unsigned char, XFreer> data(raw);
    if (status != Success || actualType != type || format != 8 || !data) return std::nullopt;
    return std::vector<uint8_t>(data.get(), data.get() + count);
}

}  // namespace

std::string settingsSelectionName(int screen) {
    return "_XSETTINGS_S" + std::to_string(screen);
}

DesktopScale::DesktopScale(Connection& connection, const ScaleAtoms& atoms)
    : m_connection(connection), m_atoms(atoms) {
    // MANAGER messages go to the root with this mask; a manager that starts
    // later is heard of that way.
    XSelectInput(connection.get(), connection.root(), PropertyChangeMask | StructureNotifyMask);
    // Xlib read the resources when it connected: no round trip for them.
    if (const char* resources = XResourceManagerString(connection.get()))
        m_resourceDpi = dpiFromResources(resources);
    findSettingsManager();
    recompute();
}

bool DesktopScale::handleEvent(const XEvent& event) {
    const Window root = m_connection.root();
    switch (event.type) {
        case PropertyNotify:
            if (event.xproperty.window == root && event.xproperty.atom == XA_RESOURCE_MANAGER) {
                readResources();
                return recompute();
            }
            if (m_manager != None && event.xproperty.window == m_manager &&
                event.xproperty.atom == m_atoms.settings) {
                readSettings();
                return recompute();
            }
            return false;
        case ClientMessage:
            if (event.xclient.window != root || event.xclient.message_type != m_atoms.manager ||
                event.xclient.format != 32 ||
                static_cast<Atom>(event.xclient.data.l[1]) != m_atoms.settingsSelection)
                return false;
            findSettingsManager();
            return recompute();
        case DestroyNotify:
            if (m_manager == None || event.xdestroywindow.window != m_manager) return false;
            // A successor may already own the selection.
            m_manager = None;
            findSettingsManager();
            return recompute();
        default:
            return false;
    }
}

void DesktopScale::readResources() {
    const auto bytes = readBytes(m_connection.get(), m_connection.root(), XA_RESOURCE_MANAGER, XA_STRING);
    m_resourceDpi =
        bytes
            ? dpiFromResources(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))
            : std::nullopt;
}

// The manager may go between our question and our watching it; then
// watching its window fails quietly and reading its list finds nothing,
// and the next manager announces itself.
void DesktopScale::findSettingsManager() {
    ::Display* display = m_connection.get();
    const Window owner = XGetSelectionOwner(display, m_atoms.settingsSelection);
    if (owner != m_manager && m_manager != None) XSelectInput(display, m_manager, NoEventMask);
    m_manager = owner;
    if (m_manager != None) XSelectInput(display, m_manager, PropertyChangeMask | StructureNotifyMask);
    readSettings();
}

void DesktopScale::readSettings() {
    m_settings = {};
    if (m_manager == None) return;
    if (const auto bytes = readBytes(m_connection.get(), m_manager, m_atoms.settings, m_atoms.settings))
        m_settings = scaleFromXSettings(*bytes);
}

bool DesktopScale::recompute() {
    const double scale = scaleFrom(m_resourceDpi, m_settings);
    if (scale == m_scale) return false;
    m_scale = scale;
    return true;
}

}  // namespace display::x11
