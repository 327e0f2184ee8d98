/*
 * Moves a field's text to and from the clipboard as CF_UNICODETEXT. putOnClipboard builds a
 * movable global block holding the text and a terminating zero, then hands it to the clipboard.
 * takeFromClipboard reads a block back under a read limit, stopping at its first zero or at its
 * end.
 */
#include "platform/controls/clipboard_text.h"

#include <algorithm>

#include "platform/user/control_support.h"

namespace controls {
namespace {

HGLOBAL blockWith(std::u32string_view text) {
    // The +1 leaves room for the zero written after the text.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(WCHAR));
    auto* out = static_cast<LPWSTR>(GlobalLock(memory));
    // A failed allocation gives a null block, so the lock fails and null is returned.
    if (!out) {
        GlobalFree(memory);
        return nullptr;
    }
    *std::copy(text.begin(), text.end(), out) = L'\0';
    GlobalUnlock(memory);
    return memory;
}

// The text of a block from the clipboard up to its zero, never beyond its
// end.
std::u32string textOf(HANDLE memory) {
    const size_t capacity = GlobalSize(memory) / sizeof(WCHAR);
    const auto* in = static_cast<LPCWSTR>(GlobalLock(memory));
    if (!in) return {};
    // A block without a zero yields all of its capacity, never more.
    const LPCWSTR end = std::find(in, in + capacity, L'\0');
    std::u32string text(in, end);
    GlobalUnlock(memory);
    return text;
}

}  // namespace

bool putOnClipboard(HWND owner, std::u32string_view text) {
    HGLOBAL memory = blockWith(text);
    if (!memory) return false;
    if (!OpenClipboard(owner)) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    // The clipboard owns the block once it took it.
    const bool taken = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    // A refused block is still ours to free.
    if (!taken) GlobalFree(memory);
    CloseClipboard();
    return taken;
}

std::optional<std::u32string> takeFromClipboard(HWND owner, size_t maxCharacters) {
    if (!OpenClipboard(owner)) return std::nullopt;
    std::optional<std::u32string> text;
    {
        // The limit is scoped to end before CloseClipboard.
        const user::ClipboardReadLimit limit(maxCharacters);
        if (HANDLE memory = GetClipboardData(CF_UNICODETEXT)) text = textOf(memory);
    }
    CloseClipboard();
    return text;
}

}  // namespace controls
