// What the clipboard needs of the movable-memory blocks beyond the Global
// calls: blocks it makes and owns, and blocks a program gives it.
#pragma once

#include <cstddef>
#include <span>

#include "platform/winapi.h"

namespace user {

// A new block holding a copy of the bytes, owned by the clipboard.
HGLOBAL clipboardBlock(std::span<const std::byte> bytes);
// The bytes of a block; none for a handle that is no block.
std::span<const std::byte> blockBytes(HGLOBAL memory);
// Whether the handle is a block that the program still owns.
bool programOwns(HGLOBAL memory);
// The block becomes the clipboard's: GlobalFree no longer frees it.
void takeForClipboard(HGLOBAL memory);
// Frees a block, whoever owns it.
void freeBlock(HGLOBAL memory);

}  // namespace user
