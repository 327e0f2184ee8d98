// org.a11y.atspi.Selection: which entries of a list, drop-down list or
// calendar are selected, and choosing them. Indexes out of range get
// InvalidArgs.
#include <algorithm>

#include "platform/accessibility/interfaces.h"

namespace accessibility {
namespace {

using Kind = Member::Kind;

// Indexes of the items whose states carry Selected, in item order. GetSelectedChild and
// DeselectSelectedChild count into this list: items [a, b*, c, d*] give {1, 3}.
std::vector<int> selectedItems(Request& r) {
    std::vector<int> selected;
    const auto& items = r.description().items;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].states & user::accessible_state::Selected) selected.push_back(static_cast<int>(i));
    return selected;
}

int itemCount(Request& r) {
    return static_cast<int>(r.description().items.size());
}

// After a selection change the tree's cached state is dropped so later reads see the change. done
// is whatever selectItem reported.
Outcome answer(Request& r, bool done) {
    r.context.tree.forget();
    appendBool(r.out, done);
    return Outcome::Answered;
}

Outcome selectedCount(Request& r) {
    appendVariantInt(r.out, static_cast<int32_t>(selectedItems(r).size()));
    return Outcome::Answered;
}

Outcome selectedChild(Request& r) {
    const auto index = r.intArgument(0);
    if (!index) return Outcome::BadArguments;
    const auto selected = selectedItems(r);
    if (*index < 0 || static_cast<size_t>(*index) >= selected.size()) return Outcome::OutOfRange;
    // The index counts selected items: with {1, 3}, index 1 answers the child numbered 3 inside
    // the list's window.
    r.appendObject(r.out, {r.object.hwnd, selected[static_cast<size_t>(*index)]});
    return Outcome::Answered;
}

Outcome setChild(Request& r, bool selected) {
    const auto index = r.intArgument(0);
    if (!index) return Outcome::BadArguments;
    // Child indexes here count all items, 0 to itemCount - 1, not just the selected ones.
    if (*index < 0 || *index >= itemCount(r)) return Outcome::OutOfRange;
    return answer(r, r.description().selectItem(*index, selected));
}

Outcome selectChild(Request& r) {
    return setChild(r, true);
}

Outcome deselectChild(Request& r) {
    return setChild(r, false);
}

Outcome deselectSelectedChild(Request& r) {
    const auto index = r.intArgument(0);
    if (!index) return Outcome::BadArguments;
    const auto selected = selectedItems(r);
    if (*index < 0 || static_cast<size_t>(*index) >= selected.size()) return Outcome::OutOfRange;
    // Converts a selected-list index into an item index before deselecting: with {1, 3}, index 0
    // deselects item 1.
    return answer(r, r.description().selectItem(selected[static_cast<size_t>(*index)], false));
}

Outcome isChildSelected(Request& r) {
    const auto index = r.intArgument(0);
    if (!index) return Outcome::BadArguments;
    if (*index < 0 || *index >= itemCount(r)) return Outcome::OutOfRange;
    const auto selected = selectedItems(r);
    appendBool(r.out, std::find(selected.begin(), selected.end(), *index) != selected.end());
    return Outcome::Answered;
}

Outcome selectAll(Request& r) {
    const auto select = r.description().selectItem;
    bool done = true;
    // Every item is tried even after a failure; done ends false if any call returned false.
    for (int i = 0, count = itemCount(r); i < count; ++i) done = select(i, true) && done;
    return answer(r, done);
}

Outcome clear(Request& r) {
    const auto select = r.description().selectItem;
    bool done = true;
    // Walks a snapshot of the selection taken before any change, so each deselection cannot shift
    // the indexes still to visit.
    for (int i : selectedItems(r)) done = select(i, false) && done;
    return answer(r, done);
}

// NSelectedChildren is a property, so its handler writes a variant while the methods write bare
// values.
constexpr Member kSelectionMembers[] = {
    {kSelection, "NSelectedChildren", Kind::Property, "", "i", selectedCount},
    {kSelection, "GetSelectedChild", Kind::Method, "i", "(so)", selectedChild},
    {kSelection, "SelectChild", Kind::Method, "i", "b", selectChild},
    {kSelection, "DeselectSelectedChild", Kind::Method, "i", "b", deselectSelectedChild},
    {kSelection, "IsChildSelected", Kind::Method, "i", "b", isChildSelected},
    {kSelection, "SelectAll", Kind::Method, "", "b", selectAll},
    {kSelection, "ClearSelection", Kind::Method, "", "b", clear},
    {kSelection, "DeselectChild", Kind::Method, "i", "b", deselectChild},
};

}  // namespace

std::span<const Member> selectionMembers() {
    return kSelectionMembers;
}

}  // namespace accessibility
