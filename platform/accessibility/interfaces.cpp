/*
 * Joins the per-interface tables into one list, finds members in it, reads call arguments for
 * handlers, and decides which interfaces an object offers. members() builds the list once, on
 * first use; findMember scans it on every call. Argument readers return nullopt on a missing or
 * mistyped argument, which handlers turn into BadArguments.
 */
#include "platform/accessibility/interfaces.h"

namespace accessibility {
namespace {

// Moves iter to argument index; gives false when the message has no arguments or fewer than index
// plus one, for example index 1 on a call with one argument.
bool argumentAt(DBusMessage* call, int index, DBusMessageIter& iter) {
    if (!dbus_message_iter_init(call, &iter)) return false;
    for (int i = 0; i < index; ++i)
        if (!dbus_message_iter_next(&iter)) return false;
    return true;
}

// The order of the tables here is the order findMember searches, so an earlier table wins when two
// rows have the same interface and name.
std::vector<Member> allMembers() {
    std::vector<Member> all;
    for (auto part : {accessibleMembers(), applicationMembers(), componentMembers(), actionMembers(),
                      textMembers(), editableTextMembers(), selectionMembers(), valueMembers()})
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace

// Accepts either INT32 or UINT32; an unsigned value above the largest int32 becomes negative
// (4294967295 becomes -1), which the handlers' range checks then turn away.
std::optional<int32_t> Request::intArgument(int index) const {
    DBusMessageIter iter;
    if (!argumentAt(call, index, iter)) return std::nullopt;
    const int type = dbus_message_iter_get_arg_type(&iter);
    if (type == DBUS_TYPE_INT32) {
        int32_t value = 0;
        dbus_message_iter_get_basic(&iter, &value);
        return value;
    }
    if (type == DBUS_TYPE_UINT32) {
        uint32_t value = 0;
        dbus_message_iter_get_basic(&iter, &value);
        return static_cast<int32_t>(value);
    }
    return std::nullopt;
}

// A null string from libdbus becomes an empty string, so callers never see null.
std::optional<std::string> Request::stringArgument(int index) const {
    DBusMessageIter iter;
    if (!argumentAt(call, index, iter) || dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_STRING)
        return std::nullopt;
    const char* text = nullptr;
    dbus_message_iter_get_basic(&iter, &text);
    return std::string(text ? text : "");
}

// Any nonzero dbus_bool_t reads as true.
std::optional<bool> Request::boolArgument(int index) const {
    DBusMessageIter iter;
    if (!argumentAt(call, index, iter) || dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_BOOLEAN)
        return std::nullopt;
    dbus_bool_t value = FALSE;
    dbus_message_iter_get_basic(&iter, &value);
    return value != FALSE;
}

void Request::appendObject(DBusMessageIter& iter, ObjectRef other) const {
    appendReference(iter, context.busName, pathOf(other));
}

// The null object is an empty bus name with the null path.
void Request::appendNull(DBusMessageIter& iter) const {
    appendReference(iter, "", kNullPath);
}

// A function-local static is built once, on first use, and C++ makes that first build happen once
// even with several threads.
std::span<const Member> members() {
    static const std::vector<Member> all = allMembers();
    return all;
}

// With property true, both Property and WritableProperty rows match; with false, only Method rows.
// Gives nullptr when nothing matches.
const Member* findMember(std::string_view interface, std::string_view name, bool property) {
    for (const Member& member : members())
        if (member.interface == interface && member.name == name &&
            (member.kind != Member::Kind::Method) == property)
            return &member;
    return nullptr;
}

// The application offers only Accessible and Application, and list items only Accessible and
// Component. A window adds the rest from its description: EditableText needs both text and
// replaceText, and Selection needs items and selectItem.
std::vector<std::string_view> interfacesOf(Context& context, ObjectRef object) {
    std::vector<std::string_view> names{kAccessible};
    if (object.isApplication()) {
        names.push_back(kApplication);
        return names;
    }
    names.push_back(kComponent);
    if (object.item >= 0) return names;
    const auto& description = context.tree.describe(object.hwnd);
    if (!description.actions.empty()) names.push_back(kAction);
    if (description.value) names.push_back(kValue);
    if (description.text) names.push_back(kText);
    if (description.text && description.replaceText) names.push_back(kEditableText);
    if (!description.items.empty() && description.selectItem) names.push_back(kSelection);
    return names;
}

// A role that is not listed gets "unknown".
std::string roleName(uint32_t role) {
    switch (role) {
        case 75:
            return "application";
        case 23:
            return "frame";
        case 29:
            return "label";
        case 43:
            return "push button";
        case 7:
            return "check box";
        case 44:
            return "radio button";
        case 39:
            return "panel";
        case 61:
            return "text";
        case 52:
            return "spin button";
        case 51:
            return "slider";
        case 48:
            return "scroll bar";
        case 11:
            return "combo box";
        case 31:
            return "list";
        case 32:
            return "list item";
        case 12:
            return "date editor";
        case 5:
            return "calendar";
        case 56:
            return "table cell";
        case 33:
            return "menu";
        case 35:
            return "menu item";
    }
    return "unknown";
}

}  // namespace accessibility
