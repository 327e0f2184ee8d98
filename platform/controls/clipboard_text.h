// The text of a field on the clipboard, through the clipboard calls of
// winapi.h in their Unicode format, so that text in any script goes out and
// comes in whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/winapi.h"

namespace controls {

// Empties the clipboard and puts the text (code points, CR LF between lines)
// on it. False when the clipboard cannot be opened or the text not set.
bool putOnClipboard(HWND owner, std::u32string_view text);

// The clipboard's text, reading no more of it than makes maxCharacters;
// nothing when the clipboard cannot be opened or holds no text.
std::optional<std::u32string> takeFromClipboard(HWND owner, size_t maxCharacters);

}  // namespace controls
