/*
 * Wraps one private libdbus connection. Bus::open connects and sends Hello, whose reply sets the
 * unique name. call sends a message and keeps its reply callback under the message's serial, while
 * send marks a message as wanting no reply. A filter installed at construction routes method
 * returns and errors to the waiting callback, and every other message to the handler given to
 * open. serve, which the bridge runs between the program's messages, drops callbacks older than a
 * minute, reads, dispatches a bounded number of messages, writes, and reports whether more are
 * queued. The free helpers build messages and append values, passing strings through validUtf8.
 */
#include "platform/accessibility/bus.h"

#include "platform/accessibility/utf8.h"

namespace accessibility {

// The check is a substring search, so an autolaunch entry anywhere in a list of addresses refuses
// the whole address.
std::unique_ptr<Bus> Bus::open(const std::string& address, Handler handler) {
    // An address may name a way to start a bus rather than one that runs;
    // nobody who wants us would be on a bus we started.
    if (address.find("autolaunch:") != std::string::npos) return nullptr;
    DBusError error;
    dbus_error_init(&error);
    // A private connection: libdbus then never shares it or ends the
    // process when it is lost, and dbus_bus_get, which may start a bus of
    // its own, is never called.
    DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
    // The error's text is never read; a failure shows only as a null connection.
    dbus_error_free(&error);
    if (!connection) return nullptr;
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    std::unique_ptr<Bus> bus(new Bus(connection, std::move(handler)));
    // The Hello callback holds a raw pointer, but it lives in this Bus's m_waiting and so cannot
    // outlive the Bus. Until the reply comes, the unique name stays empty.
    Bus* self = bus.get();
    bus->call(methodCall(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello"),
              [self](DBusMessage* reply) {
                  const char* name = nullptr;
                  if (dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN &&
                      dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID) &&
                      name)
                      self->m_uniqueName = name;
              });
    return bus;
}

Bus::Bus(DBusConnection* connection, Handler handler)
    : m_connection(connection), m_handler(std::move(handler)) {
    dbus_connection_add_filter(m_connection, filter, this, nullptr);
}

Bus::~Bus() {
    // The filter is removed before closing so that no message is routed into a Bus being
    // destroyed; libdbus requires a private connection to be closed before its last unref.
    dbus_connection_remove_filter(m_connection, filter, this);
    dbus_connection_close(m_connection);
    dbus_connection_unref(m_connection);
}

bool Bus::connected() const {
    return dbus_connection_get_is_connected(m_connection);
}

void Bus::call(Message message, Reply reply) {
    if (!message) return;
    dbus_uint32_t serial = 0;
    // If sending fails, the callback is never stored and never runs.
    if (dbus_connection_send(m_connection, message.get(), &serial))
        m_waiting[serial] = {std::move(reply), std::chrono::steady_clock::now()};
}

void Bus::send(Message message) {
    if (!message) return;
    // The flag tells the receiver not to answer, and nothing is put in m_waiting.
    dbus_message_set_no_reply(message.get(), TRUE);
    dbus_connection_send(m_connection, message.get(), nullptr);
}

DBusHandlerResult Bus::filter(DBusConnection*, DBusMessage* message, void* data) {
    auto* self = static_cast<Bus*>(data);
    const int type = dbus_message_get_type(message);
    // A reply or error whose serial is not waiting, such as one that arrives after its callback
    // expired, is swallowed as handled.
    if (type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR) {
        auto found = self->m_waiting.find(dbus_message_get_reply_serial(message));
        if (found != self->m_waiting.end()) {
            // The entry is erased before the callback runs, so a callback that starts a new call
            // can insert into m_waiting safely.
            Reply reply = std::move(found->second.reply);
            self->m_waiting.erase(found);
            reply(message);
        }
        return DBUS_HANDLER_RESULT_HANDLED;
    }
    // Signals and incoming method calls all go to the handler and are marked handled.
    self->m_handler(message);
    return DBUS_HANDLER_RESULT_HANDLED;
}

void Bus::forgetUnanswered() {
    // A callback waiting longer than a minute is dropped unrun; a reply that arrives later meets
    // no entry and is ignored.
    const auto limit = std::chrono::steady_clock::now() - std::chrono::minutes(1);
    std::erase_if(m_waiting, [&](const auto& entry) { return entry.second.since < limit; });
}

bool Bus::serve(int limit) {
    forgetUnanswered();
    dbus_connection_read_write(m_connection, 0);
    // Dispatch happens in the condition and stops at the limit or once the queue is drained.
    // Example: with 100 queued and a limit of 64, 64 are dispatched and 36 remain, so serve
    // returns true.
    for (int i = 0; i < limit && dbus_connection_dispatch(m_connection) == DBUS_DISPATCH_DATA_REMAINS; ++i) {
    }
    // Writing out the answers may read more, which no descriptor announces
    // once it is in libdbus's hands.
    dbus_connection_read_write(m_connection, 0);
    // True tells the caller to wake its loop again for the rest.
    return dbus_connection_get_dispatch_status(m_connection) == DBUS_DISPATCH_DATA_REMAINS;
}

void Bus::flush() {
    // Timeout 0: writes what it can without blocking.
    dbus_connection_read_write(m_connection, 0);
}

display::Display::Watch Bus::watch() const {
    int descriptor = -1;
    // The descriptor stays -1 if the connection has no Unix descriptor; the flag reports whether
    // output is still queued.
    dbus_connection_get_unix_fd(m_connection, &descriptor);
    return {descriptor, static_cast<bool>(dbus_connection_has_messages_to_send(m_connection))};
}

Message methodCall(const char* destination, const char* path, const char* interface, const char* method) {
    // Message takes the pointer even when it is null; call and send then do nothing.
    return Message(dbus_message_new_method_call(destination, path, interface, method));
}

Message signalMessage(const std::string& path, const char* interface, const char* member) {
    return Message(dbus_message_new_signal(path.c_str(), interface, member));
}

void appendString(DBusMessageIter& iter, std::string_view text) {
    // D-Bus requires strings to be valid UTF-8, so the text is repaired first. libdbus copies the
    // string while appending, so the local only needs to live until the call returns.
    const std::string valid = validUtf8(text);
    const char* data = valid.c_str();
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &data);
}

void appendObjectPath(DBusMessageIter& iter, const std::string& path) {
    // Paths are not repaired: the caller must pass a valid object path.
    const char* data = path.c_str();
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_OBJECT_PATH, &data);
}

void appendReference(DBusMessageIter& iter, const std::string& busName, const std::string& path) {
    DBusMessageIter inner;
    dbus_message_iter_open_container(&iter, DBUS_TYPE_STRUCT, nullptr, &inner);
    appendString(inner, busName);
    appendObjectPath(inner, path);
    dbus_message_iter_close_container(&iter, &inner);
}

void appendInt(DBusMessageIter& iter, int32_t value) {
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_INT32, &value);
}

void appendUint(DBusMessageIter& iter, uint32_t value) {
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_UINT32, &value);
}

void appendBool(DBusMessageIter& iter, bool value) {
    // libdbus reads a boolean as a dbus_bool_t holding TRUE or FALSE, so a C++ bool is not passed
    // directly.
    dbus_bool_t flag = value ? TRUE : FALSE;
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_BOOLEAN, &flag);
}

void appendDouble(DBusMessageIter& iter, double value) {
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_DOUBLE, &value);
}

namespace {

template <class Fill>
void appendVariant(DBusMessageIter& iter, const char* signature, Fill fill) {
    DBusMessageIter inner;
    dbus_message_iter_open_container(&iter, DBUS_TYPE_VARIANT, signature, &inner);
    fill(inner);
    dbus_message_iter_close_container(&iter, &inner);
}

}  // namespace

void appendVariantString(DBusMessageIter& iter, std::string_view text) {
    appendVariant(iter, "s", [&](DBusMessageIter& inner) { appendString(inner, text); });
}

void appendVariantInt(DBusMessageIter& iter, int32_t value) {
    appendVariant(iter, "i", [&](DBusMessageIter& inner) { appendInt(inner, value); });
}

void appendVariantDouble(DBusMessageIter& iter, double value) {
    appendVariant(iter, "d", [&](DBusMessageIter& inner) { appendDouble(inner, value); });
}

void appendVariantReference(DBusMessageIter& iter, const std::string& busName, const std::string& path) {
    appendVariant(iter, "(so)", [&](DBusMessageIter& inner) { appendReference(inner, busName, path); });
}

// An empty a{sv}, the reply shape for an interface that has no properties to report.
void appendEmptyProperties(DBusMessageIter& iter) {
    DBusMessageIter inner;
    dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "{sv}", &inner);
    dbus_message_iter_close_container(&iter, &inner);
}

}  // namespace accessibility
