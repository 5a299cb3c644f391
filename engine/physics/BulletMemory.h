// Engine-internal: the memory Bullet allocates through (its proxies, tree nodes, bodies, shapes).
// Bullet frees and re-allocates a broadphase proxy and its tree nodes every time a collider leaves
// and re-enters the world, which a pooled projectile does on every shot. Blocks of up to 4 KiB
// are therefore kept on size-class free lists and handed out again, so a warm pooled shot costs
// no heap allocation. Larger blocks (pair caches, mesh arrays) go straight to the heap. The free
// lists go back to the heap when the engine releases free memory (engine/core/Memory.h).
// Installed once, before main, ahead of any Bullet allocation; main thread only, like physics.
#pragma once

#include <cstddef>

namespace engine::detail {

// Installs the allocator (idempotent). Called from a static initializer of the physics world.
bool InstallBulletMemory();

struct BulletMemoryStats {
    size_t heapBlocks;    // blocks ever taken from the heap
    size_t pooledBlocks;  // blocks now waiting on the free lists
};
BulletMemoryStats GetBulletMemoryStats();

}  // namespace engine::detail
