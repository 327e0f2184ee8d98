// org.a11y.atspi.Action: what a control does when pressed, by its name, in
// the program's language, and the key that does the same.
#include <cctype>

#include "platform/accessibility/interfaces.h"
#include "platform/accessibility/utf8.h"

namespace accessibility {
namespace {

using Kind = Member::Kind;
using user::AccessibleRole;

// The names a screen reader reads to the user; the program speaks German.
std::string localized(const std::string& name) {
    // Matching is exact and case-sensitive; a name not listed, such as "open", is returned
    // unchanged.
    static constexpr std::pair<std::string_view, const char*> kNames[] = {
        {"click", "Klicken"}, {"press", "Drücken"}, {"toggle", "Umschalten"}, {"activate", "Aktivieren"}};
    for (auto [english, german] : kNames)
        if (name == english) return german;
    return name;
}

// The key that does what the action does: the caption's mnemonic with Alt,
// else the key the control itself answers.
std::string keyBinding(Request& r) {
    // The caption is read into a fixed buffer of 256 wide characters, so a mnemonic beyond what
    // fits is not seen.
    wchar_t caption[256];
    const int length = GetWindowTextW(r.object.hwnd, caption, 256);
    // The bound i + 1 < length ignores a trailing ampersand. Example: "Save && &Quit" skips the
    // "&&" pair as a literal ampersand, then finds "&Q" and returns "<Alt>q".
    for (int i = 0; i + 1 < length; ++i) {
        if (caption[i] != L'&') continue;
        if (caption[i + 1] == L'&') {
            ++i;
            continue;
        }
        // A mnemonic outside ASCII is passed over and the scan goes on to the next ampersand.
        if (caption[i + 1] < 0x80)
            return "<Alt>" + std::string(1, static_cast<char>(std::tolower(caption[i + 1])));
    }
    // Without a usable mnemonic the role decides: space for buttons and boxes, Alt+Down for combo
    // boxes and date editors, nothing for the rest.
    switch (r.description().role) {
        case AccessibleRole::PushButton:
        case AccessibleRole::CheckBox:
        case AccessibleRole::RadioButton:
            return "space";
        case AccessibleRole::ComboBox:
        case AccessibleRole::DateEditor:
            return "<Alt>Down";
        default:
            return "";
    }
}

const std::vector<user::AccessibleAction>& actions(Request& r) {
    return r.description().actions;
}

// A missing argument, a negative index or one past the end all give nothing.
std::optional<size_t> actionIndex(Request& r) {
    const auto index = r.intArgument(0);
    if (!index || *index < 0 || static_cast<size_t>(*index) >= actions(r).size()) return std::nullopt;
    return static_cast<size_t>(*index);
}

Outcome count(Request& r) {
    appendVariantInt(r.out, static_cast<int32_t>(actions(r).size()));
    return Outcome::Answered;
}

template <typename Text>
Outcome textOf(Request& r, Text text) {
    // The argument is checked first so that a malformed call gets BadArguments and a well-formed
    // index outside the actions gets OutOfRange; actionIndex alone cannot tell the two apart.
    if (!r.intArgument(0)) return Outcome::BadArguments;
    const auto index = actionIndex(r);
    if (!index) return Outcome::OutOfRange;
    appendString(r.out, validUtf8(text(actions(r)[*index])));
    return Outcome::Answered;
}

Outcome name(Request& r) {
    return textOf(r, [](const user::AccessibleAction& action) { return action.name; });
}

Outcome localizedName(Request& r) {
    return textOf(r, [](const user::AccessibleAction& action) { return localized(action.name); });
}

Outcome description(Request& r) {
    return textOf(r, [](const user::AccessibleAction&) { return std::string(); });
}

// The action is ignored, so every action of a control reports the same key binding.
Outcome binding(Request& r) {
    return textOf(r, [&](const user::AccessibleAction&) { return keyBinding(r); });
}

Outcome all(Request& r) {
    DBusMessageIter array;
    dbus_message_iter_open_container(&r.out, DBUS_TYPE_ARRAY, "(sss)", &array);
    // Each entry is (localized name, empty description, binding), and the binding is worked out
    // again for each action, reading the caption every time.
    for (const auto& action : actions(r)) {
        DBusMessageIter entry;
        dbus_message_iter_open_container(&array, DBUS_TYPE_STRUCT, nullptr, &entry);
        appendString(entry, localized(action.name));
        appendString(entry, "");
        appendString(entry, keyBinding(r));
        dbus_message_iter_close_container(&array, &entry);
    }
    dbus_message_iter_close_container(&r.out, &array);
    return Outcome::Answered;
}

// The action only posts its message: the window hears it when the loop
// takes it, and the caller is answered now.
Outcome doAction(Request& r) {
    if (!r.intArgument(0)) return Outcome::BadArguments;
    const auto index = actionIndex(r);
    if (!index) return Outcome::OutOfRange;
    // A disabled window still gets a successful reply, holding false, and its action does not run.
    const bool enabled = IsWindowEnabled(r.object.hwnd);
    if (enabled) actions(r)[*index].perform();
    appendBool(r.out, enabled);
    return Outcome::Answered;
}

constexpr Member kActionMembers[] = {
    {kAction, "NActions", Kind::Property, "", "i", count},
    {kAction, "GetDescription", Kind::Method, "i", "s", description},
    {kAction, "GetName", Kind::Method, "i", "s", name},
    {kAction, "GetLocalizedName", Kind::Method, "i", "s", localizedName},
    {kAction, "GetKeyBinding", Kind::Method, "i", "s", binding},
    {kAction, "GetActions", Kind::Method, "", "a(sss)", all},
    {kAction, "DoAction", Kind::Method, "i", "b", doAction},
};

}  // namespace

std::span<const Member> actionMembers() {
    return kActionMembers;
}

}  // namespace accessibility
