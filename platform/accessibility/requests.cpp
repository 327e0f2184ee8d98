// The bridge's answers to assistive technology: every request to an object
// is looked up in the table of interfaces (interfaces.h) and answered by
// the function it names, read from the tree between messages; the
// properties' GetAll and Introspect come from the same table.
#include <cstring>

#include "platform/accessibility/bridge_state.h"
#include "platform/accessibility/interfaces.h"

namespace accessibility {
namespace {

// The object path on which Cache.GetItems is answered before any object lookup.
constexpr const char* kCachePath = "/org/a11y/atspi/cache";
constexpr const char* kIntrospectable = "org.freedesktop.DBus.Introspectable";

// A linear membership test over the interface names that one object exposes.
bool has(const std::vector<std::string_view>& interfaces, std::string_view interface) {
    return std::find(interfaces.begin(), interfaces.end(), interface) != interfaces.end();
}

// The interface definitions as D-Bus introspection gives them, for the
// interfaces the object has.
std::string introspection(const std::vector<std::string_view>& interfaces) {
    std::string xml =
        "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\" "
        "\"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n";
    // Writes one interface element for each interface the object has, in interfacesOf's order.
    // Table members of other interfaces are skipped, so an object advertises only what answer
    // would dispatch for it.
    for (std::string_view interface : interfaces) {
        xml += "  <interface name=\"" + std::string(interface) + "\">\n";
        for (const Member& member : members()) {
            if (member.interface != interface) continue;
            // Every non-method kind becomes a property element whose type is its out signature;
            // any kind other than Property is written as readwrite.
            if (member.kind != Member::Kind::Method) {
                xml += "    <property name=\"" + std::string(member.name) + "\" type=\"" +
                       std::string(member.out) + "\" access=\"" +
                       (member.kind == Member::Kind::Property ? "read" : "readwrite") + "\"/>\n";
                continue;
            }
            xml += "    <method name=\"" + std::string(member.name) + "\">\n";
            // Each complete type becomes its own arg, so an out signature "a{ss}ii" yields three
            // out args and an empty one yields none.
            const auto arguments = [&](std::string_view types, const char* direction) {
                for (const std::string& type : splitSignature(types))
                    xml +=
                        "      <arg direction=\"" + std::string(direction) + "\" type=\"" + type + "\"/>\n";
            };
            arguments(member.in, "in");
            arguments(member.out, "out");
            xml += "    </method>\n";
        }
        xml += "  </interface>\n";
    }
    return xml + "</node>\n";
}

}  // namespace

// Splits a signature into its complete types: "a{ss}ii" into a{ss}, i, i.
std::vector<std::string> splitSignature(std::string_view signature) {
    std::vector<std::string> types;
    DBusSignatureIter iter;
    const std::string whole(signature);
    // An empty signature has no complete type, and an invalid one is rejected before the iterator
    // sees it; both give an empty list.
    if (whole.empty() || !dbus_signature_validate(whole.c_str(), nullptr)) return types;
    dbus_signature_iter_init(&iter, whole.c_str());
    // A do-while is used because a validated, non-empty signature holds at least one type. Each
    // type comes back as a new string that must be released with dbus_free.
    do {
        char* type = dbus_signature_iter_get_signature(&iter);
        types.emplace_back(type);
        dbus_free(type);
    } while (dbus_signature_iter_next(&iter));
    return types;
}

// Only method calls with a path and a member are answered; signals, replies and malformed calls
// are dropped with no reply. A missing interface becomes "", which the Introspect and Properties
// checks never match.
void Bridge::answer(DBusMessage* message) {
    if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL) return;
    const char* path = dbus_message_get_path(message);
    const char* interfaceName = dbus_message_get_interface(message);
    const char* memberName = dbus_message_get_member(message);
    if (!path || !memberName) return;
    const std::string_view interface = interfaceName ? interfaceName : "";
    const std::string_view method = memberName;
    const auto error = [&](const char* name, const char* text) {
        m_accessibilityBus->send(Message(dbus_message_new_error(message, name, text)));
    };
    // The reply is built before dispatch so handlers write straight into out. It is sent only when
    // the outcome is Answered; otherwise it is dropped and an error goes out instead.
    Message reply(dbus_message_new_method_return(message));
    DBusMessageIter out;
    dbus_message_iter_init_append(reply.get(), &out);
    // The registry's and a client's first question about us: we keep no
    // cache to hand over.
    if (std::strcmp(path, kCachePath) == 0 && interface == "org.a11y.atspi.Cache" && method == "GetItems") {
        DBusMessageIter items;
        // An empty array of the cache's item type: nothing cached, but the reply still carries the
        // signature callers parse.
        dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "((so)(so)(so)iiassusau)", &items);
        dbus_message_iter_close_container(&out, &items);
        m_accessibilityBus->send(std::move(reply));
        return;
    }
    // A path that names no object, or an object no longer in the tree, gets UnknownObject before
    // any interface is consulted.
    const auto object = objectAt(path);
    if (!object || !m_tree.exists(*object)) {
        error("org.freedesktop.DBus.Error.UnknownObject", "no such object");
        return;
    }
    Context context{m_tree, busName(), m_registryName, m_registryPath, m_applicationId};
    const std::vector<std::string_view> interfaces = interfacesOf(context, *object);
    Request request{context, *object, message, out};

    Outcome outcome = Outcome::Answered;
    if (interface == kIntrospectable && method == "Introspect") {
        appendString(out, introspection(interfaces));
    } else if (interface == DBUS_INTERFACE_PROPERTIES) {
        outcome = answerProperties(request, method, interfaces);
    } else if (const Member* member = findMember(interface, method, false);
               member && has(interfaces, interface)) {
        // A member found in the table still needs its interface on this object, so a Text call on
        // an object without Text gets UnknownMethod.
        outcome = member->handler(request);
    } else {
        error("org.freedesktop.DBus.Error.UnknownMethod", "the object has no such method");
        return;
    }
    // BadArguments and OutOfRange both become InvalidArgs and differ only in message text; Refused
    // becomes NotSupported.
    switch (outcome) {
        case Outcome::Answered:
            m_accessibilityBus->send(std::move(reply));
            break;
        case Outcome::BadArguments:
            error("org.freedesktop.DBus.Error.InvalidArgs", "arguments missing or of the wrong type");
            break;
        case Outcome::OutOfRange:
            error("org.freedesktop.DBus.Error.InvalidArgs", "offset or index out of range");
            break;
        case Outcome::Refused:
            error("org.freedesktop.DBus.Error.NotSupported", "the object does not allow that");
            break;
    }
}

Outcome Bridge::answerProperties(Request& request, std::string_view method,
                                 const std::vector<std::string_view>& interfaces) {
    // Get, Set and GetAll all take the interface name as argument 0, so a missing one is
    // InvalidArgs for every Properties method.
    const auto wanted = request.stringArgument(0);
    if (!wanted) return Outcome::BadArguments;
    if (method == "GetAll") {
        DBusMessageIter dictionary;
        dbus_message_iter_open_container(&request.out, DBUS_TYPE_ARRAY, "{sv}", &dictionary);
        // GetAll for an interface the object lacks answers an empty dictionary, not an error.
        if (has(interfaces, *wanted)) {
            for (const Member& member : members()) {
                if (member.interface != *wanted || member.kind == Member::Kind::Method) continue;
                DBusMessageIter entry;
                dbus_message_iter_open_container(&dictionary, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
                appendString(entry, member.name);
                // Each getter writes its variant into the dict entry through a Request whose out
                // is that entry. The getter's outcome is not checked.
                Request inner{request.context, request.object, request.call, entry};
                member.handler(inner);
                dbus_message_iter_close_container(&dictionary, &entry);
            }
        }
        dbus_message_iter_close_container(&request.out, &dictionary);
        return Outcome::Answered;
    }
    const auto property = request.stringArgument(1);
    if (!property) return Outcome::BadArguments;
    const Member* member = findMember(*wanted, *property, true);
    // An unknown property, or an interface the object lacks, is refused (NotSupported) rather than
    // called invalid.
    if (!member || !has(interfaces, *wanted)) return Outcome::Refused;
    if (method == "Get") return member->handler(request);
    // Any method name other than Get or Set, and Set on a member without a setter, is refused.
    if (method != "Set" || !member->setter) return Outcome::Refused;
    DBusMessageIter arguments, variant;
    // Skips argument 0 (interface) and argument 1 (property name) to reach the value. The setter
    // reads request.value, which points into this message and is valid only during the call.
    dbus_message_iter_init(request.call, &arguments);
    dbus_message_iter_next(&arguments);
    dbus_message_iter_next(&arguments);
    if (dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_VARIANT) return Outcome::BadArguments;
    dbus_message_iter_recurse(&arguments, &variant);
    request.value = &variant;
    return member->setter(request);
}

}  // namespace accessibility
