// The bridge's state, shared by its connection part (bridge.cpp), its
// answers to requests (requests.cpp) and its events (events.cpp).
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/accessibility/bus.h"
#include "platform/accessibility/interfaces.h"
#include "platform/accessibility/tree.h"

namespace accessibility {

// What was last told about an object, to find what an event changed.
struct Snapshot {
    StateSet states{0, 0};
    std::string name;
    std::optional<user::AccessibleValue> value;
    std::optional<user::AccessibleText> text;
    std::vector<uint32_t> itemStates;
};

struct WinEvent {
    DWORD event;
    HWND hwnd;
};

class Bridge : public user::AssistiveAgent {
public:
    explicit Bridge(display::Display& display);
    ~Bridge() override;

    void betweenMessages() override;
    bool offerKey(const display::Event& key, uint64_t ticket) override;
    void queueEvent(DWORD event, HWND hwnd);
    void leave();

    // Requests (requests.cpp).
    void answer(DBusMessage* message);

private:
    void startFollowing();
    void onSessionMessage(DBusMessage* message);
    void askStatus();
    void onStatus(bool enabled);
    void askAddress();
    void join(const std::string& address);
    void embed();
    void updateWatches();

    // Events (events.cpp).
    void sendEvents();
    void snapshotAll();
    void announceApplicationChildren();
    Snapshot take(ObjectRef object);
    void announce(ObjectRef object, const Snapshot& before, const Snapshot& after);
    // Every AT-SPI event has the same body: a detail, two numbers and one
    // value of any type, which `appendValue` writes.
    void emitEvent(ObjectRef object, const char* interface, const char* member, std::string_view detail,
                   int detail1, int detail2, const std::function<void(DBusMessageIter&)>& appendValue);
    void emit(ObjectRef object, const char* interface, const char* member, std::string_view detail,
              int detail1, int detail2);
    void emitWithReference(ObjectRef object, const char* interface, const char* member,
                           std::string_view detail, int detail1, ObjectRef child);
    void emitText(ObjectRef object, std::string_view detail, int start, int length, std::string_view text);

    // Requests (requests.cpp).
    Outcome answerProperties(Request& request, std::string_view method,
                             const std::vector<std::string_view>& interfaces);
    std::string busName() const;

    display::Display& m_display;
    Tree m_tree;
    std::unique_ptr<Bus> m_session;
    std::unique_ptr<Bus> m_accessibilityBus;
    bool m_started = false;
    bool m_enabled = false;
    bool m_embedAsked = false;
    bool m_embedded = false;
    bool m_askingAddress = false;
    std::string m_registryName;  // the desktop that holds us
    std::string m_registryPath;
    int32_t m_applicationId = 0;
    std::deque<WinEvent> m_events;
    std::map<std::pair<HWND, int>, Snapshot> m_snapshots;
    std::vector<ObjectRef> m_applicationChildren;  // as last told
    HWINEVENTHOOK m_hook = nullptr;
};

}  // namespace accessibility
