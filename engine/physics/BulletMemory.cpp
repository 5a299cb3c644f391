#include "engine/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include "engine/core/Memory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace engine::detail {
namespace {

// Every block carries a 16-byte header in front of the pointer Bullet sees: the size class (or
// kDirect) and either the chunk it was cut from or, for direct blocks, the offset back to the
// start of the heap block.
constexpr size_t kHeader = 16;
constexpr size_t kStep = 64;
constexpr uint32_t kClasses = 64;  // pooled up to 64 * 64 bytes including the header
constexpr uint32_t kDirect = 0xFFFFFFFFu;
// Pooled blocks are cut from chunks of one size class, in order. The objects a world builds
// together (each unit's collision object, shape, proxy and tree leaf) then lie side by side with
// their kind, in the order the world walks them every step, instead of scattered over the heap
// between everything else allocated at the same time.
constexpr size_t kChunkBytes = 64 * 1024;

struct Header {
    uint32_t sizeClass;
    uint32_t offset;  // direct blocks: back to the heap block's start
    uint32_t chunk;   // pooled blocks: index into gChunks
    uint32_t unused;
};
static_assert(sizeof(Header) == kHeader);

struct FreeBlock {
    FreeBlock* next;
};

struct Chunk {
    char* memory;
    size_t live;  // blocks handed out and not yet freed
};

FreeBlock* gFree[kClasses] = {};
char* gCursor[kClasses] = {};  // the next uncut block of each class's newest chunk
char* gEnd[kClasses] = {};
uint32_t gCursorChunk[kClasses] = {};
std::vector<Chunk> gChunks;
std::vector<uint32_t> gSpareChunks;  // released entries of gChunks, reused first
size_t gHeapBlocks = 0;
size_t gPooledBlocks = 0;

void* CutBlock(uint32_t cls) {
    const size_t bytes = cls * kStep;
    if (gCursor[cls] == gEnd[cls]) {
        const size_t count = std::max<size_t>(1, kChunkBytes / bytes);
        char* memory = static_cast<char*>(std::aligned_alloc(64, count * bytes));
        if (!memory) return nullptr;
        uint32_t index;
        if (!gSpareChunks.empty()) {
            index = gSpareChunks.back();
            gSpareChunks.pop_back();
            gChunks[index] = {memory, 0};
        } else {
            index = static_cast<uint32_t>(gChunks.size());
            gChunks.push_back({memory, 0});
        }
        gCursor[cls] = memory;
        gEnd[cls] = memory + count * bytes;
        gCursorChunk[cls] = index;
    }
    void* raw = gCursor[cls];
    gCursor[cls] += bytes;
    static_cast<Header*>(raw)->chunk = gCursorChunk[cls];
    ++gHeapBlocks;
    return raw;
}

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
                raw = CutBlock(static_cast<uint32_t>(cls));
                if (!raw) return nullptr;
            }
            auto* h = static_cast<Header*>(raw);
            h->sizeClass = static_cast<uint32_t>(cls);
            h->offset = kHeader;
            ++gChunks[h->chunk].live;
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
    --gChunks[h->chunk].live;
    auto* b = reinterpret_cast<FreeBlock*>(h);
    const uint32_t cls = h->sizeClass;
    b->next = gFree[cls];
    gFree[cls] = b;
    ++gPooledBlocks;
}

// Hands every chunk whose blocks are all free back to the heap (a world that has gone leaves its
// blocks here in teardown order; the next one is better served by fresh, adjacent memory).
// Chunks still holding a live block stay, with their free blocks listed.
void ReleasePooled() {
    std::vector<bool> dead(gChunks.size(), false);
    bool any = false;
    for (size_t i = 0; i < gChunks.size(); ++i)
        if (gChunks[i].memory && gChunks[i].live == 0) dead[i] = any = true;
    if (!any) return;
    for (uint32_t cls = 0; cls < kClasses; ++cls) {
        FreeBlock** link = &gFree[cls];
        while (FreeBlock* b = *link) {
            if (dead[reinterpret_cast<const Header*>(b)->chunk]) {
                *link = b->next;
                --gPooledBlocks;
            } else {
                link = &b->next;
            }
        }
        if (gCursor[cls] && dead[gCursorChunk[cls]]) gCursor[cls] = gEnd[cls] = nullptr;
    }
    for (size_t i = 0; i < gChunks.size(); ++i) {
        if (!dead[i]) continue;
        std::free(gChunks[i].memory);
        gChunks[i] = {nullptr, 0};
        gSpareChunks.push_back(static_cast<uint32_t>(i));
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
    return {gHeapBlocks, gPooledBlocks, gChunks.size() - gSpareChunks.size()};
}

}  // namespace engine::detail
