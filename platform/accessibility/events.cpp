// Events: what the window manager and the controls announce through
// NotifyWinEvent is gathered while the program handles its messages and
// told between them, as the change between what was last told about an
// object and what it says now.
#include <algorithm>

#include "platform/accessibility/bridge_state.h"
#include "platform/accessibility/utf8.h"

namespace accessibility {
namespace {

// The interface names under which object events and focus events are sent.
constexpr const char* kObjectEvents = "org.a11y.atspi.Event.Object";
constexpr const char* kFocusEvents = "org.a11y.atspi.Event.Focus";

// Pairs a state bit with the name it carries in a StateChanged event.
struct StateName {
    int bit;
    const char* name;
};
// Only these states are told when they change, in this order; any other state changes silently.
constexpr StateName kToldStates[] = {
    {atspi_state::Checked, "checked"},     {atspi_state::Indeterminate, "indeterminate"},
    {atspi_state::Selected, "selected"},   {atspi_state::Expanded, "expanded"},
    {atspi_state::Collapsed, "collapsed"}, {atspi_state::Enabled, "enabled"},
    {atspi_state::Sensitive, "sensitive"}, {atspi_state::Showing, "showing"},
    {atspi_state::Visible, "visible"},     {atspi_state::Defunct, "defunct"},
    {atspi_state::Focused, "focused"},
};

}  // namespace

// Records what announce compares later: states, name, value, text and each item's states by
// position. The text is made valid UTF-8 here so that the comparison and slicing in announce work
// on the same bytes that are sent.
Snapshot Bridge::take(ObjectRef object) {
    Snapshot snapshot;
    snapshot.states = m_tree.states(object);
    snapshot.name = m_tree.name(object);
    const auto& description = m_tree.describe(object.hwnd);
    snapshot.value = description.value;
    snapshot.text = description.text;
    if (snapshot.text) snapshot.text->utf8 = validUtf8(snapshot.text->utf8);
    for (const auto& item : description.items) snapshot.itemStates.push_back(item.states);
    return snapshot;
}

// Walks the whole tree depth-first from the application's children, keyed by window with item -1;
// items are skipped because their states are kept in their window's itemStates. The application's
// children are kept for announceApplicationChildren.
void Bridge::snapshotAll() {
    m_snapshots.clear();
    m_applicationChildren = m_tree.children({});
    std::vector<ObjectRef> waiting = m_tree.children({});
    while (!waiting.empty()) {
        const ObjectRef object = waiting.back();
        waiting.pop_back();
        if (object.item >= 0) continue;
        m_snapshots[{object.hwnd, -1}] = take(object);
        for (ObjectRef child : m_tree.children(object)) waiting.push_back(child);
    }
}

// The signal body is always detail, detail1, detail2, one variant and an empty property map, in
// that order; appendValue must append exactly one variant.
void Bridge::emitEvent(ObjectRef object, const char* interface, const char* member, std::string_view detail,
                       int detail1, int detail2, const std::function<void(DBusMessageIter&)>& appendValue) {
    Message signal = signalMessage(pathOf(object), interface, member);
    DBusMessageIter iter;
    dbus_message_iter_init_append(signal.get(), &iter);
    appendString(iter, detail);
    appendInt(iter, detail1);
    appendInt(iter, detail2);
    appendValue(iter);
    appendEmptyProperties(iter);
    m_accessibilityBus->send(std::move(signal));
}

// Events with nothing to carry send the integer 0 as their variant.
void Bridge::emit(ObjectRef object, const char* interface, const char* member, std::string_view detail,
                  int detail1, int detail2) {
    emitEvent(object, interface, member, detail, detail1, detail2,
              [](DBusMessageIter& iter) { appendVariantInt(iter, 0); });
}

void Bridge::emitWithReference(ObjectRef object, const char* interface, const char* member,
                               std::string_view detail, int detail1, ObjectRef child) {
    emitEvent(object, interface, member, detail, detail1, 0,
              [&](DBusMessageIter& iter) { appendVariantReference(iter, busName(), pathOf(child)); });
}

void Bridge::emitText(ObjectRef object, std::string_view detail, int start, int length,
                      std::string_view text) {
    emitEvent(object, kObjectEvents, "TextChanged", detail, start, length,
              [&](DBusMessageIter& iter) { appendVariantString(iter, text); });
}

// Tells what changed between two snapshots of an object.
void Bridge::announce(ObjectRef object, const Snapshot& before, const Snapshot& after) {
    // Each listed state that differs is sent with detail1 1 when it was gained and 0 when it was
    // lost.
    for (const StateName& state : kToldStates) {
        const bool was = hasState(before.states, state.bit), is = hasState(after.states, state.bit);
        if (was != is) emit(object, kObjectEvents, "StateChanged", state.name, is, 0);
    }
    // A Focus event follows only a gain of focus, never a loss.
    if (!hasState(before.states, atspi_state::Focused) && hasState(after.states, atspi_state::Focused))
        emit(object, kFocusEvents, "Focus", "", 0, 0);
    // The focus comes back from a list or calendar that closes, as it does
    // from a toolkit's pop-up, and the object is heard again with its
    // choice.
    if (hasState(after.states, atspi_state::Focused) && hasState(before.states, atspi_state::Expanded) &&
        !hasState(after.states, atspi_state::Expanded)) {
        emit(object, kObjectEvents, "StateChanged", "focused", 1, 0);
        emit(object, kFocusEvents, "Focus", "", 0, 0);
    }
    // Names are compared as whole strings; any difference sends the new name.
    if (before.name != after.name)
        emitEvent(object, kObjectEvents, "PropertyChange", "accessible-name", 0, 0,
                  [&](DBusMessageIter& iter) { appendVariantString(iter, after.name); });
    // The value is told when it first appears or when its current number changes; a value that
    // disappears is not told.
    if (after.value && (!before.value || before.value->current != after.value->current))
        emitEvent(object, kObjectEvents, "PropertyChange", "accessible-value", 0, 0,
                  [&](DBusMessageIter& iter) { appendVariantDouble(iter, after.value->current); });
    // Text changes are told only when both snapshots have text.
    if (before.text && after.text) {
        const std::string& old = before.text->utf8;
        const std::string& now = after.text->utf8;
        // Example: "abcd" becoming "abXd" gives head 2 and tail 1, so "c" is deleted and "X"
        // inserted at 2. When head lands on a UTF-8 continuation byte (10xxxxxx), it backs up to
        // the lead byte, and tail does the same, so a run never splits a character. The bound on
        // tail keeps the two runs from overlapping: "aa" becoming "aaa" gives head 2 and tail 0,
        // so "a" is inserted at 2.
        if (old != now) {
            // The changed run between the common start and the common end,
            // in whole characters.
            size_t head = 0;
            while (head < old.size() && head < now.size() && old[head] == now[head]) ++head;
            while (head > 0 && (static_cast<unsigned char>(old[head]) & 0xC0) == 0x80) --head;
            size_t tail = 0;
            while (tail < old.size() - head && tail < now.size() - head &&
                   old[old.size() - 1 - tail] == now[now.size() - 1 - tail])
                ++tail;
            while (tail > 0 && (static_cast<unsigned char>(old[old.size() - tail]) & 0xC0) == 0x80) --tail;
            // Offsets and lengths are counted in characters, not bytes; the delete is sent before
            // the insert, so a replacement reads as a removal and then an insertion at the same
            // offset.
            const int start = characterCount(std::string_view(old).substr(0, head));
            const std::string_view removed = std::string_view(old).substr(head, old.size() - head - tail);
            const std::string_view inserted = std::string_view(now).substr(head, now.size() - head - tail);
            if (!removed.empty()) emitText(object, "delete", start, characterCount(removed), removed);
            if (!inserted.empty()) emitText(object, "insert", start, characterCount(inserted), inserted);
        }
        // The new caret offset travels in detail1.
        if (before.text->caret != after.text->caret)
            emit(object, kObjectEvents, "TextCaretMoved", "", after.text->caret, 0);
        if (before.text->selectionStart != after.text->selectionStart ||
            before.text->selectionEnd != after.text->selectionEnd)
            emit(object, kObjectEvents, "TextSelectionChanged", "", 0, 0);
    }
    bool selectionChanged = false;
    // An item missing from the earlier snapshot counts as state 0, so a new item that is selected
    // is told; items missing from the later snapshot are not told. These bits are the window
    // system's item states, not AT-SPI bits.
    for (size_t i = 0; i < after.itemStates.size(); ++i) {
        const uint32_t was = i < before.itemStates.size() ? before.itemStates[i] : 0;
        const uint32_t is = after.itemStates[i];
        const ObjectRef item{object.hwnd, static_cast<int>(i)};
        if ((was ^ is) & user::accessible_state::Selected) {
            emit(item, kObjectEvents, "StateChanged", "selected",
                 (is & user::accessible_state::Selected) != 0, 0);
            selectionChanged = true;
        }
        if (!(was & user::accessible_state::Focused) && (is & user::accessible_state::Focused))
            emitWithReference(object, kObjectEvents, "ActiveDescendantChanged", "", 0, item);
    }
    // One SelectionChanged per object, however many items changed.
    if (selectionChanged) emit(object, kObjectEvents, "SelectionChanged", "", 0, 0);
}

// Each window named by a queued event is checked once. A focus event also adds every window whose
// snapshot says it has the focus, so that losing the focus is told as well.
void Bridge::sendEvents() {
    if (m_events.empty()) return;
    std::vector<HWND> changed;
    bool windowsCameOrWent = false;
    for (const WinEvent& event : m_events) {
        if (std::find(changed.begin(), changed.end(), event.hwnd) == changed.end())
            changed.push_back(event.hwnd);
        windowsCameOrWent |= event.event == EVENT_OBJECT_SHOW || event.event == EVENT_OBJECT_HIDE ||
                             event.event == EVENT_OBJECT_DESTROY;
        // The focus leaving a window changes it as well.
        if (event.event == EVENT_OBJECT_FOCUS)
            for (auto& [key, snapshot] : m_snapshots)
                if (hasState(snapshot.states, atspi_state::Focused) && key.first != event.hwnd &&
                    std::find(changed.begin(), changed.end(), key.first) == changed.end())
                    changed.push_back(key.first);
    }
    // The tree is forgotten before any snapshot is taken, so the snapshots read current states and
    // not cached ones.
    m_tree.forget();
    for (HWND hwnd : changed) {
        ObjectRef object = IsWindow(hwnd) ? m_tree.objectFor(hwnd) : ObjectRef{hwnd, -1};
        auto known = m_snapshots.find({object.hwnd, -1});
        // A window that no longer exists is told defunct once and its snapshot dropped; a window
        // that never had a snapshot goes silently.
        if (!IsWindow(object.hwnd)) {
            if (known != m_snapshots.end()) {
                emit(object, kObjectEvents, "StateChanged", "defunct", 1, 0);
                m_snapshots.erase(known);
            }
            continue;
        }
        Snapshot now = take(object);
        if (known != m_snapshots.end()) {
            announce(object, known->second, now);
            known->second = std::move(now);
        } else {
            // An object not heard of before (a pop-up just shown) is new as a
            // whole: only its focus is news.
            if (hasState(now.states, atspi_state::Focused)) {
                emit(object, kObjectEvents, "StateChanged", "focused", 1, 0);
                emit(object, kFocusEvents, "Focus", "", 0, 0);
            }
            m_snapshots[{object.hwnd, -1}] = std::move(now);
        }
    }
    // Only show, hide and destroy events can change the application's children, so only they lead
    // to a comparison of them.
    if (windowsCameOrWent) announceApplicationChildren();
}

// Pop-ups come and go as children of the application.
void Bridge::announceApplicationChildren() {
    // Compares with the children last told: removals are sent first, then additions with their
    // index in the new list, and the new list is kept for the next call.
    const std::vector<ObjectRef> now = m_tree.children({});
    for (ObjectRef gone : m_applicationChildren)
        if (std::find(now.begin(), now.end(), gone) == now.end())
            emitWithReference({}, kObjectEvents, "ChildrenChanged", "remove", 0, gone);
    for (size_t i = 0; i < now.size(); ++i)
        if (std::find(m_applicationChildren.begin(), m_applicationChildren.end(), now[i]) ==
            m_applicationChildren.end())
            emitWithReference({}, kObjectEvents, "ChildrenChanged", "add", static_cast<int>(i), now[i]);
    m_applicationChildren = now;
}

}  // namespace accessibility
