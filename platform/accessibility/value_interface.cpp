// org.a11y.atspi.Value: the number of a number field, trackbar or scroll
// bar, its range and step, and the text it shows where it has one.
#include "platform/accessibility/interfaces.h"
#include "platform/accessibility/utf8.h"

namespace accessibility {
namespace {

using Kind = Member::Kind;

// Precondition: the object's description must carry a value; the member functions below read it
// without checking.
const user::AccessibleValue& valueOf(Request& r) {
    return *r.description().value;
}

Outcome minimum(Request& r) {
    appendVariantDouble(r.out, valueOf(r).minimum);
    return Outcome::Answered;
}

Outcome maximum(Request& r) {
    appendVariantDouble(r.out, valueOf(r).maximum);
    return Outcome::Answered;
}

Outcome increment(Request& r) {
    appendVariantDouble(r.out, valueOf(r).step);
    return Outcome::Answered;
}

Outcome current(Request& r) {
    appendVariantDouble(r.out, valueOf(r).current);
    return Outcome::Answered;
}

Outcome setCurrent(Request& r) {
    // Only a D-Bus double is accepted; any other argument type is rejected before anything is
    // read.
    if (dbus_message_iter_get_arg_type(r.value) != DBUS_TYPE_DOUBLE) return Outcome::BadArguments;
    double value = 0;
    dbus_message_iter_get_basic(r.value, &value);
    const auto& setValue = r.description().setValue;
    // Without a setter, the request is refused. Otherwise, the control's own setter decides
    // whether the value is taken.
    const bool done = setValue && setValue(value);
    // Cached descriptions are dropped even when the set fails, so the next read asks the windows
    // again instead of showing a stale value.
    r.context.tree.forget();
    return done ? Outcome::Answered : Outcome::Refused;
}

Outcome text(Request& r) {
    const auto& described = r.description().text;
    // An object without text answers with an empty string rather than an error.
    appendVariantString(r.out, described ? validUtf8(described->utf8) : "");
    return Outcome::Answered;
}

// CurrentValue is the only writable member; it pairs its getter with setCurrent.
constexpr Member kValueMembers[] = {
    {kValue, "MinimumValue", Kind::Property, "", "d", minimum},
    {kValue, "MaximumValue", Kind::Property, "", "d", maximum},
    {kValue, "MinimumIncrement", Kind::Property, "", "d", increment},
    {kValue, "CurrentValue", Kind::WritableProperty, "", "d", current, setCurrent},
    {kValue, "Text", Kind::Property, "", "s", text},
};

}  // namespace

std::span<const Member> valueMembers() {
    return kValueMembers;
}

}  // namespace accessibility
