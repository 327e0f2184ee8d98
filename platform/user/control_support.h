// What a control's window procedure needs from the window manager beyond the
// calls of platform/winapi.h: its state kept with its window, notifying its
// parent, text copied as WM_GETTEXT copies it, the widths of its frame, the
// PRIMARY selection and a limit on clipboard reads.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/winapi.h"

namespace user {

// Per-window state of a control, owned by its window and freed with it.
struct ControlData {
    virtual ~ControlData() = default;
};

// The state of a window; nothing when the window is gone or has none.
ControlData* findControlData(HWND hwnd);
// Gives a window its state. Returns false when the window is gone.
bool setControlData(HWND hwnd, std::unique_ptr<ControlData> data);

// The state of a control, created at WM_NCCREATE and freed with the window.
// Asking for it as another control's state is a fault.
template <class T>
T* controlData(HWND hwnd) {
    ControlData* data = findControlData(hwnd);
    assert((!data || dynamic_cast<T*>(data)) && "the window's state is another control's");
    return static_cast<T*>(data);
}
// The state of a control whose window is known to exist.
template <class T>
T& controlState(HWND hwnd) {
    T* data = controlData<T>(hwnd);
    assert(data && "the window is gone or has no state");
    return *data;
}
template <class T>
T* createControlData(HWND hwnd) {
    auto data = std::make_unique<T>();
    T* raw = data.get();
    return setControlData(hwnd, std::move(data)) ? raw : nullptr;
}

// Sends WM_COMMAND with a notification code to a control's parent.
void notifyParent(HWND control, WORD code);
// Sends WM_NOTIFY with the header filled in to a control's parent.
LRESULT notifyParent(HWND control, NMHDR& header, UINT code);

// The window system's own text messages, which SetWindowTextW and
// GetWindowTextW send: like WM_SETTEXT and WM_GETTEXT, but with code points
// (wchar_t) where those carry the program's cp1252 text. A control
// that keeps its own text answers both pairs; the default window procedure
// answers them for every other window.
constexpr UINT kSetUnicodeText = 0x03F0;
constexpr UINT kGetUnicodeText = 0x03F1;
// The same for the entries of list boxes and combo boxes: LB_ADDSTRING and
// CB_ADDSTRING, LB_INSERTSTRING and CB_INSERTSTRING, LB_GETTEXT and
// CB_GETLBTEXT with code points. The length messages answer both forms,
// since every code point is one character in either.
constexpr UINT kAddUnicodeEntry = 0x03F2;
constexpr UINT kInsertUnicodeEntry = 0x03F3;
constexpr UINT kGetUnicodeEntry = 0x03F4;

// Copies text into a caller's buffer of maxCount characters as WM_GETTEXT
// does: cut to fit, always terminated. Returns the characters copied.
LRESULT copyText(std::string_view text, WPARAM maxCount, LPSTR buffer);
LRESULT copyText(std::u32string_view text, WPARAM maxCount, LPWSTR buffer);
// A window's text as GetWindowTextW gives it.
std::u32string windowText(HWND hwnd);

// A character a control was typed (WM_CHAR), in the program's code page,
// for matching it against the program's texts: 0 for one the code page
// lacks. A number in the row of the C1 controls is a byte of the code page
// the program sent itself, and stays.
char codePageCharacter(WPARAM character);
// The same character as a code point, for typing it or matching it against
// texts the window system keeps; 0 for what is not a printable character:
// the control characters that TranslateMessage makes of Ctrl+letter, DEL,
// surrogates and numbers beyond the last code point. A byte the program
// sent in the row of the C1 controls stands for its character in the code
// page.
char32_t typedCharacter(WPARAM character);

// A window's style bits.
inline DWORD styleOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
}
// The point in client coordinates that a mouse message carries.
inline POINT pointOf(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}
// Has the whole client area painted again. A control that paints every pixel
// of it keeps the background; one that leaves parts to the parent's brush
// has it erased first.
enum class Erase { None, Background };
inline void redraw(HWND hwnd, Erase erase = Erase::None) {
    InvalidateRect(hwnd, nullptr, erase == Erase::Background ? TRUE : FALSE);
}

// Registers one of the window system's own classes, whose windows take
// typed characters (WM_CHAR) as code points.
ATOM registerControlClass(const WNDCLASSA& wc);

// The widths of a window's non-client part on each side: border, client
// edge and standard scroll bars.
RECT frameInsets(HWND hwnd);
// Draws a window's non-client part again, its standard scroll bars among
// it, and leaves the client area as it is.
void redrawFrame(HWND hwnd);

// The last position a scroll bar can stand at: the maximum less all but one
// of a page, never below the minimum, even for a range given upside down.
int lastScrollPosition(const SCROLLINFO& info);

// The PRIMARY selection, the last text selected anywhere, which a middle
// click pastes; the clipboard calls of winapi.h have no word for it. Texts
// are code points with CR LF between lines. Reading gives nothing when no
// program holds text there or its holder does not answer in time, and at
// most maxCharacters whole characters.
std::optional<std::u32string> readPrimarySelection(size_t maxCharacters);
void writePrimarySelection(std::u32string_view text);

// While one lives, GetClipboardData reads no more of another program's text
// than makes this many characters: a field asks for no more than it can
// take, since a hostile program may offer text without end.
class ClipboardReadLimit {
public:
    explicit ClipboardReadLimit(size_t maxCharacters);
    ~ClipboardReadLimit();
    ClipboardReadLimit(const ClipboardReadLimit&) = delete;
    ClipboardReadLimit& operator=(const ClipboardReadLimit&) = delete;

private:
    size_t m_previous;
};

}  // namespace user
