// Movable memory blocks behind HGLOBAL. A handle is a number, never an
// address, so that a freed or made-up handle is recognised and refused
// instead of read. The blocks belong to the process, as the classic
// system's do, and not to a window manager.
#include "platform/user/internal/global_memory.h"

#include <algorithm>
#include <map>
#include <new>
#include <stdexcept>
#include <vector>

namespace user {
namespace {

struct Block {
    std::vector<std::byte> bytes;
    unsigned locks = 0;
    bool clipboardOwns = false;
};

std::map<uintptr_t, Block>& blocks() {
    static std::map<uintptr_t, Block> all;
    return all;
}

// Handles step by 16 from a value no allocation lies at.
uintptr_t nextHandle() {
    static uintptr_t next = 0x10;
    return next += 0x10;
}

Block* find(HGLOBAL memory) {
    const auto found = blocks().find(reinterpret_cast<uintptr_t>(memory));
    return found == blocks().end() ? nullptr : &found->second;
}

// A size the process cannot have gives no block, as the classic call
// answers when memory runs out.
HGLOBAL allocate(size_t size, bool clipboardOwns) {
    Block block;
    try {
        block.bytes.resize(size);
    } catch (const std::length_error&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    block.clipboardOwns = clipboardOwns;
    const uintptr_t handle = nextHandle();
    blocks().emplace(handle, std::move(block));
    return reinterpret_cast<HGLOBAL>(handle);
}

}  // namespace

HGLOBAL clipboardBlock(std::span<const std::byte> bytes) {
    HGLOBAL memory = allocate(bytes.size(), true);
    std::copy(bytes.begin(), bytes.end(), find(memory)->bytes.begin());
    return memory;
}

std::span<const std::byte> blockBytes(HGLOBAL memory) {
    const Block* block = find(memory);
    if (!block) return {};
    return block->bytes;
}

bool programOwns(HGLOBAL memory) {
    const Block* block = find(memory);
    return block && !block->clipboardOwns;
}

void takeForClipboard(HGLOBAL memory) {
    if (Block* block = find(memory)) block->clipboardOwns = true;
}

void freeBlock(HGLOBAL memory) {
    blocks().erase(reinterpret_cast<uintptr_t>(memory));
}

}  // namespace user

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes) {
    return user::allocate(bytes, false);
}

LPVOID GlobalLock(HGLOBAL memory) {
    user::Block* block = user::find(memory);
    if (!block || block->bytes.empty()) return nullptr;
    ++block->locks;
    return block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL memory) {
    user::Block* block = user::find(memory);
    if (!block || block->locks == 0) return FALSE;
    return --block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    if (!user::programOwns(memory)) return memory;
    user::freeBlock(memory);
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL memory) {
    const user::Block* block = user::find(memory);
    return block ? block->bytes.size() : 0;
}
