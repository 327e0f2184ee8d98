// The windows of the program as AT-SPI sees them: the application at the
// root, its visible top-level windows below it, every visible control below
// its parent, and the parts of a control that have no window (entries,
// days) below the control. A group box takes the controls that lie inside
// it, so radio buttons are heard as members of their group. A window that
// another one stands for (the field an up-down counts in) is left out.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/user/accessible.h"

namespace display {
class Display;
}

namespace accessibility {

// An object: the application, a window, or an item of a window.
struct ObjectRef {
    HWND hwnd = nullptr;  // nothing: the application
    int item = -1;        // -1: the window itself
    bool operator==(const ObjectRef&) const = default;
    bool isApplication() const { return hwnd == nullptr; }
};

std::string pathOf(ObjectRef object);
// Nothing for a path that names no object of ours; the object may be gone.
std::optional<ObjectRef> objectAt(std::string_view path);

using StateSet = std::array<uint32_t, 2>;  // AT-SPI state bits, as GetState answers

struct Extents {
    int x = 0, y = 0, width = 0, height = 0;
};
enum class CoordinateType : uint32_t { Screen = 0, Window = 1, Parent = 2 };

class Tree {
public:
    explicit Tree(display::Display& display) : m_display(display) {}

    // Forgets every description it holds: windows changed since.
    void forget() { m_descriptions.clear(); }

    bool exists(ObjectRef object);
    const user::AccessibleDescription& describe(HWND hwnd);
    // The window's object: itself, or the one that stands for it.
    ObjectRef objectFor(HWND hwnd);

    std::vector<ObjectRef> children(ObjectRef object);
    ObjectRef parent(ObjectRef object);
    int indexInParent(ObjectRef object);

    uint32_t role(ObjectRef object);
    std::string name(ObjectRef object);
    std::string description(ObjectRef object);
    StateSet states(ObjectRef object);
    Extents extents(ObjectRef object, CoordinateType type);
    // A box in a window's client coordinates, in the screen's pixels; and
    // back from a point in those to the window's client coordinates.
    Extents clientBox(HWND hwnd, RECT client, CoordinateType type);
    POINT clientPoint(HWND hwnd, int x, int y, CoordinateType type);

private:
    std::vector<HWND> visibleChildWindows(HWND parent);
    std::optional<HWND> groupOf(HWND hwnd);
    // The name a window's caption, description or label gives it; nothing
    // when it must be named after its role.
    std::optional<std::string> givenName(HWND hwnd);
    std::vector<HWND> windowChildren(HWND hwnd);
    RECT screenRect(ObjectRef object);  // logical screen coordinates
    Extents toDevice(const RECT& logical);

    display::Display& m_display;
    std::map<HWND, user::AccessibleDescription> m_descriptions;
};

// The AT-SPI number of a role and the bit of a state.
uint32_t atspiRole(user::AccessibleRole role);
namespace atspi_state {
constexpr int Active = 1, Checked = 4, Collapsed = 5, Defunct = 6, Editable = 7, Enabled = 8, Expandable = 9,
              Expanded = 10, Focusable = 11, Focused = 12, Horizontal = 14, MultiLine = 17,
              MultiSelectable = 18, Selectable = 22, Selected = 23, Sensitive = 24, Showing = 25,
              SingleLine = 26, Vertical = 29, Visible = 30, Indeterminate = 32, SelectableText = 38,
              IsDefault = 39, Checkable = 41, ReadOnly = 43;
}
inline bool hasState(const StateSet& set, int state) {
    return set[state / 32] & (1u << (state % 32));
}

}  // namespace accessibility
