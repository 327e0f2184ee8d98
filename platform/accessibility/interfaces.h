// The AT-SPI interfaces the bridge answers, as one table: each method and
// property of each interface, its signature as the interface defines it,
// and the free function over the tree that answers it. Requests are
// dispatched from the table, and Properties.GetAll and Introspect are made
// from it, so that what the bridge says it has and what it answers cannot
// part. Each interface's functions live in a file of their own
// (accessible_interface.cpp, component_interface.cpp, ...).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/accessibility/bus.h"
#include "platform/accessibility/tree.h"

namespace accessibility {

constexpr std::string_view kAccessible = "org.a11y.atspi.Accessible";
constexpr std::string_view kApplication = "org.a11y.atspi.Application";
constexpr std::string_view kComponent = "org.a11y.atspi.Component";
constexpr std::string_view kAction = "org.a11y.atspi.Action";
constexpr std::string_view kText = "org.a11y.atspi.Text";
constexpr std::string_view kEditableText = "org.a11y.atspi.EditableText";
constexpr std::string_view kSelection = "org.a11y.atspi.Selection";
constexpr std::string_view kValue = "org.a11y.atspi.Value";
constexpr const char* kNullPath = "/org/a11y/atspi/null";

// What the answers need of the bridge besides the tree.
struct Context {
    Tree& tree;
    std::string busName;  // ours on the accessibility bus
    std::string registryName, registryPath;
    int32_t& applicationId;  // the registry sets it
};

// One request to one object. A handler reads the call's arguments, appends
// its answer to `out` and says how it went.
struct Request {
    Context& context;
    ObjectRef object;
    DBusMessage* call;
    DBusMessageIter& out;
    // A property Set: the new value, inside its variant.
    DBusMessageIter* value = nullptr;

    std::optional<int32_t> intArgument(int index) const;
    std::optional<std::string> stringArgument(int index) const;
    std::optional<bool> boolArgument(int index) const;
    const user::AccessibleDescription& description() const { return context.tree.describe(object.hwnd); }
    void appendObject(DBusMessageIter& iter, ObjectRef other) const;
    void appendNull(DBusMessageIter& iter) const;
};

enum class Outcome {
    Answered,
    BadArguments,  // missing or of the wrong type: InvalidArgs
    OutOfRange,    // an offset, index or number the object does not have: InvalidArgs
    Refused,       // not for this object (a property that cannot be set): NotSupported
};

using Handler = Outcome (*)(Request& request);

struct Member {
    std::string_view interface;
    std::string_view name;
    enum class Kind { Method, Property, WritableProperty } kind;
    std::string_view in;   // a method's argument types
    std::string_view out;  // a method's answer, or the property's type
    Handler handler;       // a property's value is appended inside its variant by the bridge
    Handler setter = nullptr;
};

// Every member of every interface the bridge answers.
std::span<const Member> members();
const Member* findMember(std::string_view interface, std::string_view name, bool property);

// The interfaces an object has, in the order GetInterfaces tells them.
std::vector<std::string_view> interfacesOf(Context& context, ObjectRef object);

// The tables of each interface's file.
std::span<const Member> accessibleMembers();
std::span<const Member> applicationMembers();
std::span<const Member> componentMembers();
std::span<const Member> actionMembers();
std::span<const Member> textMembers();
std::span<const Member> editableTextMembers();
std::span<const Member> selectionMembers();
std::span<const Member> valueMembers();

// A signature split into its complete types: "a{ss}ii" into a{ss}, i, i.
std::vector<std::string> splitSignature(std::string_view signature);

// The role's name as AT-SPI spells it.
std::string roleName(uint32_t role);

}  // namespace accessibility
