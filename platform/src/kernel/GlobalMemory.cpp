#include "kernel/Error.h"

#include "platform/kernel.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace {

struct Block {
    void* data = nullptr; // null for a moveable object of zero bytes, which counts as discarded
    SIZE_T size = 0;
    bool moveable = false;
    unsigned locks = 0;
};

// Fixed objects are known by their data pointer, moveable ones by values no allocation gives
// (malloc aligns to 16 bytes), never reused.
struct GlobalTable {
    std::mutex lock;
    std::unordered_map<std::uintptr_t, Block> blocks;
    std::uintptr_t nextMoveable = 1;

    Block* find(HGLOBAL memory) {
        auto found = blocks.find(reinterpret_cast<std::uintptr_t>(memory));
        return found != blocks.end() ? &found->second : nullptr;
    }
};

// Never destroyed: static objects may still free their memory at exit.
GlobalTable& table() {
    static GlobalTable* instance = new GlobalTable;
    return *instance;
}

} // namespace

using korvel::platform::fail;

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
    bool moveable = (flags & GMEM_MOVEABLE) != 0;
    void* data = nullptr;
    if (bytes > 0 || !moveable) {
        // A fixed object is its pointer, so even an empty one needs an allocation of its own.
        SIZE_T allocated = bytes > 0 ? bytes : 1;
        data = (flags & GMEM_ZEROINIT) != 0 ? std::calloc(1, allocated) : std::malloc(allocated);
        if (data == nullptr) {
            return fail(ERROR_NOT_ENOUGH_MEMORY, HGLOBAL{nullptr});
        }
    }
    GlobalTable& all = table();
    std::lock_guard guard(all.lock);
    std::uintptr_t key = reinterpret_cast<std::uintptr_t>(data);
    if (moveable) {
        key = all.nextMoveable++ << 4 | 0x8;
    }
    all.blocks[key] = Block{data, bytes, moveable, 0};
    return reinterpret_cast<HGLOBAL>(key);
}

LPVOID WINAPI GlobalLock(HGLOBAL memory) {
    GlobalTable& all = table();
    std::lock_guard guard(all.lock);
    Block* block = all.find(memory);
    if (block == nullptr) {
        return fail(ERROR_INVALID_HANDLE, LPVOID{nullptr});
    }
    if (!block->moveable) {
        return block->data;
    }
    if (block->data == nullptr) {
        return fail(ERROR_DISCARDED, LPVOID{nullptr});
    }
    ++block->locks;
    return block->data;
}

BOOL WINAPI GlobalUnlock(HGLOBAL memory) {
    GlobalTable& all = table();
    std::lock_guard guard(all.lock);
    Block* block = all.find(memory);
    if (block == nullptr) {
        return fail(ERROR_INVALID_HANDLE, FALSE);
    }
    if (!block->moveable) {
        return TRUE;
    }
    if (block->locks == 0) {
        return fail(ERROR_NOT_LOCKED, FALSE);
    }
    if (--block->locks > 0) {
        return TRUE;
    }
    SetLastError(NO_ERROR);
    return FALSE;
}

SIZE_T WINAPI GlobalSize(HGLOBAL memory) {
    GlobalTable& all = table();
    std::lock_guard guard(all.lock);
    Block* block = all.find(memory);
    if (block == nullptr) {
        return fail(ERROR_INVALID_HANDLE, SIZE_T{0});
    }
    return block->size;
}

// Frees locked objects too, as Windows does.
HGLOBAL WINAPI GlobalFree(HGLOBAL memory) {
    if (memory == nullptr) {
        return nullptr;
    }
    void* data;
    {
        GlobalTable& all = table();
        std::lock_guard guard(all.lock);
        Block* block = all.find(memory);
        if (block == nullptr) {
            return fail(ERROR_INVALID_HANDLE, memory);
        }
        data = block->data;
        all.blocks.erase(reinterpret_cast<std::uintptr_t>(memory));
    }
    std::free(data);
    return nullptr;
}
