// An edit field to assistive technology: its text with caret and selection,
// and changes to the text made as typing would make them.
#include "platform/controls/edit.h"
#include "platform/gdi/codepage.h"
#include "platform/user/accessible.h"

namespace controls::edit {

LRESULT describeEdit(HWND hwnd, const EditState& state, WPARAM wParam, LPARAM lParam) {
    auto* description = user::descriptionAsked(wParam, lParam);
    if (!description) return DefWindowProcA(hwnd, WM_GETOBJECT, wParam, lParam);
    namespace is = user::accessible_state;
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    description->role = user::AccessibleRole::Text;
    description->states = is::Focusable | ((style & ES_MULTILINE) ? is::MultiLine : is::SingleLine);
    description->states |= (style & ES_READONLY) ? is::ReadOnly : is::Editable;
    // Offsets are positions in the window's text, one code point a character.
    user::AccessibleText text;
    text.utf8 = user::accessibleText(hwnd);
    text.caret = static_cast<int>(state.caret);
    text.selectionStart = static_cast<int>(selectionStart(state));
    text.selectionEnd = static_cast<int>(selectionEnd(state));
    text.characterBox = [hwnd](int offset) {
        RECT box{};
        const auto* s = user::controlData<EditState>(hwnd);
        if (!s) return box;
        const POINT at = pointOfPosition(hwnd, *s, static_cast<size_t>(offset));
        const POINT next = pointOfPosition(hwnd, *s, static_cast<size_t>(offset) + 1);
        // A line break, or the last character of a line, is as wide as the
        // caret.
        const int width = next.y == at.y && next.x > at.x ? next.x - at.x : 1;
        return RECT{at.x, at.y, at.x + width, at.y + lineHeight(*s)};
    };
    text.offsetAt = [hwnd](POINT client) {
        const auto* s = user::controlData<EditState>(hwnd);
        return s ? static_cast<int>(positionAt(hwnd, *s, client)) : -1;
    };
    description->text = std::move(text);
    description->setCaret = [hwnd](int caret) {
        SendMessageA(hwnd, EM_SETSEL, static_cast<WPARAM>(caret), caret);
        return true;
    };
    description->setSelection = [hwnd](int start, int end) {
        SendMessageA(hwnd, EM_SETSEL, static_cast<WPARAM>(start), end);
        return true;
    };
    if (!(style & ES_READONLY)) {
        description->replaceText = [hwnd](int start, int end, std::string_view utf8) {
            SendMessageA(hwnd, EM_SETSEL, static_cast<WPARAM>(start), end);
            const std::string text = codepage::fromUtf8(utf8);
            SendMessageA(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
            return true;
        };
    }
    return user::kDescribed;
}

}  // namespace controls::edit
