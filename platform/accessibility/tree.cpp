/*
 * Maps the program's windows onto AT-SPI objects (the application, windows, and windowless items
 * of a window) and answers the questions asked about them: object paths, children and parent,
 * role, name, states and on-screen extents. Every question goes through describe(), which asks the
 * window for its description once and caches it in m_descriptions until forget() clears the cache.
 * Group boxes adopt the siblings that lie inside them, and a window another one stands for is
 * hidden behind that one, so children(), parent() and indexInParent() must apply the same rules
 * through visibleChildWindows(), groupOf() and windowChildren(). Extents are turned from logical
 * screen coordinates into framebuffer pixels relative to the active window's client corner, and
 * clientPoint() turns them back.
 */
#include "platform/accessibility/tree.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/accessibility/utf8.h"
#include "platform/display/display.h"
#include "platform/gdi/codepage.h"

namespace accessibility {
namespace {

using user::AccessibleRole;
namespace state = user::accessible_state;

// Every object path but the application's begins with this prefix; objectAt() depends on it to
// tell its paths from foreign ones.
constexpr std::string_view kPathPrefix = "/org/a11y/atspi/accessible/";
constexpr std::string_view kRootPath = "/org/a11y/atspi/accessible/root";

// The text as the window system holds it, in every script.
std::string windowText(HWND hwnd) {
    // Text longer than the buffer is cut; a negative result from GetWindowTextW is treated as
    // empty by the std::max below.
    wchar_t buffer[1024];
    const int length = GetWindowTextW(hwnd, buffer, 1024);
    return codepage::unicodeToUtf8(
        codepage::fromWide(std::wstring_view(buffer, static_cast<size_t>(std::max(length, 0)))));
}

// Edges may touch: a control whose rectangle equals its group box's rectangle still counts as
// inside it.
bool inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Bit 32 and above go into the second word: Indeterminate (32) sets word 1, bit 0, and
// SelectableText (38) sets word 1, bit 6.
void setBit(StateSet& set, int bit) {
    set[bit / 32] |= 1u << (bit % 32);
}

// A window that does not describe itself: a frame with its caption, or
// something the window system knows no more about.
user::AccessibleDescription describeByStyle(HWND hwnd) {
    user::AccessibleDescription description;
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    // Only a top-level window with both the border and title bits of WS_CAPTION becomes a frame;
    // it is marked Active only while it is the active window.
    if (!GetParent(hwnd) && (style & WS_CAPTION) == WS_CAPTION) {
        description.role = AccessibleRole::Frame;
        if (hwnd == GetActiveWindow()) description.states |= state::Active;
    } else {
        // A child that does not describe itself stays Unknown, while a captionless top-level
        // window becomes a Panel.
        description.role = GetParent(hwnd) ? AccessibleRole::Unknown : AccessibleRole::Panel;
    }
    return description;
}

// Whether the window's text is its caption; for the others it is their
// content (a field's text, a combo box's choice, a picker's date).
bool hasCaption(AccessibleRole role) {
    // For the roles listed below, the window text is the value, so givenName() looks for a label
    // instead of reading the text as a name.
    switch (role) {
        case AccessibleRole::Text:
        case AccessibleRole::SpinButton:
        case AccessibleRole::ComboBox:
        case AccessibleRole::List:
        case AccessibleRole::Slider:
        case AccessibleRole::ScrollBar:
        case AccessibleRole::DateEditor:
        case AccessibleRole::Calendar:
            return false;
        default:
            return true;
    }
}

// The name of a control that has neither caption nor label: what it is.
std::string derivedName(AccessibleRole role) {
    // These names are only a fallback, used when neither the description, a caption nor a label
    // names the control; name() may append a number and a date to them.
    switch (role) {
        case AccessibleRole::Text:
            return "Textfeld";
        case AccessibleRole::SpinButton:
            return "Zahlenfeld";
        case AccessibleRole::ComboBox:
            return "Auswahlfeld";
        case AccessibleRole::List:
            return "Liste";
        case AccessibleRole::Slider:
            return "Schieberegler";
        case AccessibleRole::ScrollBar:
            return "Bildlaufleiste";
        case AccessibleRole::DateEditor:
            return "Datum";
        case AccessibleRole::Calendar:
            return "Kalender";
        default:
            return {};
    }
}

}  // namespace

// Any role without a case here falls through the switch to the same number as Unknown.
uint32_t atspiRole(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::Unknown:
            return 67;
        case AccessibleRole::Frame:
            return 23;
        case AccessibleRole::Label:
            return 29;
        case AccessibleRole::PushButton:
            return 43;
        case AccessibleRole::CheckBox:
            return 7;
        case AccessibleRole::RadioButton:
            return 44;
        case AccessibleRole::Panel:
            return 39;
        case AccessibleRole::Text:
            return 61;
        case AccessibleRole::SpinButton:
            return 52;
        case AccessibleRole::Slider:
            return 51;
        case AccessibleRole::ScrollBar:
            return 48;
        case AccessibleRole::ComboBox:
            return 11;
        case AccessibleRole::List:
            return 31;
        case AccessibleRole::ListItem:
            return 32;
        case AccessibleRole::DateEditor:
            return 12;
        case AccessibleRole::Calendar:
            return 5;
        case AccessibleRole::TableCell:
            return 56;
        case AccessibleRole::Menu:
            return 33;
        case AccessibleRole::MenuItem:
            return 35;
    }
    return 67;
}

// An item path adds the item index after an underscore: a window handle of 4660 with item 3 gives
// the prefix followed by "4660_3".
std::string pathOf(ObjectRef object) {
    if (object.isApplication()) return std::string(kRootPath);
    std::string path = std::string(kPathPrefix) + std::to_string(reinterpret_cast<uintptr_t>(object.hwnd));
    if (object.item >= 0) path += "_" + std::to_string(object.item);
    return path;
}

// Reverses pathOf(), but accepts only decimal digits: the root path gives the application, and any
// malformed or foreign path gives nothing.
std::optional<ObjectRef> objectAt(std::string_view path) {
    if (path == kRootPath) return ObjectRef{};
    if (!path.starts_with(kPathPrefix)) return std::nullopt;
    path.remove_prefix(kPathPrefix.size());
    const auto number = [](std::string_view digits) -> std::optional<uintptr_t> {
        // An empty run of digits (for example a path ending in "_") is rejected, and so is one
        // longer than 18 digits, which keeps the sum from wrapping.
        if (digits.empty() || digits.size() > 18) return std::nullopt;
        uintptr_t value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + static_cast<uintptr_t>(c - '0');
        }
        return value;
    };
    // Without an underscore, find() returns npos, substr() takes the whole rest as the window
    // number, and the item stays -1.
    const size_t split = path.find('_');
    const auto window = number(path.substr(0, split));
    // A zero handle is rejected because ObjectRef would read it as the application, which has its
    // own path.
    if (!window || *window == 0) return std::nullopt;
    ObjectRef object{reinterpret_cast<HWND>(*window), -1};
    if (split != std::string_view::npos) {
        const auto item = number(path.substr(split + 1));
        // The cap keeps the item index within int before the cast below.
        if (!item || *item > 1000000) return std::nullopt;
        object.item = static_cast<int>(*item);
    }
    return object;
}

// Descriptions are cached per handle until forget(). References returned here stay valid while
// entries are added, because std::map does not move its nodes, but forget() invalidates them all.
const user::AccessibleDescription& Tree::describe(HWND hwnd) {
    auto found = m_descriptions.find(hwnd);
    if (found != m_descriptions.end()) return found->second;
    user::AccessibleDescription description;
    // A window that gives no description of its own gets one derived from its style.
    if (!user::describeWindow(hwnd, description)) description = describeByStyle(hwnd);
    return m_descriptions.emplace(hwnd, std::move(description)).first->second;
}

// An item exists only while its index is within the item count the cached description reports.
bool Tree::exists(ObjectRef object) {
    if (object.isApplication()) return true;
    if (!IsWindow(object.hwnd)) return false;
    if (object.item < 0) return true;
    return static_cast<size_t>(object.item) < describe(object.hwnd).items.size();
}

// The owner is checked first, so a pop-up that its owner stands for (such as a drop-down list)
// resolves to the owner; a sibling that stands for the window comes next, and otherwise the window
// is its own object.
ObjectRef Tree::objectFor(HWND hwnd) {
    if (HWND owner = GetWindow(hwnd, GW_OWNER); owner && describe(owner).standsFor == hwnd)
        return {owner, -1};
    if (HWND parent = GetParent(hwnd)) {
        for (HWND sibling = GetWindow(parent, GW_CHILD); sibling; sibling = GetWindow(sibling, GW_HWNDNEXT))
            if (sibling != hwnd && describe(sibling).standsFor == hwnd) return {sibling, -1};
    }
    return {hwnd, -1};
}

// A window counts as shown only by its own WS_VISIBLE bit; hidden ancestors are not checked here.
std::vector<HWND> Tree::visibleChildWindows(HWND parent) {
    std::vector<HWND> all;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetWindowLongPtrA(child, GWL_STYLE) & WS_VISIBLE) all.push_back(child);
    std::vector<HWND> shown;
    for (HWND child : all) {
        // A visible sibling that another visible sibling stands for is dropped, because its object
        // is the other window. This describes every sibling once per child, so the work grows with
        // the square of the sibling count.
        const bool stoodFor = std::any_of(all.begin(), all.end(),
                                          [&](HWND other) { return describe(other).standsFor == child; });
        if (!stoodFor) shown.push_back(child);
    }
    return shown;
}

// Finds the group box (a Panel among the visible siblings) whose window rectangle holds this
// window; the first such box in sibling order wins. A panel never joins a group, and neither does
// a top-level window.
std::optional<HWND> Tree::groupOf(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    if (!parent || describe(hwnd).role == AccessibleRole::Panel) return std::nullopt;
    RECT own;
    GetWindowRect(hwnd, &own);
    for (HWND sibling : visibleChildWindows(parent)) {
        if (sibling == hwnd || describe(sibling).role != AccessibleRole::Panel) continue;
        RECT group;
        GetWindowRect(sibling, &group);
        if (inside(own, group)) return sibling;
    }
    return std::nullopt;
}

// A child panel is a group box: it lists the visible siblings it encloses instead of its own child
// windows. A frame, a top-level panel, or any other control lists its own visible child windows,
// except those that belong to a group.
std::vector<HWND> Tree::windowChildren(HWND hwnd) {
    std::vector<HWND> children;
    if (!GetParent(hwnd) || describe(hwnd).role != AccessibleRole::Panel) {
        for (HWND child : visibleChildWindows(hwnd))
            if (!groupOf(child)) children.push_back(child);
    }
    if (HWND parent = GetParent(hwnd); parent && describe(hwnd).role == AccessibleRole::Panel) {
        for (HWND sibling : visibleChildWindows(parent))
            if (groupOf(sibling) == hwnd) children.push_back(sibling);
    }
    return children;
}

// Window children come first, then the items, in index order; indexInParent() depends on this
// order.
std::vector<ObjectRef> Tree::children(ObjectRef object) {
    std::vector<ObjectRef> out;
    if (object.isApplication()) {
        HWND main = GetActiveWindow();
        if (!main) return out;
        // Walks every top-level window from the first in the z-order, starting from the active
        // window. Without an active window, the application has no children.
        for (HWND top = GetWindow(main, GW_HWNDFIRST); top; top = GetWindow(top, GW_HWNDNEXT)) {
            // A pop-up that its owner's object stands for is part of it.
            HWND owner = GetWindow(top, GW_OWNER);
            if (IsWindowVisible(top) && !(owner && describe(owner).standsFor == top))
                out.push_back({top, -1});
        }
        return out;
    }
    // Items and vanished windows have no children.
    if (object.item >= 0 || !IsWindow(object.hwnd)) return out;
    for (HWND child : windowChildren(object.hwnd)) out.push_back({child, -1});
    const size_t items = describe(object.hwnd).items.size();
    for (size_t i = 0; i < items; ++i) out.push_back({object.hwnd, static_cast<int>(i)});
    return out;
}

// An item's parent is its window, and a grouped control's parent is its group box. For a top-level
// window, GetParent returns null, which is the application.
ObjectRef Tree::parent(ObjectRef object) {
    if (object.isApplication()) return {};
    if (object.item >= 0) return {object.hwnd, -1};
    if (auto group = groupOf(object.hwnd)) return {*group, -1};
    HWND parent = GetParent(object.hwnd);
    return {parent, -1};
}

// Recomputes the parent's whole child list and looks for the object in it, so the answer follows
// the same grouping and hiding rules as children(); an object not in that list gives -1.
int Tree::indexInParent(ObjectRef object) {
    if (object.isApplication()) return -1;
    const auto siblings = children(parent(object));
    auto at = std::find(siblings.begin(), siblings.end(), object);
    return at == siblings.end() ? -1 : static_cast<int>(at - siblings.begin());
}

uint32_t Tree::role(ObjectRef object) {
    // The application's role is fixed; windows and items take theirs from the description, items
    // through itemRole.
    if (object.isApplication()) return 75;
    const auto& description = describe(object.hwnd);
    return atspiRole(object.item >= 0 ? description.itemRole : description.role);
}

namespace {

// A label names the control after it only when it reads as a caption: a
// classic dialog's captions end with a colon or mark a mnemonic. A label
// that shows a result ("---", "Slider A auf 14.") names nothing, so that a
// control's name stays the same when a result changes.
bool isCaption(const std::string& label) {
    // Trailing spaces and tabs are ignored, so "Name: " reads as a caption. A label of "A && B" is
    // not one, because the doubled ampersand is skipped as an escaped "&", while "&Datei" marks a
    // mnemonic and is a caption.
    const size_t end = label.find_last_not_of(" \t");
    if (end != std::string::npos && label[end] == ':') return true;
    // The loop stops one character early, so a "&" at the very end never counts as a mnemonic.
    for (size_t i = 0; i + 1 < label.size(); ++i) {
        if (label[i] != '&') continue;
        if (label[i + 1] != '&') return true;
        ++i;
    }
    return false;
}

}  // namespace

// Checked in this order: an explicit name, then the window's own text for roles whose text is a
// caption, then the preceding sibling when it is a Label that reads as a caption.
std::optional<std::string> Tree::givenName(HWND hwnd) {
    const auto& description = describe(hwnd);
    if (description.name) return validUtf8(*description.name);
    if (hasCaption(description.role)) return validUtf8(windowText(hwnd));
    // Only the window directly before this one in sibling order is considered as its label.
    if (HWND previous = GetWindow(hwnd, GW_HWNDPREV);
        previous && describe(previous).role == AccessibleRole::Label) {
        const std::string label = windowText(previous);
        if (isCaption(label)) return validUtf8(label);
    }
    return std::nullopt;
}

std::string Tree::name(ObjectRef object) {
    if (object.isApplication()) {
        HWND main = GetActiveWindow();
        return main ? validUtf8(windowText(main)) : std::string();
    }
    const auto& description = describe(object.hwnd);
    // Assumes the item index is in range for the cached description; callers check exists() first
    // where the object may be gone.
    if (object.item >= 0) return validUtf8(description.items[static_cast<size_t>(object.item)].name);
    if (auto given = givenName(object.hwnd)) return *given;
    // A control without a caption or label is named after what it is; where
    // the window has more than one of a kind, their order tells them apart.
    std::string name = derivedName(description.role);
    // Example: three visible text fields without a given name under one parent are named "Textfeld
    // 1", "Textfeld 2" and "Textfeld 3" in sibling order, while a lone one is just "Textfeld".
    // Siblings with a given name do not count.
    if (HWND parent = GetParent(object.hwnd)) {
        int count = 0, position = 0;
        for (HWND sibling : visibleChildWindows(parent)) {
            if (describe(sibling).role != description.role || givenName(sibling)) continue;
            ++count;
            if (sibling == object.hwnd) position = count;
        }
        if (count > 1) name += " " + std::to_string(position);
    }
    // A date editor's name says its date, as a combo box's says its choice.
    if (description.role == AccessibleRole::DateEditor && description.text && !description.text->utf8.empty())
        name += " " + validUtf8(description.text->utf8);
    return name;
}

// Items and the application have no description; a window's description text is passed through
// validUtf8 like every other string.
std::string Tree::description(ObjectRef object) {
    if (object.isApplication() || object.item >= 0) return {};
    return validUtf8(describe(object.hwnd).description);
}

// The application reports an empty set. An object that no longer exists reports only Defunct, so
// no one reads the description of a dead window.
StateSet Tree::states(ObjectRef object) {
    StateSet set{0, 0};
    if (object.isApplication()) return set;
    if (!exists(object)) {
        setBit(set, atspi_state::Defunct);
        return set;
    }
    const auto& description = describe(object.hwnd);
    uint32_t own = description.states;
    if (object.item >= 0) own = description.items[static_cast<size_t>(object.item)].states;
    HWND focus = GetFocus();
    // Focus on the window that this one stands for also counts as focus on this object, as it does
    // for an up-down and its field. Items never take Focused from here.
    if (object.item < 0 && focus && (focus == object.hwnd || focus == description.standsFor))
        own |= state::Focused;
    if (IsWindowEnabled(object.hwnd)) {
        setBit(set, atspi_state::Enabled);
        setBit(set, atspi_state::Sensitive);
    }
    // Visible follows the window's own style bit, while Showing below needs IsWindowVisible, which
    // also requires every ancestor to be visible.
    if (GetWindowLongPtrA(object.hwnd, GWL_STYLE) & WS_VISIBLE) setBit(set, atspi_state::Visible);
    // An item is on the screen only where its control gives it a place
    // (the entries of a closed drop-down list have none).
    const bool itemPlaced =
        object.item < 0 || !IsRectEmpty(&description.items[static_cast<size_t>(object.item)].rect);
    if (IsWindowVisible(object.hwnd) && itemPlaced) setBit(set, atspi_state::Showing);
    // Translates each internal state bit to its AT-SPI bit; a bit with no entry in this table is
    // not reported.
    static constexpr std::pair<uint32_t, int> kBits[] = {
        {state::Focusable, atspi_state::Focusable},
        {state::Checked, atspi_state::Checked},
        {state::Indeterminate, atspi_state::Indeterminate},
        {state::Selected, atspi_state::Selected},
        {state::Selectable, atspi_state::Selectable},
        {state::Editable, atspi_state::Editable},
        {state::ReadOnly, atspi_state::ReadOnly},
        {state::MultiLine, atspi_state::MultiLine},
        {state::SingleLine, atspi_state::SingleLine},
        {state::Expanded, atspi_state::Expanded},
        {state::Collapsed, atspi_state::Collapsed},
        {state::Expandable, atspi_state::Expandable},
        {state::Default, atspi_state::IsDefault},
        {state::MultiSelectable, atspi_state::MultiSelectable},
        {state::Checkable, atspi_state::Checkable},
        {state::Horizontal, atspi_state::Horizontal},
        {state::Vertical, atspi_state::Vertical},
        {state::Focused, atspi_state::Focused},
        {state::Active, atspi_state::Active},
    };
    for (auto [mine, theirs] : kBits)
        if (own & mine) setBit(set, theirs);
    // Any object that carries text is reported as having selectable text, whatever its role.
    if (description.text) setBit(set, atspi_state::SelectableText);
    return set;
}

// The application has no rectangle and gets an empty one.
RECT Tree::screenRect(ObjectRef object) {
    RECT rect{};
    if (object.isApplication()) return rect;
    GetWindowRect(object.hwnd, &rect);
    // The desktop draws the frame's border and caption: what is ours is its
    // client area.
    if (object.hwnd == GetActiveWindow()) {
        GetClientRect(object.hwnd, &rect);
        POINT corner{0, 0};
        ClientToScreen(object.hwnd, &corner);
        OffsetRect(&rect, corner.x, corner.y);
    }
    // A visible window that this one stands for widens the box, so that, for example, a combo
    // box's open list is included. Items skip this step.
    if (HWND other = describe(object.hwnd).standsFor; other && object.item < 0 && IsWindowVisible(other)) {
        RECT also;
        GetWindowRect(other, &also);
        UnionRect(&rect, &rect, &also);
    }
    // An item's rectangle replaces the window's. It is stored in client coordinates, so only its
    // top-left corner is moved to the screen, which keeps its size.
    if (object.item >= 0) {
        rect = describe(object.hwnd).items[static_cast<size_t>(object.item)].rect;
        POINT corner{rect.left, rect.top};
        ClientToScreen(object.hwnd, &corner);
        OffsetRect(&rect, corner.x - rect.left, corner.y - rect.top);
    }
    return rect;
}

// Logical screen coordinates to the screen's pixels: the framebuffer starts
// at the main window's client corner, and each edge is mapped by the one
// rounding rule of the drawing (gdi/scale.h).
Extents Tree::toDevice(const RECT& logical) {
    POINT origin{0, 0};
    if (HWND main = GetActiveWindow()) ClientToScreen(main, &origin);
    const double scale = m_display.scale();
    // Each edge is rounded on its own and the size is the difference of two rounded edges, so
    // neighbouring boxes meet without gaps. Example: with the client corner at (100, 50) and scale
    // 1.5, a left edge of 110 maps to floor(15.5) = 15 and a right edge of 121 to floor(32) = 32,
    // giving a width of 17.
    const auto edge = [&](int value) { return static_cast<int>(std::floor(value * scale + 0.5)); };
    const int left = edge(logical.left - origin.x), top = edge(logical.top - origin.y);
    return {left, top, edge(logical.right - origin.x) - left, edge(logical.bottom - origin.y) - top};
}

// Window coordinates are framebuffer pixels from the active window's client corner; Parent
// subtracts the parent object's box (unless the parent is the application); Screen adds the
// display's origin on screen. A missing object gives all zeros.
Extents Tree::extents(ObjectRef object, CoordinateType type) {
    if (object.isApplication() || !exists(object)) return {};
    Extents inWindow = toDevice(screenRect(object));
    if (type == CoordinateType::Window) return inWindow;
    if (type == CoordinateType::Parent) {
        const ObjectRef up = parent(object);
        if (!up.isApplication()) {
            const Extents outer = toDevice(screenRect(up));
            inWindow.x -= outer.x;
            inWindow.y -= outer.y;
        }
        return inWindow;
    }
    const display::Display::Point origin = m_display.originOnScreen();
    inWindow.x += origin.x;
    inWindow.y += origin.y;
    return inWindow;
}

Extents Tree::clientBox(HWND hwnd, RECT client, CoordinateType type) {
    // The RECT is read as two POINTs, so both corners move from client to screen coordinates in
    // one call.
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    Extents box = toDevice(client);
    // In this function, Parent means relative to the window's own box, not to its parent object's.
    if (type == CoordinateType::Parent) {
        const Extents outer = extents({hwnd, -1}, CoordinateType::Window);
        box.x -= outer.x;
        box.y -= outer.y;
    } else if (type == CoordinateType::Screen) {
        const display::Display::Point origin = m_display.originOnScreen();
        box.x += origin.x;
        box.y += origin.y;
    }
    return box;
}

// Undoes clientBox(): the point is first brought to Window coordinates, then divided by the scale
// and floored. Example: at scale 2, x = 31 gives floor(15.5) = 15 logical pixels right of the
// active window's client corner, which is then converted to hwnd's client coordinates.
POINT Tree::clientPoint(HWND hwnd, int x, int y, CoordinateType type) {
    if (type == CoordinateType::Parent) {
        const Extents outer = extents({hwnd, -1}, CoordinateType::Window);
        x += outer.x;
        y += outer.y;
    } else if (type == CoordinateType::Screen) {
        const display::Display::Point origin = m_display.originOnScreen();
        x -= origin.x;
        y -= origin.y;
    }
    POINT origin{0, 0};
    if (HWND main = GetActiveWindow()) ClientToScreen(main, &origin);
    const double scale = m_display.scale();
    POINT point{static_cast<LONG>(std::floor(x / scale)) + origin.x,
                static_cast<LONG>(std::floor(y / scale)) + origin.y};
    ScreenToClient(hwnd, &point);
    return point;
}

}  // namespace accessibility
