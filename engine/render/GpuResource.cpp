/*
 * Ids count up from 1 and are not reused; taking the release queue swaps it out and leaves it
 * empty.
 */
#include "engine/render/GpuResource.h"

namespace engine::detail {

namespace {
uint64_t gNextId = 1;
std::vector<uint64_t> gReleased;
}  // namespace

uint64_t NextGpuResourceId() {
    return gNextId++;
}

void QueueGpuRelease(uint64_t id) {
    gReleased.push_back(id);
}

std::vector<uint64_t> TakeGpuReleases() {
    std::vector<uint64_t> out;
    out.swap(gReleased);
    return out;
}

}  // namespace engine::detail
