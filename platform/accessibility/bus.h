// One connection to a D-Bus bus through libdbus, used without ever
// blocking: connecting, saying hello and every call are answered later,
// when the bridge reads the connection between messages.
#pragma once

// The window system's TRUE and FALSE first: libdbus defines them as macros.
// clang-format off
#include "platform/winapi.h"
#include <dbus/dbus.h>
// clang-format on

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/display.h"

namespace accessibility {

struct MessageDeleter {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, MessageDeleter>;

class Bus {
public:
    using Reply = std::function<void(DBusMessage* reply)>;  // a return or an error
    using Handler = std::function<void(DBusMessage* message)>;

    // Nothing when the address cannot be reached.
    static std::unique_ptr<Bus> open(const std::string& address, Handler handler);
    ~Bus();
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

    bool connected() const;
    // Our unique name once the bus has answered the hello; empty before.
    const std::string& uniqueName() const { return m_uniqueName; }

    // Sends a call and hands its answer to reply when it comes.
    void call(Message message, Reply reply);
    void send(Message message);

    // Reads and writes what the socket allows at once and hands at most
    // limit messages on; says whether more are waiting.
    bool serve(int limit);
    // Writes what is queued, as far as the socket takes it now.
    void flush();
    display::Display::Watch watch() const;

private:
    Bus(DBusConnection* connection, Handler handler);
    static DBusHandlerResult filter(DBusConnection*, DBusMessage* message, void* self);

    DBusConnection* m_connection;
    Handler m_handler;
    struct Waiting {
        Reply reply;
        std::chrono::steady_clock::time_point since;
    };
    // A peer that never answers (a screen reader that hangs on every key)
    // must not make this grow: calls unanswered for a minute are given up.
    void forgetUnanswered();
    std::map<uint32_t, Waiting> m_waiting;
    std::string m_uniqueName;
};

Message methodCall(const char* destination, const char* path, const char* interface, const char* method);
Message signalMessage(const std::string& path, const char* interface, const char* member);

// Appending to a message; every text goes through validUtf8 first.
void appendString(DBusMessageIter& iter, std::string_view text);
void appendObjectPath(DBusMessageIter& iter, const std::string& path);
// A reference to an object: (bus name, path).
void appendReference(DBusMessageIter& iter, const std::string& busName, const std::string& path);
void appendInt(DBusMessageIter& iter, int32_t value);
void appendUint(DBusMessageIter& iter, uint32_t value);
void appendBool(DBusMessageIter& iter, bool value);
void appendDouble(DBusMessageIter& iter, double value);
// A variant holding one basic value or a reference.
void appendVariantString(DBusMessageIter& iter, std::string_view text);
void appendVariantInt(DBusMessageIter& iter, int32_t value);
void appendVariantDouble(DBusMessageIter& iter, double value);
void appendVariantReference(DBusMessageIter& iter, const std::string& busName, const std::string& path);
void appendEmptyProperties(DBusMessageIter& iter);  // a{sv}

}  // namespace accessibility
