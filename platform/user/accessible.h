// What a window tells assistive technology about itself. Whoever serves
// assistive technology sends WM_GETOBJECT with lParam kDescribeObjectId and
// wParam pointing at an AccessibleDescription; a window that answers fills it
// in and returns kDescribed. A window that does not answer is described by
// the window system from its text and styles alone.
//
// Enabled, visible and focused are the window system's to say and are not
// part of the answer. Texts are UTF-8. The functions a window hands out are
// called between messages, never inside a window procedure; an action only
// posts the message that does it, so the caller is answered at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/display.h"
#include "platform/winapi.h"

namespace user {

// A private object id: the documented ones are zero or negative.
constexpr LPARAM kDescribeObjectId = 0x41544B;
constexpr LRESULT kDescribed = 1;

enum class AccessibleRole {
    Unknown,
    Frame,
    Label,
    PushButton,
    CheckBox,
    RadioButton,
    Panel,
    Text,
    SpinButton,
    Slider,
    ScrollBar,
    ComboBox,
    List,
    ListItem,
    DateEditor,
    Calendar,
    TableCell,
    Menu,
    MenuItem,
};

namespace accessible_state {
constexpr uint32_t Focusable = 1u << 0, Checked = 1u << 1, Indeterminate = 1u << 2, Selected = 1u << 3,
                   Selectable = 1u << 4, Editable = 1u << 5, ReadOnly = 1u << 6, MultiLine = 1u << 7,
                   SingleLine = 1u << 8, Expanded = 1u << 9, Collapsed = 1u << 10, Expandable = 1u << 11,
                   Default = 1u << 12, MultiSelectable = 1u << 13, Checkable = 1u << 14,
                   Horizontal = 1u << 15, Vertical = 1u << 16, Focused = 1u << 17, Active = 1u << 18;
}

struct AccessibleValue {
    double current = 0, minimum = 0, maximum = 0, step = 0;
};

// Offsets count characters, not bytes.
struct AccessibleText {
    std::string utf8;
    int caret = 0;
    int selectionStart = 0, selectionEnd = 0;
    // Where a character is, in the window's client coordinates, and the
    // character nearest to a client point; empty where the window does not
    // lay its text out itself.
    std::function<RECT(int offset)> characterBox;
    std::function<int(POINT client)> offsetAt;
};

// A part of a control that has no window of its own: an entry of a list, a
// day of a calendar. Its rectangle is in the control's client coordinates.
struct AccessibleItem {
    std::string name;
    uint32_t states = 0;
    RECT rect{};
};

struct AccessibleAction {
    std::string name;
    std::function<void()> perform;
};

struct AccessibleDescription {
    AccessibleRole role = AccessibleRole::Unknown;
    // Nothing: the window system names it (its caption, or a label before it).
    std::optional<std::string> name;
    std::string description;
    uint32_t states = 0;
    std::optional<AccessibleValue> value;
    std::optional<AccessibleText> text;
    AccessibleRole itemRole = AccessibleRole::ListItem;
    std::vector<AccessibleItem> items;
    std::vector<AccessibleAction> actions;
    // Another window this object stands for, so that both are one object to
    // assistive technology: the up-down control and the field it counts in.
    HWND standsFor = nullptr;
    // Changes made on behalf of assistive technology. Each returns whether
    // it could; an empty function means the object does not allow it.
    std::function<bool(int item, bool selected)> selectItem;
    std::function<bool(double value)> setValue;
    std::function<bool(int caret)> setCaret;
    std::function<bool(int start, int end)> setSelection;
    // Replaces the characters from start to end with the text.
    std::function<bool(int start, int end, std::string_view utf8)> replaceText;
};

// In a window procedure's WM_GETOBJECT: the description asked for, or
// nothing when the message asks for something else.
inline AccessibleDescription* descriptionAsked(WPARAM wParam, LPARAM lParam) {
    return lParam == kDescribeObjectId ? reinterpret_cast<AccessibleDescription*>(wParam) : nullptr;
}

// A window's text as UTF-8, for descriptions.
std::string accessibleText(HWND hwnd);

// Asks a window for its description; false when it gave none.
bool describeWindow(HWND hwnd, AccessibleDescription& description);

// Whoever serves assistive technology for a window manager (the
// accessibility bridge). The window manager it is given to keeps it, runs
// it between messages, hands it every key before the window has it, and
// destroys it when it goes itself; the agent must then touch no window.
class AssistiveAgent {
public:
    virtual ~AssistiveAgent() = default;
    // Whenever the message queue is empty, just before the window manager
    // waits on the display: the place for work that must happen between
    // messages.
    virtual void betweenMessages() = 0;
    // A key press or release (with the text it typed) before the window
    // has it. True: the agent asks about it and answers through answerKey;
    // until then, or until kKeyAnswerBoundMs have passed, the window
    // manager holds the key and all input after it, in order, and goes on
    // painting and running timers and the agent.
    virtual bool offerKey(const display::Event& key, uint64_t ticket) = 0;
};

constexpr int64_t kKeyAnswerBoundMs = 100;

// The current window manager's agent does its work between messages.
void runBetweenMessages();

// Gives the current window manager its agent; the one it had before is
// destroyed, and keys held for it go to the window. Nothing: none.
void setAssistiveAgent(std::unique_ptr<AssistiveAgent> agent);
AssistiveAgent* assistiveAgent();
// The answer about an offered key: a consumed key, and the text it typed,
// never reach the window. An answer too late or for a key never offered
// is ignored.
void answerKey(uint64_t ticket, bool consumed);

}  // namespace user
