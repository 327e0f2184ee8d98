// org.a11y.atspi.Component: where an object is, in the window's or the
// screen's pixels, what lies at a point, and the focus. The program's
// windows keep their own places: moving or sizing them is refused.
#include "platform/accessibility/interfaces.h"

namespace accessibility {
namespace {

using Kind = Member::Kind;

// Reads the coordinate-type argument and accepts only 0, 1 or 2, so the cast always lands on one
// of the three values; a missing, non-integer or out-of-range argument gives nullopt, which every
// caller turns into BadArguments.
std::optional<CoordinateType> coordinateType(const Request& r, int index) {
    const auto type = r.intArgument(index);
    if (!type || *type < 0 || *type > 2) return std::nullopt;
    return static_cast<CoordinateType>(*type);
}

// The four numbers go inside a struct container so the reply matches the "(iiii)" signature in the
// table rather than being four loose integers.
Outcome extents(Request& r) {
    const auto type = coordinateType(r, 0);
    if (!type) return Outcome::BadArguments;
    const Extents box = r.context.tree.extents(r.object, *type);
    DBusMessageIter out;
    dbus_message_iter_open_container(&r.out, DBUS_TYPE_STRUCT, nullptr, &out);
    for (int value : {box.x, box.y, box.width, box.height}) appendInt(out, value);
    dbus_message_iter_close_container(&r.out, &out);
    return Outcome::Answered;
}

// Takes the same box as GetExtents in the asked coordinates and answers only its corner.
Outcome position(Request& r) {
    const auto type = coordinateType(r, 0);
    if (!type) return Outcome::BadArguments;
    const Extents box = r.context.tree.extents(r.object, *type);
    appendInt(r.out, box.x);
    appendInt(r.out, box.y);
    return Outcome::Answered;
}

// GetSize has no coordinate argument, so the box is taken in window coordinates and only its width
// and height are sent.
Outcome size(Request& r) {
    const Extents box = r.context.tree.extents(r.object, CoordinateType::Window);
    appendInt(r.out, box.width);
    appendInt(r.out, box.height);
    return Outcome::Answered;
}

// The box is half-open: with x 10 and width 5, the points 10 through 14 are inside and 15 is not,
// so a box of width or height 0 holds no point.
bool within(const Extents& box, int x, int y) {
    return x >= box.x && y >= box.y && x < box.x + box.width && y < box.y + box.height;
}

// The arguments come in the table's "iiu" order: x, y, then the coordinate type.
Outcome contains(Request& r) {
    const auto x = r.intArgument(0), y = r.intArgument(1);
    const auto type = coordinateType(r, 2);
    if (!x || !y || !type) return Outcome::BadArguments;
    appendBool(r.out, within(r.context.tree.extents(r.object, *type), *x, *y));
    return Outcome::Answered;
}

// The deepest showing child under the point; the null object when none is.
Outcome accessibleAtPoint(Request& r) {
    const auto x = r.intArgument(0), y = r.intArgument(1);
    const auto type = coordinateType(r, 2);
    if (!x || !y || !type) return Outcome::BadArguments;
    Tree& tree = r.context.tree;
    std::optional<ObjectRef> found;
    ObjectRef at = r.object;
    // Each pass takes the first showing child whose box holds the point and starts again beneath
    // it, so an earlier child wins over a later one that overlaps it; the walk stops when no child
    // of the current object matches.
    for (bool deeper = true; deeper;) {
        deeper = false;
        for (ObjectRef child : tree.children(at)) {
            if (!hasState(tree.states(child), atspi_state::Showing) ||
                !within(tree.extents(child, *type), *x, *y))
                continue;
            found = at = child;
            deeper = true;
            break;
        }
    }
    // A point inside the object itself but inside none of its children still answers the null
    // object, not the object.
    if (found)
        r.appendObject(r.out, *found);
    else
        r.appendNull(r.out);
    return Outcome::Answered;
}

Outcome layer(Request& r) {
    appendUint(r.out, 3);  // a widget's layer
    return Outcome::Answered;
}

Outcome zOrder(Request& r) {
    const int16_t order = 0;
    dbus_message_iter_append_basic(&r.out, DBUS_TYPE_INT16, &order);
    return Outcome::Answered;
}

Outcome alpha(Request& r) {
    appendDouble(r.out, 1.0);
    return Outcome::Answered;
}

// Only whole windows (item below 0) that are enabled and visible can take the focus, so list items
// are always refused; the tree is forgotten after SetFocus so that later answers read the new
// states.
Outcome grabFocus(Request& r) {
    const ObjectRef object = r.object;
    const bool can = object.item < 0 && IsWindowEnabled(object.hwnd) && IsWindowVisible(object.hwnd);
    if (can) {
        HWND target = r.description().standsFor;
        SetFocus(target ? target : object.hwnd);
        r.context.tree.forget();
    }
    appendBool(r.out, can);
    return Outcome::Answered;
}

// Serves SetExtents, SetPosition and SetSize alike, answering false without reading any argument.
Outcome refuseGeometry(Request& r) {
    appendBool(r.out, false);
    return Outcome::Answered;
}

// An object that is showing is where it can be seen: its window is not
// scrolled by anyone else, so there is nothing to do; one that is not
// showing cannot be brought there.
Outcome scrollTo(Request& r) {
    // The scroll type is never used, but a missing or non-integer one is still BadArguments.
    if (!r.intArgument(0)) return Outcome::BadArguments;
    appendBool(r.out, hasState(r.context.tree.states(r.object), atspi_state::Showing));
    return Outcome::Answered;
}

// All three arguments are checked before the refusal, so a malformed call gets InvalidArgs rather
// than false.
Outcome scrollToPoint(Request& r) {
    if (!r.intArgument(0) || !r.intArgument(1) || !r.intArgument(2)) return Outcome::BadArguments;
    appendBool(r.out, false);
    return Outcome::Answered;
}

// Each row gives the argument and answer signatures that dispatch and introspection use; "(so)" is
// a reference to an object, and the handler must append exactly what the answer signature says.
constexpr Member kComponentMembers[] = {
    {kComponent, "Contains", Kind::Method, "iiu", "b", contains},
    {kComponent, "GetAccessibleAtPoint", Kind::Method, "iiu", "(so)", accessibleAtPoint},
    {kComponent, "GetExtents", Kind::Method, "u", "(iiii)", extents},
    {kComponent, "GetPosition", Kind::Method, "u", "ii", position},
    {kComponent, "GetSize", Kind::Method, "", "ii", size},
    {kComponent, "GetLayer", Kind::Method, "", "u", layer},
    {kComponent, "GetMDIZOrder", Kind::Method, "", "n", zOrder},
    {kComponent, "GrabFocus", Kind::Method, "", "b", grabFocus},
    {kComponent, "GetAlpha", Kind::Method, "", "d", alpha},
    {kComponent, "SetExtents", Kind::Method, "iiiiu", "b", refuseGeometry},
    {kComponent, "SetPosition", Kind::Method, "iiu", "b", refuseGeometry},
    {kComponent, "SetSize", Kind::Method, "ii", "b", refuseGeometry},
    {kComponent, "ScrollTo", Kind::Method, "u", "b", scrollTo},
    {kComponent, "ScrollToPoint", Kind::Method, "uii", "b", scrollToPoint},
};

}  // namespace

// The span views a constexpr array with static storage, so it stays valid for the whole run.
std::span<const Member> componentMembers() {
    return kComponentMembers;
}

}  // namespace accessibility
