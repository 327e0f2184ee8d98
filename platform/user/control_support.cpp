// What controls need from the window manager beyond the classic calls.
#include "platform/user/control_support.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/gdi/codepage.h"
#include "platform/user/internal/selection_text.h"
#include "platform/user/internal/window_manager_state.h"

namespace user {

// Hands out the raw pointer the window keeps in its owning pointer; the window still owns it.
// Gives null when the handle names no window and when the window was never given state.
ControlData* findControlData(HWND hwnd) {
    Window* w = wm().find(hwnd);
    return w ? w->data.get() : nullptr;
}

// Assigning to the owning pointer destroys any state the window held before. Giving a window a
// null pointer this way drops its state.
bool setControlData(HWND hwnd, std::unique_ptr<ControlData> data) {
    Window* w = wm().find(hwnd);
    if (!w) return false;
    w->data = std::move(data);
    return true;
}

// The control's ID is cut to 16 bits to fit the low word of wParam, with the code in the high
// word.
void notifyParent(HWND control, WORD code) {
    HWND parent = GetParent(control);
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
                 reinterpret_cast<LPARAM>(control));
}

// The header is filled in before sending, so the parent sees sender, ID and code. The ID also goes
// as wParam. Returns whatever the parent answers.
LRESULT notifyParent(HWND control, NMHDR& header, UINT code) {
    header.hwndFrom = control;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    header.code = code;
    return SendMessageA(GetParent(control), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

// maxCount counts the terminator, so at most maxCount - 1 characters are copied. For example,
// "hello" into maxCount 3 gives "he" and returns 2. With maxCount 0 there is no room even for the
// zero, so nothing is written.
LRESULT copyText(std::string_view text, WPARAM maxCount, LPSTR buffer) {
    if (!buffer || maxCount == 0) return 0;
    const size_t n = std::min<size_t>(text.size(), maxCount - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<LRESULT>(n);
}

// Each code point goes into one wchar_t element, and the count is in code points.
LRESULT copyText(std::u32string_view text, WPARAM maxCount, LPWSTR buffer) {
    if (!buffer || maxCount == 0) return 0;
    const size_t n = std::min<size_t>(text.size(), maxCount - 1);
    std::copy_n(text.begin(), n, buffer);
    buffer[n] = L'\0';
    return static_cast<LRESULT>(n);
}

// Numbers below 0xA0 pass as they are, which keeps ASCII and the C1 row's code-page bytes. Only
// higher numbers are looked up. U+003F itself never reaches the lookup, so a '?' from it is taken
// as the code page lacking the character.
char codePageCharacter(WPARAM character) {
    if (character < 0xA0) return static_cast<char>(character);
    const char byte = codepage::fromUnicode(static_cast<char32_t>(character));
    return byte == '?' ? '\0' : byte;
}

// Rejects control characters below 0x20, DEL, the surrogate range and anything past 0x10FFFF.
char32_t typedCharacter(WPARAM character) {
    if (character < 0x20 || character == 0x7F || character > 0x10FFFF ||
        (character >= 0xD800 && character <= 0xDFFF))
        return 0;
    if (character >= 0x80 && character < 0xA0)
        return codepage::toUnicode(static_cast<unsigned char>(character));
    return static_cast<char32_t>(character);
}

// A negative length is taken as 0. The buffer gets one more slot than its size for the terminator
// that std::wstring already reserves. The result is then cut to the count actually copied, in case
// the text got shorter in between.
std::u32string windowText(HWND hwnd) {
    std::wstring text(static_cast<size_t>(std::max(0, GetWindowTextLengthW(hwnd))), L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()) + 1)));
    return codepage::fromWide(text);
}

RECT frameInsets(HWND hwnd) {
    return wm().frameInsets(wm().get(hwnd));
}

void redrawFrame(HWND hwnd) {
    wm().invalidateFrame(hwnd);
}

// The arithmetic is in 64 bits because nPage is unsigned and nMax may be near INT_MAX. For
// example, min 0, max 99, page 10 gives 90, and page 0 gives 99. With min 50 and max 10 the result
// is 50.
int lastScrollPosition(const SCROLLINFO& info) {
    const int64_t last = info.nPage > 0 ? int64_t{info.nMax} - info.nPage + 1 : int64_t{info.nMax};
    return static_cast<int>(std::max<int64_t>(info.nMin, last));
}

// The character limit becomes a byte bound for the display. A failed read stays empty and is never
// turned into an empty text.
std::optional<std::u32string> readPrimarySelection(size_t maxCharacters) {
    std::optional<std::string> utf8 = wm().display().readPrimarySelection(selectionBytesFor(maxCharacters));
    if (!utf8) return std::nullopt;
    return fromSelectionText(*utf8);
}

void writePrimarySelection(std::u32string_view text) {
    wm().display().writePrimarySelection(toSelectionText(text));
}

}  // namespace user
