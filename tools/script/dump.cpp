#include <cstdio>
#include <sstream>
#include <string>

#include "platform/gdi/codepage.h"
#include "platform/user/accessible.h"
#include "platform/winapi.h"
#include "tools/script/script.h"

namespace script {
namespace {

std::string className(HWND hwnd) {
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

// The text as the window system holds it, in every script, rather than as
// the program reads it.
std::string windowText(HWND hwnd) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return codepage::unicodeToUtf8(codepage::fromWide(text));
}

std::string date(const user::AccessibleDate& day) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year, day.month, day.day);
    return text;
}

void checkField(std::ostream& out, uint32_t states) {
    namespace is = user::accessible_state;
    if (!(states & is::Checkable)) return;
    out << " check="
        << ((states & is::Indeterminate) ? BST_INDETERMINATE
            : (states & is::Checked)     ? BST_CHECKED
                                         : BST_UNCHECKED);
}

void valueFields(std::ostream& out, const user::AccessibleValue& value) {
    out << " pos=" << static_cast<long long>(value.current)
        << " range=" << static_cast<long long>(value.minimum) << ".."
        << static_cast<long long>(value.maximum);
}

// The entries of a list to choose from: a combo box's one choice, or every
// entry a list box has selected, and the entries as the window system holds
// them.
void entryFields(std::ostream& out, const user::AccessibleDescription& description) {
    const bool oneChoice = description.role == user::AccessibleRole::ComboBox;
    std::string chosen, names;
    for (size_t i = 0; i < description.items.size(); ++i) {
        const user::AccessibleItem& item = description.items[i];
        if ((item.states & user::accessible_state::Selected) && !(oneChoice && !chosen.empty()))
            chosen += (chosen.empty() ? "" : ",") + std::to_string(i);
        names += (i ? "|" : "") + item.name;
    }
    if (oneChoice)
        out << " cursel=" << (chosen.empty() ? "-1" : chosen);
    else
        out << " sel=" << chosen;
    out << " items=" << names;
}

// What a control says about itself to assistive technology, in the fields
// each kind of answer gives: its check, its value, the entries of a list,
// its date.
void controlFields(std::ostream& out, HWND hwnd) {
    user::AccessibleDescription description;
    if (!user::describeWindow(hwnd, description)) return;
    checkField(out, description.states);
    if (description.value) valueFields(out, *description.value);
    if (description.date)
        out << " date=" << date(*description.date);
    else if (description.selectItem && description.itemRole == user::AccessibleRole::ListItem)
        entryFields(out, description);
}

// The style word as GetWindowLong(GWL_STYLE) gives it, so a lost style bit
// shows even where the look does not change.
std::string styleWord(HWND hwnd) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)));
    return text;
}

bool holdsFocus(HWND hwnd) {
    for (HWND h = GetFocus(); h; h = GetParent(h))
        if (h == hwnd) return true;
    return false;
}

}  // namespace

std::string dumpWindowTree() {
    std::ostringstream out;
    HWND frame = GetActiveWindow();
    if (!frame) return "frame none\n";
    RECT client;
    GetClientRect(frame, &client);
    out << "frame " << quote(windowText(frame)) << " client=" << client.right << "x" << client.bottom << "\n";
    int n = 0;
    for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::string cls = className(child);
        RECT r;
        GetWindowRect(child, &r);
        POINT topLeft{r.left, r.top}, bottomRight{r.right, r.bottom};
        ScreenToClient(frame, &topLeft);
        ScreenToClient(frame, &bottomRight);
        out << ++n << " " << cls << " " << GetDlgCtrlID(child) << " " << quote(windowText(child))
            << " rect=" << topLeft.x << "," << topLeft.y << "," << bottomRight.x << "," << bottomRight.y
            << " style=" << styleWord(child);
        if (!IsWindowEnabled(child)) out << " disabled";
        if (!IsWindowVisible(child)) out << " hidden";
        if (holdsFocus(child)) out << " focus";
        controlFields(out, child);
        out << "\n";
    }
    return out.str();
}

}  // namespace script
