// What a control's window procedure needs from the window manager beyond the
// calls of platform/winapi.h: its state kept with its window, notifying its
// parent, text copied as WM_GETTEXT copies it, the widths of its frame and
// the clipboard as text.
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

// Copies text into a caller's buffer of maxCount bytes as WM_GETTEXT does:
// cut to fit, always terminated. Returns the bytes copied.
LRESULT copyText(std::string_view text, WPARAM maxCount, LPSTR buffer);
// A window's text as WM_GETTEXT gives it.
std::string windowText(HWND hwnd);

// The widths of a window's non-client part on each side: border, client
// edge and standard scroll bars.
RECT frameInsets(HWND hwnd);
// Draws a window's non-client part again, its standard scroll bars among
// it, and leaves the client area as it is.
void redrawFrame(HWND hwnd);

// The last position a scroll bar can stand at: the maximum less all but one
// of a page, never below the minimum, even for a range given upside down.
int lastScrollPosition(const SCROLLINFO& info);

// The system clipboard and the PRIMARY selection, holding UTF-8 text.
// Reading gives nothing when the selection is empty, holds no text or its
// owner does not answer in time, and cuts the text after maxBytes, even
// inside a character.
enum class Selection { Clipboard, Primary };
std::optional<std::string> readSelectionText(Selection selection, size_t maxBytes = SIZE_MAX);
void writeSelectionText(Selection selection, std::string_view utf8);

}  // namespace user
