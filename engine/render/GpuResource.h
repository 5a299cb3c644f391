// Engine-internal: identity of CPU-side render resources (meshes, textures) for the GPU backend.
// A resource carries a process-unique id and a version that moves on every change; the backend
// keeps its GPU copy keyed by id, re-uploads when the version moved, and frees it when the id shows
// up in the release queue (filled by destructors, drained once per frame on the main thread).
#pragma once

#include <cstdint>
#include <vector>

namespace engine::detail {

uint64_t NextGpuResourceId();
void QueueGpuRelease(uint64_t id);
// Ids released since the last call.
std::vector<uint64_t> TakeGpuReleases();

}  // namespace engine::detail
