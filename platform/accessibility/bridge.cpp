#include "platform/accessibility/bridge.h"

#include <cstdlib>

#include "platform/accessibility/bridge_state.h"
#include "platform/accessibility/keys.h"
#include "platform/display/display.h"

namespace accessibility {
namespace {

constexpr const char* kStatusName = "org.a11y.Bus";
constexpr const char* kStatusPath = "/org/a11y/bus";
constexpr const char* kStatusInterface = "org.a11y.Status";
// Messages served in one go: a flood of requests still leaves the window
// its turn.
constexpr int kMessagesAtOnce = 64;
// Events kept while the bridge is busy; older ones give way.
constexpr size_t kEventsKept = 4096;

// The bridge that the current window manager holds, if any.
Bridge* currentBridge() {
    return dynamic_cast<Bridge*>(user::assistiveAgent());
}

void onWinEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG, LONG, DWORD, DWORD) {
    if (Bridge* bridge = currentBridge()) bridge->queueEvent(event, hwnd);
}

const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// The value of a boolean in a variant; nothing when it holds something else.
std::optional<bool> booleanIn(DBusMessageIter& variant) {
    if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_VARIANT) return std::nullopt;
    DBusMessageIter inner;
    dbus_message_iter_recurse(&variant, &inner);
    if (dbus_message_iter_get_arg_type(&inner) != DBUS_TYPE_BOOLEAN) return std::nullopt;
    dbus_bool_t value = FALSE;
    dbus_message_iter_get_basic(&inner, &value);
    return value != FALSE;
}

// Whether a{sv} of org.a11y.Status says on; nothing when it says neither.
std::optional<bool> statusIn(DBusMessageIter& dictionary) {
    if (dbus_message_iter_get_arg_type(&dictionary) != DBUS_TYPE_ARRAY) return std::nullopt;
    std::optional<bool> on;
    DBusMessageIter entries;
    dbus_message_iter_recurse(&dictionary, &entries);
    while (dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY) {
        DBusMessageIter entry;
        dbus_message_iter_recurse(&entries, &entry);
        const char* key = nullptr;
        if (dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_STRING) {
            dbus_message_iter_get_basic(&entry, &key);
            dbus_message_iter_next(&entry);
            const std::string_view name = key ? key : "";
            if (name == "IsEnabled" || name == "ScreenReaderEnabled")
                if (auto value = booleanIn(entry)) on = on.value_or(false) || *value;
        }
        dbus_message_iter_next(&entries);
    }
    return on;
}

}  // namespace

Bridge::Bridge(display::Display& display) : m_display(display), m_tree(display) {}

Bridge::~Bridge() = default;

void Bridge::betweenMessages() {
    if (!m_started) {
        // The first time the program waits, its first frame is on the screen.
        m_started = true;
        startFollowing();
    }
    bool more = false;
    if (m_session) {
        more |= m_session->serve(kMessagesAtOnce);
        if (m_session && !m_session->connected()) {
            // Without the session bus the setting can no longer be followed;
            // an accessibility bus already joined is kept.
            m_session.reset();
        }
    }
    if (m_accessibilityBus) {
        m_tree.forget();
        more |= m_accessibilityBus->serve(kMessagesAtOnce);
        if (m_accessibilityBus && !m_accessibilityBus->connected()) leave();
    }
    if (m_accessibilityBus && !m_embedAsked && !busName().empty()) embed();
    if (m_accessibilityBus && m_embedded) sendEvents();
    m_events.clear();
    updateWatches();
    // Messages already read but not yet served wake no descriptor: an empty
    // message wakes the loop to come back for them.
    if (more) PostMessageA(nullptr, WM_NULL, 0, 0);
}

void Bridge::startFollowing() {
    if (const char* address = environment("AT_SPI_BUS_ADDRESS")) {
        m_enabled = true;
        join(address);
        return;
    }
    const char* session = environment("DBUS_SESSION_BUS_ADDRESS");
    if (!session) return;
    m_session = Bus::open(session, [this](DBusMessage* message) { onSessionMessage(message); });
    if (!m_session) return;
    auto addMatch = [&](const char* rule) {
        Message match = methodCall(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "AddMatch");
        DBusMessageIter iter;
        dbus_message_iter_init_append(match.get(), &iter);
        appendString(iter, rule);
        m_session->send(std::move(match));
    };
    addMatch(
        "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
        "path='/org/a11y/bus',arg0='org.a11y.Status'");
    addMatch(
        "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
        "member='NameOwnerChanged',arg0='org.a11y.Bus'");
    askStatus();
}

void Bridge::askStatus() {
    Message get = methodCall(kStatusName, kStatusPath, DBUS_INTERFACE_PROPERTIES, "GetAll");
    // Asking must not start the bus launcher: nobody who wants us is there.
    dbus_message_set_auto_start(get.get(), FALSE);
    DBusMessageIter iter;
    dbus_message_iter_init_append(get.get(), &iter);
    appendString(iter, kStatusInterface);
    m_session->call(std::move(get), [this](DBusMessage* reply) {
        if (dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN) return;
        DBusMessageIter iter;
        if (!dbus_message_iter_init(reply, &iter)) return;
        if (auto on = statusIn(iter)) onStatus(*on);
    });
}

void Bridge::onSessionMessage(DBusMessage* message) {
    if (dbus_message_is_signal(message, DBUS_INTERFACE_PROPERTIES, "PropertiesChanged")) {
        DBusMessageIter iter;
        if (!dbus_message_iter_init(message, &iter) ||
            dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_STRING)
            return;
        dbus_message_iter_next(&iter);
        // A change of one of the two says only that one; ask for both.
        if (statusIn(iter)) askStatus();
    } else if (dbus_message_is_signal(message, DBUS_INTERFACE_DBUS, "NameOwnerChanged")) {
        askStatus();
    }
}

void Bridge::onStatus(bool enabled) {
    m_enabled = enabled;
    if (!enabled) {
        leave();
    } else if (!m_accessibilityBus && !m_askingAddress) {
        askAddress();
    }
}

void Bridge::askAddress() {
    if (!m_session) return;
    m_askingAddress = true;
    m_session->call(
        methodCall(kStatusName, kStatusPath, "org.a11y.Bus", "GetAddress"), [this](DBusMessage* reply) {
            m_askingAddress = false;
            const char* address = nullptr;
            if (dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN ||
                !dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &address, DBUS_TYPE_INVALID) ||
                !address)
                return;
            if (m_enabled && !m_accessibilityBus) join(address);
        });
}

void Bridge::join(const std::string& address) {
    m_accessibilityBus = Bus::open(address, [this](DBusMessage* message) { answer(message); });
    m_embedAsked = false;
}

// Hands our root to the registry, which adds the application to the desktop
// and answers with the desktop that is now our parent.
void Bridge::embed() {
    m_embedAsked = true;
    Message call = methodCall("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                              "org.a11y.atspi.Socket", "Embed");
    DBusMessageIter iter;
    dbus_message_iter_init_append(call.get(), &iter);
    appendReference(iter, busName(), pathOf({}));
    m_accessibilityBus->call(std::move(call), [this](DBusMessage* reply) {
        if (dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN) return;
        DBusMessageIter iter, inner;
        if (!dbus_message_iter_init(reply, &iter) ||
            dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_STRUCT)
            return;
        dbus_message_iter_recurse(&iter, &inner);
        const char* name = nullptr;
        const char* path = nullptr;
        if (dbus_message_iter_get_arg_type(&inner) != DBUS_TYPE_STRING) return;
        dbus_message_iter_get_basic(&inner, &name);
        dbus_message_iter_next(&inner);
        if (dbus_message_iter_get_arg_type(&inner) != DBUS_TYPE_OBJECT_PATH) return;
        dbus_message_iter_get_basic(&inner, &path);
        m_registryName = name ? name : "";
        m_registryPath = path ? path : "";
        m_embedded = true;
        if (!m_hook)
            m_hook = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, onWinEvent, 0, 0, WINEVENT_OUTOFCONTEXT);
        snapshotAll();
    });
}

void Bridge::leave() {
    if (m_hook) {
        UnhookWinEvent(m_hook);
        m_hook = nullptr;
    }
    m_accessibilityBus.reset();
    m_embedded = false;
    m_embedAsked = false;
    m_snapshots.clear();
}

void Bridge::queueEvent(DWORD event, HWND hwnd) {
    if (m_events.size() >= kEventsKept) m_events.pop_front();
    m_events.push_back({event, hwnd});
}

void Bridge::updateWatches() {
    std::vector<display::Display::Watch> watches;
    if (m_session) watches.push_back(m_session->watch());
    if (m_accessibilityBus) watches.push_back(m_accessibilityBus->watch());
    m_display.watchDescriptors(std::move(watches));
}

std::string Bridge::busName() const {
    return m_accessibilityBus ? m_accessibilityBus->uniqueName() : std::string();
}

// Every key goes to the registry's device-event controller first, as a
// toolkit's bridge sends it; the screen reader says whether it takes it.
bool Bridge::offerKey(const display::Event& key, uint64_t ticket) {
    if (!m_accessibilityBus || !m_embedded) return false;
    Message call = methodCall("org.a11y.atspi.Registry", "/org/a11y/atspi/registry/deviceeventcontroller",
                              "org.a11y.atspi.DeviceEventController", "NotifyListenersSync");
    DBusMessageIter iter;
    dbus_message_iter_init_append(call.get(), &iter);
    appendDeviceEvent(iter, key);
    m_accessibilityBus->call(std::move(call), [ticket](DBusMessage* reply) {
        dbus_bool_t consumed = FALSE;
        if (dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN &&
            !dbus_message_get_args(reply, nullptr, DBUS_TYPE_BOOLEAN, &consumed, DBUS_TYPE_INVALID))
            consumed = FALSE;
        user::answerKey(ticket, consumed != FALSE);
    });
    m_accessibilityBus->flush();
    return true;
}

void follow(display::Display& display) {
    user::setAssistiveAgent(std::make_unique<Bridge>(display));
}

void stop() {
    if (Bridge* bridge = currentBridge()) bridge->leave();
    user::setAssistiveAgent(nullptr);
}

}  // namespace accessibility
