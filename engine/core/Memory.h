// Memory kept for reuse, handed back once a world has gone.
//
// Several layers keep what they free for the next allocation of the same kind: the object handle
// table its free slots, the physics allocator its size-class free lists, the C heap its bins.
// While a battle runs that is what makes a pooled shot free; after a large world has gone, though,
// those lists hold the whole old world's blocks in the order it was torn down, and the next world
// is built from them scattered over all of that memory: after a 20,000-a-side set-up, the unit
// code of a 2,000 v 2,000 battle spent about 2.6 times its usual share of the frame waiting on
// memory (1.6 times with the release).
//
// ReleaseFreeMemory runs when the engine has destroyed every object (Engine::Reset) and after a
// scene's objects have gone: free handle slots are reused lowest first again, every registered
// releaser hands its free lists back, and the C heap merges its free chunks and returns what it
// can to the system. Cost: a sort of the free slots and one pass over the released blocks, a few
// milliseconds per million. Main thread only.
#pragma once

namespace engine {

// Adds a function that hands back what a subsystem keeps for reuse (called by ReleaseFreeMemory;
// registering the same function twice keeps one entry).
void AddMemoryReleaser(void (*release)());

void ReleaseFreeMemory();

namespace detail {
// Orders the handle table's free slots so that the lowest are reused first (Object.cpp).
void SortFreeHandleSlots();
}  // namespace detail

}  // namespace engine
