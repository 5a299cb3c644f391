#include "engine/core/Memory.h"

#include <malloc.h>

#include <algorithm>
#include <vector>

namespace engine {
namespace {

std::vector<void (*)()>& Releasers() {
    static std::vector<void (*)()> list;
    return list;
}

}  // namespace

void AddMemoryReleaser(void (*release)()) {
    auto& list = Releasers();
    if (std::find(list.begin(), list.end(), release) == list.end()) list.push_back(release);
}

void ReleaseFreeMemory() {
    detail::SortFreeHandleSlots();
    for (auto* release : Releasers()) release();
        // Merges the heap's free chunks (small ones wait unmerged in fast bins until something
        // asks) and gives whole free pages back, so the next world is carved from few, large free
        // runs.
#ifdef __GLIBC__  // the browser's allocator has no trim
    malloc_trim(0);
#endif
}

}  // namespace engine
