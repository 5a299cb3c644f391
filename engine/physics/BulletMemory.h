// Engine-internal: the memory Bullet allocates through (its proxies, tree nodes, bodies, shapes),
// and the physics world's own collider and body records.
// Bullet frees and re-allocates a broadphase proxy and its tree nodes every time a collider leaves
// and re-enters the world, which a pooled projectile does on every shot. Blocks of up to 4 KiB
// are therefore kept on size-class free lists and handed out again, so a warm pooled shot costs
// no heap allocation. New blocks are cut in order from 64 KiB chunks of one size class, so the
// objects a world builds together lie side by side, in the order its per-step passes walk them.
// Larger blocks (pair caches, mesh arrays) go straight to the heap. When the engine releases free
// memory (engine/core/Memory.h), every chunk whose blocks are all free goes back to the heap; a
// chunk that still holds a live block (a long-lived array's) stays, its free blocks listed.
// Installed once, before main, ahead of any Bullet allocation; main thread only, like physics.
#pragma once

#include <cstddef>

namespace engine::detail {

// Installs the allocator (idempotent). Called from a static initializer of the physics world.
bool InstallBulletMemory();

struct BulletMemoryStats {
    size_t heapBlocks;    // blocks ever taken from the heap
    size_t pooledBlocks;  // blocks now waiting on the free lists
    size_t heldChunks;    // chunks taken from the heap and not yet handed back
};
BulletMemoryStats GetBulletMemoryStats();

}  // namespace engine::detail
