// The clipboard calls over the display's clipboard, which holds UTF-8 with
// LF line ends as other programs on the desktop expect. Text set goes out at
// once, so that another program can paste it even while the program still
// has the clipboard open; text read is asked for each time, since another
// program may have taken the clipboard since.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "platform/gdi/codepage.h"
#include "platform/user/internal/global_memory.h"
#include "platform/user/internal/selection_text.h"
#include "platform/user/internal/window_manager_state.h"

namespace user {
namespace {

bool isTextFormat(UINT format) {
    return format == CF_TEXT || format == CF_UNICODETEXT;
}

// A block's text up to its first zero, or all of it when the program left
// the zero out.
std::u32string textOfBlock(HGLOBAL memory, UINT format) {
    const std::span<const std::byte> bytes = blockBytes(memory);
    if (format == CF_TEXT) {
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return codepage::widen(text.substr(0, text.find('\0')));
    }
    std::u32string text(bytes.size() / sizeof(char32_t), U'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(char32_t));
    return text.substr(0, text.find(U'\0'));
}

HGLOBAL blockOfText(const std::u32string& text, UINT format) {
    if (format == CF_TEXT) {
        const std::string narrow = codepage::narrow(text);
        return clipboardBlock(std::as_bytes(std::span(narrow.c_str(), narrow.size() + 1)));
    }
    return clipboardBlock(std::as_bytes(std::span(text.c_str(), text.size() + 1)));
}

// An empty text stands for an empty clipboard: EmptyClipboard leaves one for
// other programs, as the display has no way to give the clipboard up.
std::optional<std::u32string> clipboardText(size_t maxCharacters) {
    std::optional<std::string> utf8 = wm().display().readClipboard(selectionBytesFor(maxCharacters));
    if (!utf8 || utf8->empty()) return std::nullopt;
    return fromSelectionText(*utf8);
}

void freeAll(std::vector<HGLOBAL>& blocks) {
    for (HGLOBAL memory : blocks) freeBlock(memory);
    blocks.clear();
}

}  // namespace

WindowManagerState::Clipboard::~Clipboard() {
    freeAll(given);
    freeAll(handedOut);
}

ClipboardReadLimit::ClipboardReadLimit(size_t maxCharacters) : m_previous(wm().m_clipboard.readLimit) {
    wm().m_clipboard.readLimit = maxCharacters;
}

ClipboardReadLimit::~ClipboardReadLimit() {
    wm().m_clipboard.readLimit = m_previous;
}

}  // namespace user

BOOL OpenClipboard(HWND owner) {
    auto& clipboard = user::wm().m_clipboard;
    if (owner && !IsWindow(owner)) return FALSE;
    if (clipboard.open) return clipboard.openedBy == owner ? TRUE : FALSE;
    clipboard.open = true;
    clipboard.openedBy = owner;
    return TRUE;
}

BOOL CloseClipboard() {
    auto& clipboard = user::wm().m_clipboard;
    if (!clipboard.open) return FALSE;
    user::freeAll(clipboard.handedOut);
    clipboard.open = false;
    clipboard.openedBy = nullptr;
    return TRUE;
}

BOOL EmptyClipboard() {
    auto& clipboard = user::wm().m_clipboard;
    if (!clipboard.open) return FALSE;
    user::freeAll(clipboard.given);
    user::wm().display().writeClipboard("");
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE memory) {
    auto& clipboard = user::wm().m_clipboard;
    if (!clipboard.open || !user::isTextFormat(format) || !user::programOwns(memory)) return nullptr;
    user::wm().display().writeClipboard(user::toSelectionText(user::textOfBlock(memory, format)));
    user::takeForClipboard(memory);
    clipboard.given.push_back(memory);
    return memory;
}

HANDLE GetClipboardData(UINT format) {
    auto& clipboard = user::wm().m_clipboard;
    if (!clipboard.open || !user::isTextFormat(format)) return nullptr;
    const std::optional<std::u32string> text = user::clipboardText(clipboard.readLimit);
    if (!text) return nullptr;
    HGLOBAL memory = user::blockOfText(*text, format);
    clipboard.handedOut.push_back(memory);
    return memory;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    // One character tells whether there is text; no more of it is read.
    return user::isTextFormat(format) && user::clipboardText(1).has_value() ? TRUE : FALSE;
}
