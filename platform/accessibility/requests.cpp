// The bridge's answers to assistive technology: the AT-SPI interfaces of
// every object, read from the tree between messages.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/accessibility/bridge_state.h"
#include "platform/accessibility/utf8.h"

namespace accessibility {
namespace {

constexpr std::string_view kAccessible = "org.a11y.atspi.Accessible";
constexpr std::string_view kApplication = "org.a11y.atspi.Application";
constexpr std::string_view kComponent = "org.a11y.atspi.Component";
constexpr std::string_view kAction = "org.a11y.atspi.Action";
constexpr std::string_view kText = "org.a11y.atspi.Text";
constexpr std::string_view kEditableText = "org.a11y.atspi.EditableText";
constexpr std::string_view kSelection = "org.a11y.atspi.Selection";
constexpr std::string_view kValue = "org.a11y.atspi.Value";
constexpr std::string_view kCache = "org.a11y.atspi.Cache";
constexpr const char* kNullPath = "/org/a11y/atspi/null";

// Reads the leading arguments of a call; false when they are not there.
bool readInt(DBusMessage* call, int index, int32_t& value) {
    DBusMessageIter iter;
    if (!dbus_message_iter_init(call, &iter)) return false;
    for (int i = 0; i < index; ++i)
        if (!dbus_message_iter_next(&iter)) return false;
    const int type = dbus_message_iter_get_arg_type(&iter);
    if (type == DBUS_TYPE_INT32) {
        dbus_message_iter_get_basic(&iter, &value);
    } else if (type == DBUS_TYPE_UINT32) {
        uint32_t unsignedValue = 0;
        dbus_message_iter_get_basic(&iter, &unsignedValue);
        value = static_cast<int32_t>(unsignedValue);
    } else {
        return false;
    }
    return true;
}

bool readString(DBusMessage* call, int index, std::string& value) {
    DBusMessageIter iter;
    if (!dbus_message_iter_init(call, &iter)) return false;
    for (int i = 0; i < index; ++i)
        if (!dbus_message_iter_next(&iter)) return false;
    if (dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_STRING) return false;
    const char* text = nullptr;
    dbus_message_iter_get_basic(&iter, &text);
    value = text ? text : "";
    return true;
}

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

// The run of text around a character offset that a screen reader reads as
// the caret moves: the character, the word with the spaces after it, or the
// line with its line break. Offsets count characters.
struct Run {
    int start = 0, end = 0;
};
enum class Unit { Character, Word, Line };

Run runAt(const std::u32string& text, int offset, Unit unit) {
    const int size = static_cast<int>(text.size());
    offset = std::clamp(offset, 0, size);
    if (unit == Unit::Character) return {offset, std::min(offset + 1, size)};
    if (unit == Unit::Line) {
        int start = offset, end = offset;
        while (start > 0 && text[static_cast<size_t>(start - 1)] != U'\n') --start;
        while (end < size && text[static_cast<size_t>(end)] != U'\n') ++end;
        return {start, std::min(end + 1, size)};
    }
    const auto space = [&](int i) {
        return text[static_cast<size_t>(i)] == U' ' || text[static_cast<size_t>(i)] == U'\r' ||
               text[static_cast<size_t>(i)] == U'\n';
    };
    int start = offset;
    while (start < size && start > 0 && space(start)) --start;
    while (start > 0 && !space(start - 1)) --start;
    int end = start;
    while (end < size && !space(end)) ++end;
    while (end < size && space(end)) ++end;
    return {start, end};
}

std::u32string toCharacters(std::string_view utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = lead < 0x80 ? lead : lead < 0xE0 ? lead & 0x1F : lead < 0xF0 ? lead & 0x0F : lead & 0x07;
        for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(c);
        i += length;
    }
    return out;
}

}  // namespace

void Bridge::appendObject(DBusMessageIter& iter, ObjectRef object) {
    appendReference(iter, busName(), pathOf(object));
}

std::vector<std::string> Bridge::interfacesOf(ObjectRef object) {
    std::vector<std::string> names{std::string(kAccessible)};
    if (object.isApplication()) {
        names.emplace_back(kApplication);
        return names;
    }
    names.emplace_back(kComponent);
    if (object.item >= 0) return names;
    const auto& description = m_tree.describe(object.hwnd);
    if (!description.actions.empty()) names.emplace_back(kAction);
    if (description.value) names.emplace_back(kValue);
    if (description.text) names.emplace_back(kText);
    if (description.text && description.replaceText) names.emplace_back(kEditableText);
    if (!description.items.empty() && description.selectItem) names.emplace_back(kSelection);
    return names;
}

void Bridge::answer(DBusMessage* message) {
    if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL) return;
    const char* path = dbus_message_get_path(message);
    const char* interfaceName = dbus_message_get_interface(message);
    const char* memberName = dbus_message_get_member(message);
    if (!path || !memberName) return;
    const std::string_view interface = interfaceName ? interfaceName : "";
    const std::string_view method = memberName;
    auto error = [&](const char* name, const char* text) {
        Message reply(dbus_message_new_error(message, name, text));
        m_accessibilityBus->send(std::move(reply));
    };
    // The registry's and a client's first question about us.
    if (std::strcmp(path, "/org/a11y/atspi/cache") == 0 && interface == kCache && method == "GetItems") {
        Message reply(dbus_message_new_method_return(message));
        DBusMessageIter iter, items;
        dbus_message_iter_init_append(reply.get(), &iter);
        dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "((so)(so)(so)iiassusau)", &items);
        dbus_message_iter_close_container(&iter, &items);
        m_accessibilityBus->send(std::move(reply));
        return;
    }
    const auto object = objectAt(path);
    if (!object || !m_tree.exists(*object)) {
        error("org.freedesktop.DBus.Error.UnknownObject", "no such object");
        return;
    }
    Message reply(dbus_message_new_method_return(message));
    bool answered = false;
    m_invalid = nullptr;
    if (interface == DBUS_INTERFACE_PROPERTIES) {
        std::string wanted, property;
        DBusMessageIter iter;
        dbus_message_iter_init_append(reply.get(), &iter);
        if (method == "Get" && readString(message, 0, wanted) && readString(message, 1, property)) {
            answered = answerProperty(*object, wanted, property, iter);
        } else if (method == "GetAll" && readString(message, 0, wanted)) {
            DBusMessageIter dictionary;
            dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "{sv}", &dictionary);
            for (const char* name : {"Name", "Description", "Parent", "ChildCount", "Locale", "AccessibleId",
                                     "ToolkitName", "Version", "AtspiVersion", "Id", "MinimumValue",
                                     "MaximumValue", "CurrentValue", "MinimumIncrement", "Text",
                                     "CharacterCount", "CaretOffset", "NActions", "NSelectedChildren"}) {
                Message scratch(dbus_message_new_method_return(message));
                DBusMessageIter probe;
                dbus_message_iter_init_append(scratch.get(), &probe);
                if (!answerProperty(*object, wanted, name, probe)) continue;
                DBusMessageIter entry;
                dbus_message_iter_open_container(&dictionary, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
                appendString(entry, name);
                answerProperty(*object, wanted, name, entry);
                dbus_message_iter_close_container(&dictionary, &entry);
            }
            dbus_message_iter_close_container(&iter, &dictionary);
            answered = true;
        } else if (method == "Set" && readString(message, 0, wanted) && readString(message, 1, property)) {
            DBusMessageIter args, variant;
            dbus_message_iter_init(message, &args);
            dbus_message_iter_next(&args);
            dbus_message_iter_next(&args);
            if (dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_VARIANT) {
                dbus_message_iter_recurse(&args, &variant);
                const int type = dbus_message_iter_get_arg_type(&variant);
                if (wanted == kApplication && property == "Id" && type == DBUS_TYPE_INT32) {
                    dbus_message_iter_get_basic(&variant, &m_applicationId);
                    answered = true;
                } else if (wanted == kValue && property == "CurrentValue" && type == DBUS_TYPE_DOUBLE &&
                           !object->isApplication() && object->item < 0) {
                    double value = 0;
                    dbus_message_iter_get_basic(&variant, &value);
                    const auto& description = m_tree.describe(object->hwnd);
                    answered = description.setValue && description.setValue(value);
                    m_tree.forget();
                }
            }
        }
    } else if (interface == kAccessible) {
        answered = answerAccessible(message, *object, method, reply.get());
    } else if (interface == kApplication && object->isApplication() && method == "GetLocale") {
        DBusMessageIter iter;
        dbus_message_iter_init_append(reply.get(), &iter);
        const char* locale = std::getenv("LC_ALL");
        appendString(iter, locale ? locale : "");
        answered = true;
    } else if (!object->isApplication()) {
        if (interface == kComponent) answered = answerComponent(message, *object, method, reply.get());
        if (interface == kAction) answered = answerAction(message, *object, method, reply.get());
        if (interface == kText) answered = answerText(message, *object, method, reply.get());
        if (interface == kEditableText) answered = answerEditableText(message, *object, method, reply.get());
        if (interface == kSelection) answered = answerSelection(message, *object, method, reply.get());
    }
    if (!answered) {
        if (m_invalid)
            error("org.freedesktop.DBus.Error.InvalidArgs", m_invalid);
        else
            error("org.freedesktop.DBus.Error.UnknownMethod", "not answered here");
        return;
    }
    m_accessibilityBus->send(std::move(reply));
}

bool Bridge::answerProperty(ObjectRef object, std::string_view interface, std::string_view property,
                            DBusMessageIter& out) {
    if (interface == kAccessible) {
        if (property == "Name") {
            appendVariantString(out, m_tree.name(object));
        } else if (property == "Description") {
            appendVariantString(out, m_tree.description(object));
        } else if (property == "Parent") {
            if (object.isApplication())
                appendVariantReference(out, m_registryName,
                                       m_registryPath.empty() ? kNullPath : m_registryPath);
            else
                appendVariantReference(out, busName(), pathOf(m_tree.parent(object)));
        } else if (property == "ChildCount") {
            appendVariantInt(out, static_cast<int32_t>(m_tree.children(object).size()));
        } else if (property == "Locale") {
            appendVariantString(out, "");
        } else if (property == "AccessibleId") {
            appendVariantString(out, object.isApplication() ? "" : std::to_string(GetDlgCtrlID(object.hwnd)));
        } else {
            return false;
        }
        return true;
    }
    if (interface == kApplication && object.isApplication()) {
        if (property == "ToolkitName") {
            appendVariantString(out, "gallery");
        } else if (property == "Version" || property == "AtspiVersion") {
            appendVariantString(out, property == "Version" ? "1.0" : "2.1");
        } else if (property == "Id") {
            appendVariantInt(out, m_applicationId);
        } else {
            return false;
        }
        return true;
    }
    if (object.isApplication() || object.item >= 0) return false;
    const auto& description = m_tree.describe(object.hwnd);
    if (interface == kValue && description.value) {
        const auto& value = *description.value;
        if (property == "MinimumValue") {
            appendVariantDouble(out, value.minimum);
        } else if (property == "MaximumValue") {
            appendVariantDouble(out, value.maximum);
        } else if (property == "CurrentValue") {
            appendVariantDouble(out, value.current);
        } else if (property == "MinimumIncrement") {
            appendVariantDouble(out, value.step);
        } else if (property == "Text") {
            appendVariantString(out, description.text ? description.text->utf8 : "");
        } else {
            return false;
        }
        return true;
    }
    if (interface == kText && description.text) {
        if (property == "CharacterCount") {
            appendVariantInt(out, characterCount(validUtf8(description.text->utf8)));
        } else if (property == "CaretOffset") {
            appendVariantInt(out, description.text->caret);
        } else {
            return false;
        }
        return true;
    }
    if (interface == kAction && property == "NActions") {
        appendVariantInt(out, static_cast<int32_t>(description.actions.size()));
        return true;
    }
    if (interface == kSelection && property == "NSelectedChildren") {
        int count = 0;
        for (const auto& item : description.items)
            if (item.states & user::accessible_state::Selected) ++count;
        appendVariantInt(out, count);
        return true;
    }
    return false;
}

bool Bridge::answerAccessible(DBusMessage* call, ObjectRef object, std::string_view method,
                              DBusMessage* reply) {
    DBusMessageIter iter;
    dbus_message_iter_init_append(reply, &iter);
    if (method == "GetChildAtIndex") {
        int32_t index = 0;
        if (!readInt(call, 0, index)) return false;
        const auto children = m_tree.children(object);
        if (index < 0 || static_cast<size_t>(index) >= children.size())
            appendReference(iter, "", kNullPath);
        else
            appendObject(iter, children[static_cast<size_t>(index)]);
    } else if (method == "GetChildren") {
        DBusMessageIter array;
        dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "(so)", &array);
        for (ObjectRef child : m_tree.children(object)) appendObject(array, child);
        dbus_message_iter_close_container(&iter, &array);
    } else if (method == "GetIndexInParent") {
        appendInt(iter, m_tree.indexInParent(object));
    } else if (method == "GetRelationSet") {
        DBusMessageIter array;
        dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "(ua(so))", &array);
        dbus_message_iter_close_container(&iter, &array);
    } else if (method == "GetRole") {
        appendUint(iter, m_tree.role(object));
    } else if (method == "GetRoleName" || method == "GetLocalizedRoleName") {
        appendString(iter, roleName(m_tree.role(object)));
    } else if (method == "GetState") {
        const StateSet states = m_tree.states(object);
        DBusMessageIter array;
        dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "u", &array);
        for (uint32_t word : states) appendUint(array, word);
        dbus_message_iter_close_container(&iter, &array);
    } else if (method == "GetAttributes") {
        DBusMessageIter array;
        dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "{ss}", &array);
        dbus_message_iter_close_container(&iter, &array);
    } else if (method == "GetApplication") {
        appendObject(iter, {});
    } else if (method == "GetInterfaces") {
        DBusMessageIter array;
        dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "s", &array);
        for (const std::string& name : interfacesOf(object)) appendString(array, name);
        dbus_message_iter_close_container(&iter, &array);
    } else {
        return false;
    }
    return true;
}

bool Bridge::answerComponent(DBusMessage* call, ObjectRef object, std::string_view method,
                             DBusMessage* reply) {
    DBusMessageIter iter;
    dbus_message_iter_init_append(reply, &iter);
    int32_t type = 0;
    if (method == "GetExtents" || method == "GetPosition" || method == "GetSize") {
        readInt(call, 0, type);
        const Extents extents = m_tree.extents(object, static_cast<CoordinateType>(type));
        DBusMessageIter box;
        dbus_message_iter_open_container(&iter, DBUS_TYPE_STRUCT, nullptr, &box);
        if (method != "GetSize") {
            appendInt(box, extents.x);
            appendInt(box, extents.y);
        }
        if (method != "GetPosition") {
            appendInt(box, extents.width);
            appendInt(box, extents.height);
        }
        dbus_message_iter_close_container(&iter, &box);
    } else if (method == "Contains") {
        int32_t x = 0, y = 0;
        if (!readInt(call, 0, x) || !readInt(call, 1, y)) return false;
        readInt(call, 2, type);
        const Extents e = m_tree.extents(object, static_cast<CoordinateType>(type));
        appendBool(iter, x >= e.x && y >= e.y && x < e.x + e.width && y < e.y + e.height);
    } else if (method == "GetLayer") {
        appendUint(iter, 3);
    } else if (method == "GetMDIZOrder") {
        int16_t order = 0;
        dbus_message_iter_append_basic(&iter, DBUS_TYPE_INT16, &order);
    } else if (method == "GetAlpha") {
        appendDouble(iter, 1.0);
    } else if (method == "GrabFocus") {
        const bool can = object.item < 0 && IsWindowEnabled(object.hwnd) && IsWindowVisible(object.hwnd);
        if (can) {
            HWND target = m_tree.describe(object.hwnd).standsFor;
            SetFocus(target ? target : object.hwnd);
            m_tree.forget();
        }
        appendBool(iter, can);
    } else {
        return false;
    }
    return true;
}

bool Bridge::answerAction(DBusMessage* call, ObjectRef object, std::string_view method, DBusMessage* reply) {
    if (object.item >= 0) return false;
    const auto& actions = m_tree.describe(object.hwnd).actions;
    DBusMessageIter iter;
    dbus_message_iter_init_append(reply, &iter);
    if (method == "GetActions") {
        DBusMessageIter array;
        dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "(sss)", &array);
        for (const auto& action : actions) {
            DBusMessageIter entry;
            dbus_message_iter_open_container(&array, DBUS_TYPE_STRUCT, nullptr, &entry);
            appendString(entry, action.name);
            appendString(entry, "");
            appendString(entry, "");
            dbus_message_iter_close_container(&array, &entry);
        }
        dbus_message_iter_close_container(&iter, &array);
        return true;
    }
    int32_t index = 0;
    if (!readInt(call, 0, index)) return false;
    const bool valid = index >= 0 && static_cast<size_t>(index) < actions.size();
    if (method == "GetName" || method == "GetLocalizedName") {
        appendString(iter, valid ? actions[static_cast<size_t>(index)].name : "");
    } else if (method == "GetDescription" || method == "GetKeyBinding") {
        appendString(iter, "");
    } else if (method == "DoAction") {
        // The action only posts its message: the window hears it when the
        // loop takes it, and the caller is answered now.
        const bool enabled = IsWindowEnabled(object.hwnd);
        if (valid && enabled) actions[static_cast<size_t>(index)].perform();
        appendBool(iter, valid && enabled);
    } else {
        return false;
    }
    return true;
}

bool Bridge::invalid(const char* why) {
    m_invalid = why;
    return false;
}

bool Bridge::answerText(DBusMessage* call, ObjectRef object, std::string_view method, DBusMessage* reply) {
    if (object.item >= 0) return false;
    const auto& description = m_tree.describe(object.hwnd);
    if (!description.text) return false;
    const std::string text = validUtf8(description.text->utf8);
    const int count = characterCount(text);
    DBusMessageIter iter;
    dbus_message_iter_init_append(reply, &iter);
    const auto clamp = [&](int offset) { return std::clamp(offset < 0 ? count : offset, 0, count); };
    const auto validOffset = [&](int offset) { return offset >= 0 && offset <= count; };
    const std::pair<int, int> selection{
        std::min(description.text->selectionStart, description.text->selectionEnd),
        std::max(description.text->selectionStart, description.text->selectionEnd)};
    const bool hasSelection = selection.first != selection.second;
    if (method == "GetText") {
        int32_t start = 0, end = 0;
        if (!readInt(call, 0, start) || !readInt(call, 1, end)) return false;
        const size_t from = byteOffset(text, clamp(start)), to = byteOffset(text, clamp(end));
        appendString(iter, to > from ? std::string_view(text).substr(from, to - from) : "");
    } else if (method == "SetCaretOffset") {
        int32_t offset = 0;
        if (!readInt(call, 0, offset)) return false;
        const bool done = description.setCaret && description.setCaret(clamp(offset));
        m_tree.forget();
        appendBool(iter, done);
    } else if (method == "GetNSelections") {
        appendInt(iter, hasSelection ? 1 : 0);
    } else if (method == "GetSelection") {
        // The one selection there can be; index 0 without one is empty.
        int32_t index = 0;
        if (!readInt(call, 0, index)) return false;
        if (index != 0) return invalid("no such selection");
        appendInt(iter, hasSelection ? selection.first : 0);
        appendInt(iter, hasSelection ? selection.second : 0);
    } else if (method == "SetSelection" || method == "AddSelection") {
        int32_t index = 0, start = 0, end = 0;
        const int first = method == "SetSelection" ? 1 : 0;
        if (!readInt(call, first, start) || !readInt(call, first + 1, end)) return false;
        if (method == "SetSelection" && (!readInt(call, 0, index) || index != 0))
            return invalid("no such selection");
        if (!validOffset(start) || !validOffset(end)) return invalid("offset out of range");
        const bool done = description.setSelection && description.setSelection(start, end);
        m_tree.forget();
        appendBool(iter, done);
    } else if (method == "RemoveSelection") {
        int32_t index = 0;
        if (!readInt(call, 0, index)) return false;
        if (index != 0) return invalid("no such selection");
        const bool done = description.setSelection && hasSelection &&
                          description.setSelection(description.text->caret, description.text->caret);
        m_tree.forget();
        appendBool(iter, done);
    } else if (method == "GetAttributes" || method == "GetAttributeRun") {
        // The text has one look throughout: one run with no attributes of
        // its own.
        int32_t offset = 0;
        if (!readInt(call, 0, offset)) return false;
        if (!validOffset(offset)) return invalid("offset out of range");
        DBusMessageIter attributes;
        dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "{ss}", &attributes);
        dbus_message_iter_close_container(&iter, &attributes);
        appendInt(iter, 0);
        appendInt(iter, count);
    } else if (method == "GetAttributeValue") {
        int32_t offset = 0;
        if (!readInt(call, 0, offset)) return false;
        if (!validOffset(offset)) return invalid("offset out of range");
        appendString(iter, "");
    } else if (method == "GetDefaultAttributes" || method == "GetDefaultAttributeSet") {
        DBusMessageIter attributes;
        dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "{ss}", &attributes);
        dbus_message_iter_close_container(&iter, &attributes);
    } else if (method == "GetCharacterExtents" || method == "GetRangeExtents") {
        int32_t start = 0, end = 0, type = 0;
        const bool range = method == "GetRangeExtents";
        if (!readInt(call, 0, start) || (range && !readInt(call, 1, end)) ||
            !readInt(call, range ? 2 : 1, type))
            return false;
        if (!range) end = start + 1;
        if (start < 0 || start > count || end < start || end > count) return invalid("offset out of range");
        RECT box{};
        if (description.text->characterBox && start < count) {
            box = description.text->characterBox(start);
            for (int i = start + 1; i < end; ++i) {
                const RECT next = description.text->characterBox(i);
                UnionRect(&box, &box, &next);
            }
        }
        const Extents extents = m_tree.clientBox(object.hwnd, box, static_cast<CoordinateType>(type));
        appendInt(iter, extents.x);
        appendInt(iter, extents.y);
        appendInt(iter, extents.width);
        appendInt(iter, extents.height);
    } else if (method == "GetOffsetAtPoint") {
        int32_t x = 0, y = 0, type = 0;
        if (!readInt(call, 0, x) || !readInt(call, 1, y) || !readInt(call, 2, type)) return false;
        const POINT client = m_tree.clientPoint(object.hwnd, x, y, static_cast<CoordinateType>(type));
        RECT inside{};
        GetClientRect(object.hwnd, &inside);
        const bool within = PtInRect(&inside, client) != FALSE;
        appendInt(iter, within && description.text->offsetAt ? description.text->offsetAt(client) : -1);
    } else if (method == "GetBoundedRanges") {
        DBusMessageIter ranges;
        dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "(iisv)", &ranges);
        dbus_message_iter_close_container(&iter, &ranges);
    } else if (method == "ScrollSubstringTo" || method == "ScrollSubstringToPoint") {
        appendBool(iter, false);
    } else if (method == "GetStringAtOffset" || method == "GetTextAtOffset" ||
               method == "GetTextBeforeOffset" || method == "GetTextAfterOffset") {
        // GetStringAtOffset names a granularity (character, word, sentence,
        // line, paragraph), GetTextAtOffset a boundary (character, word
        // start or end, sentence start or end, line start or end); sentences
        // and paragraphs are read as lines.
        int32_t offset = 0, kind = 0;
        if (!readInt(call, 0, offset) || !readInt(call, 1, kind)) return false;
        if (!validOffset(offset)) return invalid("offset out of range");
        if (kind < 0 || kind > (method == "GetStringAtOffset" ? 4 : 6)) return invalid("no such granularity");
        const bool word = method == "GetStringAtOffset" ? kind == 1 : kind == 1 || kind == 2;
        const Unit unit = kind == 0 ? Unit::Character : word ? Unit::Word : Unit::Line;
        const std::u32string characters = toCharacters(text);
        Run run = runAt(characters, offset, unit);
        // The run before the one at the offset, or after it; empty at either end.
        if (method == "GetTextBeforeOffset")
            run = run.start > 0 ? runAt(characters, run.start - 1, unit) : Run{0, 0};
        else if (method == "GetTextAfterOffset")
            run = run.end < count ? runAt(characters, run.end, unit) : Run{count, count};
        const size_t from = byteOffset(text, run.start), to = byteOffset(text, run.end);
        appendString(iter, std::string_view(text).substr(from, to - from));
        appendInt(iter, run.start);
        appendInt(iter, run.end);
    } else if (method == "GetCharacterAtOffset") {
        int32_t offset = 0;
        if (!readInt(call, 0, offset)) return false;
        int32_t character = 0;
        if (offset >= 0 && offset < count) {
            const size_t at = byteOffset(text, offset);
            const auto lead = static_cast<unsigned char>(text[at]);
            const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            character = lead < 0x80   ? lead
                        : lead < 0xE0 ? lead & 0x1F
                        : lead < 0xF0 ? lead & 0x0F
                                      : lead & 0x07;
            for (size_t i = 1; i < length; ++i)
                character = (character << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        }
        appendInt(iter, character);
    } else {
        return false;
    }
    return true;
}

bool Bridge::answerEditableText(DBusMessage* call, ObjectRef object, std::string_view method,
                                DBusMessage* reply) {
    if (object.item >= 0) return false;
    const auto& description = m_tree.describe(object.hwnd);
    if (!description.text || !description.replaceText) return false;
    const int count = characterCount(validUtf8(description.text->utf8));
    bool done = false;
    std::string text;
    int32_t start = 0, end = 0;
    if (method == "SetTextContents" && readString(call, 0, text)) {
        done = description.replaceText(0, count, validUtf8(text));
    } else if (method == "InsertText" && readInt(call, 0, start) && readString(call, 1, text)) {
        start = std::clamp(start, 0, count);
        done = description.replaceText(start, start, validUtf8(text));
    } else if (method == "DeleteText" && readInt(call, 0, start) && readInt(call, 1, end)) {
        start = std::clamp(start, 0, count);
        end = std::clamp(end, start, count);
        done = description.replaceText(start, end, "");
    } else {
        return false;
    }
    m_tree.forget();
    DBusMessageIter iter;
    dbus_message_iter_init_append(reply, &iter);
    appendBool(iter, done);
    return true;
}

bool Bridge::answerSelection(DBusMessage* call, ObjectRef object, std::string_view method,
                             DBusMessage* reply) {
    if (object.item >= 0) return false;
    const auto& description = m_tree.describe(object.hwnd);
    if (description.items.empty() || !description.selectItem) return false;
    const auto selectItem = description.selectItem;
    std::vector<int> selected;
    for (size_t i = 0; i < description.items.size(); ++i)
        if (description.items[i].states & user::accessible_state::Selected)
            selected.push_back(static_cast<int>(i));
    const int items = static_cast<int>(description.items.size());
    DBusMessageIter iter;
    dbus_message_iter_init_append(reply, &iter);
    int32_t index = 0;
    if (method == "GetSelectedChild" && readInt(call, 0, index)) {
        if (index >= 0 && static_cast<size_t>(index) < selected.size())
            appendObject(iter, {object.hwnd, selected[static_cast<size_t>(index)]});
        else
            appendReference(iter, "", kNullPath);
        return true;
    }
    bool done = false;
    if (method == "SelectChild" && readInt(call, 0, index)) {
        done = index >= 0 && index < items && selectItem(index, true);
    } else if (method == "DeselectChild" && readInt(call, 0, index)) {
        done = index >= 0 && index < items && selectItem(index, false);
    } else if (method == "DeselectSelectedChild" && readInt(call, 0, index)) {
        done = index >= 0 && static_cast<size_t>(index) < selected.size() &&
               selectItem(selected[static_cast<size_t>(index)], false);
    } else if (method == "IsChildSelected" && readInt(call, 0, index)) {
        done = std::find(selected.begin(), selected.end(), index) != selected.end();
    } else if (method == "SelectAll") {
        done = true;
        for (int i = 0; i < items; ++i) done = selectItem(i, true) && done;
    } else if (method == "ClearSelection") {
        done = true;
        for (int i : selected) done = selectItem(i, false) && done;
    } else {
        return false;
    }
    m_tree.forget();
    appendBool(iter, done);
    return true;
}

}  // namespace accessibility
