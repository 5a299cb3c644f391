#include "engine/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include "engine/core/Memory.h"

#include <cstdint>
#include <cstdlib>

namespace engine::detail {
namespace {

// Every block carries a 16-byte header in front of the pointer Bullet sees: the size class (or
// kDirect) and, for direct blocks, the offset back to the start of the heap block.
constexpr size_t kHeader = 16;
constexpr size_t kStep = 64;
constexpr uint32_t kClasses = 64;  // pooled up to 64 * 64 bytes including the header
constexpr uint32_t kDirect = 0xFFFFFFFFu;

struct Header {
    uint32_t sizeClass;
    uint32_t offset;
    uint64_t unused;
};
static_assert(sizeof(Header) == kHeader);

struct FreeBlock {
    FreeBlock* next;
};

FreeBlock* gFree[kClasses] = {};
size_t gHeapBlocks = 0;
size_t gPooledBlocks = 0;

void* Allocate(size_t size, int alignment) {
    const size_t align = alignment > 16 ? static_cast<size_t>(alignment) : 16;
    if (align == 16) {
        const size_t cls = (size + kHeader + kStep - 1) / kStep;
        if (cls < kClasses) {
            void* raw;
            if (FreeBlock* b = gFree[cls]) {
                gFree[cls] = b->next;
                --gPooledBlocks;
                raw = b;
            } else {
                raw = std::aligned_alloc(16, cls * kStep);
                if (!raw) return nullptr;
                ++gHeapBlocks;
            }
            auto* h = static_cast<Header*>(raw);
            h->sizeClass = static_cast<uint32_t>(cls);
            h->offset = kHeader;
            return static_cast<char*>(raw) + kHeader;
        }
    }
    // Large or over-aligned: its own heap block, the header just before the aligned pointer.
    const size_t offset = align > kHeader ? align : kHeader;
    const size_t total = (size + offset + align - 1) / align * align;
    void* raw = std::aligned_alloc(align, total);
    if (!raw) return nullptr;
    ++gHeapBlocks;
    char* user = static_cast<char*>(raw) + offset;
    auto* h = reinterpret_cast<Header*>(user - kHeader);
    h->sizeClass = kDirect;
    h->offset = static_cast<uint32_t>(offset);
    return user;
}

void Free(void* p) {
    if (!p) return;
    auto* h = reinterpret_cast<Header*>(static_cast<char*>(p) - kHeader);
    if (h->sizeClass == kDirect) {
        std::free(static_cast<char*>(p) - h->offset);
        return;
    }
    auto* b = reinterpret_cast<FreeBlock*>(h);
    const uint32_t cls = h->sizeClass;
    b->next = gFree[cls];
    gFree[cls] = b;
    ++gPooledBlocks;
}

// Hands every waiting block back to the heap (a world that has gone leaves its blocks here in
// teardown order; the next one is better served by fresh, adjacent memory).
void ReleasePooled() {
    for (FreeBlock*& head : gFree) {
        while (FreeBlock* b = head) {
            head = b->next;
            std::free(b);
            --gPooledBlocks;
        }
    }
}

}  // namespace

bool InstallBulletMemory() {
    static const bool installed = [] {
        btAlignedAllocSetCustomAligned(&Allocate, &Free);
        AddMemoryReleaser(&ReleasePooled);
        return true;
    }();
    return installed;
}

BulletMemoryStats GetBulletMemoryStats() {
    return {gHeapBlocks, gPooledBlocks};
}

}  // namespace engine::detail
