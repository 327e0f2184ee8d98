// org.a11y.atspi.Accessible, which every object has, and
// org.a11y.atspi.Application, which the root has.
#include <cstdlib>

#include "platform/accessibility/interfaces.h"

namespace accessibility {
namespace {

using Kind = Member::Kind;

// Property getters wrap their value in a variant, as a property Get answers; the methods further
// down append bare values instead.
Outcome name(Request& r) {
    appendVariantString(r.out, r.context.tree.name(r.object));
    return Outcome::Answered;
}

Outcome description(Request& r) {
    appendVariantString(r.out, r.context.tree.description(r.object));
    return Outcome::Answered;
}

// The application object answers with the registry's name and path; while that path is still empty
// kNullPath is sent, because D-Bus rejects an empty object path. Every other object names its tree
// parent on our own bus.
Outcome parent(Request& r) {
    if (r.object.isApplication())
        appendVariantReference(r.out, r.context.registryName,
                               r.context.registryPath.empty() ? kNullPath : r.context.registryPath);
    else
        appendVariantReference(r.out, r.context.busName, pathOf(r.context.tree.parent(r.object)));
    return Outcome::Answered;
}

Outcome childCount(Request& r) {
    appendVariantInt(r.out, static_cast<int32_t>(r.context.tree.children(r.object).size()));
    return Outcome::Answered;
}

Outcome locale(Request& r) {
    appendVariantString(r.out, "");
    return Outcome::Answered;
}

// Windows report the decimal control ID given by GetDlgCtrlID; the application object reports an
// empty string.
Outcome accessibleId(Request& r) {
    appendVariantString(r.out, r.object.isApplication() ? "" : std::to_string(GetDlgCtrlID(r.object.hwnd)));
    return Outcome::Answered;
}

// An index past the children gets the null object, as toolkits answer.
Outcome childAtIndex(Request& r) {
    // When intArgument yields nothing the call fails; a negative index is handled like one past
    // the end. Example: with 3 children, index 3 or -1 yields the null object and index 2 the last
    // child.
    const auto index = r.intArgument(0);
    if (!index) return Outcome::BadArguments;
    // Fetched once, so the bounds check and the indexing use the same list.
    const auto children = r.context.tree.children(r.object);
    if (*index < 0 || static_cast<size_t>(*index) >= children.size())
        r.appendNull(r.out);
    else
        r.appendObject(r.out, children[static_cast<size_t>(*index)]);
    return Outcome::Answered;
}

Outcome children(Request& r) {
    DBusMessageIter array;
    // The container's element signature must match the "a(so)" reply in the table, and each child
    // is written by r.appendObject.
    dbus_message_iter_open_container(&r.out, DBUS_TYPE_ARRAY, "(so)", &array);
    for (ObjectRef child : r.context.tree.children(r.object)) r.appendObject(array, child);
    dbus_message_iter_close_container(&r.out, &array);
    return Outcome::Answered;
}

Outcome indexInParent(Request& r) {
    appendInt(r.out, r.context.tree.indexInParent(r.object));
    return Outcome::Answered;
}

// No relations are reported, but an empty array of the declared element type is still written so
// the reply body matches the table's signature.
Outcome relationSet(Request& r) {
    DBusMessageIter array;
    dbus_message_iter_open_container(&r.out, DBUS_TYPE_ARRAY, "(ua(so))", &array);
    dbus_message_iter_close_container(&r.out, &array);
    return Outcome::Answered;
}

Outcome role(Request& r) {
    appendUint(r.out, r.context.tree.role(r.object));
    return Outcome::Answered;
}

// Serves both GetRoleName and GetLocalizedRoleName, so the two return the same text.
Outcome roleNameOf(Request& r) {
    appendString(r.out, roleName(r.context.tree.role(r.object)));
    return Outcome::Answered;
}

Outcome state(Request& r) {
    DBusMessageIter array;
    dbus_message_iter_open_container(&r.out, DBUS_TYPE_ARRAY, "u", &array);
    // Each word of the tree's state set is appended in order as one uint32.
    for (uint32_t word : r.context.tree.states(r.object)) appendUint(array, word);
    dbus_message_iter_close_container(&r.out, &array);
    return Outcome::Answered;
}

Outcome attributes(Request& r) {
    DBusMessageIter array;
    dbus_message_iter_open_container(&r.out, DBUS_TYPE_ARRAY, "{ss}", &array);
    dbus_message_iter_close_container(&r.out, &array);
    return Outcome::Answered;
}

// An empty ObjectRef names the root, the same object that the bridge hands the registry in Embed.
Outcome application(Request& r) {
    r.appendObject(r.out, {});
    return Outcome::Answered;
}

Outcome interfaces(Request& r) {
    DBusMessageIter array;
    dbus_message_iter_open_container(&r.out, DBUS_TYPE_ARRAY, "s", &array);
    for (std::string_view name : interfacesOf(r.context, r.object)) appendString(array, name);
    dbus_message_iter_close_container(&r.out, &array);
    return Outcome::Answered;
}

// Each entry gives the interface, member name, kind, argument and reply signatures, and the
// handler that writes the reply.
constexpr Member kAccessibleMembers[] = {
    {kAccessible, "Name", Kind::Property, "", "s", name},
    {kAccessible, "Description", Kind::Property, "", "s", description},
    {kAccessible, "Parent", Kind::Property, "", "(so)", parent},
    {kAccessible, "ChildCount", Kind::Property, "", "i", childCount},
    {kAccessible, "Locale", Kind::Property, "", "s", locale},
    {kAccessible, "AccessibleId", Kind::Property, "", "s", accessibleId},
    {kAccessible, "GetChildAtIndex", Kind::Method, "i", "(so)", childAtIndex},
    {kAccessible, "GetChildren", Kind::Method, "", "a(so)", children},
    {kAccessible, "GetIndexInParent", Kind::Method, "", "i", indexInParent},
    {kAccessible, "GetRelationSet", Kind::Method, "", "a(ua(so))", relationSet},
    {kAccessible, "GetRole", Kind::Method, "", "u", role},
    {kAccessible, "GetRoleName", Kind::Method, "", "s", roleNameOf},
    {kAccessible, "GetLocalizedRoleName", Kind::Method, "", "s", roleNameOf},
    {kAccessible, "GetState", Kind::Method, "", "au", state},
    {kAccessible, "GetAttributes", Kind::Method, "", "a{ss}", attributes},
    {kAccessible, "GetApplication", Kind::Method, "", "(so)", application},
    {kAccessible, "GetInterfaces", Kind::Method, "", "as", interfaces},
};

Outcome toolkitName(Request& r) {
    appendVariantString(r.out, "gallery");
    return Outcome::Answered;
}

Outcome version(Request& r) {
    appendVariantString(r.out, "1.0");
    return Outcome::Answered;
}

Outcome atspiVersion(Request& r) {
    appendVariantString(r.out, "2.1");
    return Outcome::Answered;
}

// Reads back whatever setId last stored in the context.
Outcome id(Request& r) {
    appendVariantInt(r.out, r.context.applicationId);
    return Outcome::Answered;
}

Outcome setId(Request& r) {
    // r.value points at the written value; any type but int32 is refused before
    // dbus_message_iter_get_basic, which would otherwise read it as the wrong type.
    if (dbus_message_iter_get_arg_type(r.value) != DBUS_TYPE_INT32) return Outcome::BadArguments;
    dbus_message_iter_get_basic(r.value, &r.context.applicationId);
    return Outcome::Answered;
}

Outcome applicationLocale(Request& r) {
    // The argument must be present, yet its value does not change the answer: LC_ALL, or an empty
    // string when it is unset.
    if (!r.intArgument(0)) return Outcome::BadArguments;
    const char* locale = std::getenv("LC_ALL");
    appendString(r.out, locale ? locale : "");
    return Outcome::Answered;
}

// Id is the only writable entry here, so it alone carries a setter as its seventh field.
constexpr Member kApplicationMembers[] = {
    {kApplication, "ToolkitName", Kind::Property, "", "s", toolkitName},
    {kApplication, "Version", Kind::Property, "", "s", version},
    {kApplication, "AtspiVersion", Kind::Property, "", "s", atspiVersion},
    {kApplication, "Id", Kind::WritableProperty, "", "i", id, setId},
    {kApplication, "GetLocale", Kind::Method, "u", "s", applicationLocale},
};

}  // namespace

// The span views a static constexpr array, so it stays valid for the life of the program.
std::span<const Member> accessibleMembers() {
    return kAccessibleMembers;
}

std::span<const Member> applicationMembers() {
    return kApplicationMembers;
}

}  // namespace accessibility
