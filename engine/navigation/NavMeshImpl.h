// Engine-internal: the Recast/Detour side of NavMesh. Included only by engine/navigation .cpp
// files.
#pragma once

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/navigation/CrowdSlots.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshPath.h"

namespace engine {

static_assert(std::is_same_v<dtPolyRef, uint32_t>, "NavMeshPath stores 32-bit polygon refs");

namespace detail {
// The crowd finds each agent's neighbours in a grid of square cells, three times the radius given
// to dtCrowd::init, and keeps only the first 32 agents of the cells overlapping the agent's
// collision query square (cells visited from -z to +z, -x to +x), then the nearest of those.
// With cells as wide as the crowd's largest agent radius (3 units: 9-unit cells) a melee of a
// hundred a side overflows that limit in nearly every query, most of the 32 kept stand far off
// on the -z side, and the near ones on the +z side are dropped: units on the +z side of a battle
// saw their foes and were pushed into reach, units on the -z side often did not, and mirrored
// armies of 100 Brawlers went to the +z side 30 times in 30. Cells narrower than an infantry
// agent make the 32 kept the ones inside the query square, nearest first along z, so a battle of
// a hundred a side no longer leans to either side. A denser crowd (400 a side) still overflows
// a square of 8 agent radii; only a much smaller square (under 2 units for a soldier) avoids it,
// and that costs the avoidance its look-ahead (units grind round standing units instead of
// steering past them), so the square keeps its size. Larger agents cover several cells.
inline constexpr float kNeighbourGridRadius = 0.25f;  // world units: cells of 0.75

// Layers are small and few; storing them raw costs a few megabytes for a 200 x 200 field and keeps
// carving rebuilds free of decompression work.
struct RawLayerCompressor final : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, const int compressedSize,
                        unsigned char* buffer, const int maxBufferSize, int* bufferSize) override;
};

struct WalkableFlags final : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override;
};

// Spreads the crowd's per-agent phases over the frame's workers. Each agent's result lands in its
// own crowd record, so the update is the same for any number of workers.
struct CrowdJobs final : dtCrowdJobRunner {
    int getWorkerCount() override;
    void run(const int count, void (*job)(void* data, int begin, int end, int worker),
             void* data) override;
};

inline const float* F(const Vector3& v) {
    return &v.x;
}
inline Vector3 V(const float* f) {
    return Vector3(f[0], f[1], f[2]);
}
}  // namespace detail

struct NavMesh::Impl {
    Impl();
    ~Impl();

    NavMeshSettings settings;
    rcContext ctx{false};
    detail::RawLayerCompressor compressor;
    detail::WalkableFlags meshProcess;
    dtTileCacheAlloc tileAlloc;
    dtNavMesh* nav = nullptr;
    dtTileCache* tiles = nullptr;
    dtNavMeshQuery* query = nullptr;
    // Queries of the frame's other workers for paths planned in a parallel loop: entry k serves
    // worker k + 1 (worker 0, the main thread, uses `query`). Made for `nav` by
    // PrepareWorkerQueries, freed with it.
    std::vector<dtNavMeshQuery*> workerQueries;
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;
    detail::CrowdJobs crowdJobs;  // outlives the crowd, which is freed in the destructor's body
    uint64_t epoch = 1;           // polygons changed (bake, carving): cached paths are stale
    uint64_t crowdEpoch = 1;  // crowd and tile cache recreated: slots and obstacle refs are stale
    // Nearest-polygon memos (detail::NearestMemo) hold for this mesh while `epoch` and
    // `settingsVersion` stay as they were: every change of the polygons moves `epoch`, every
    // change of the query reach (agent height) or of the on-mesh margin (agent radius) moves
    // `settingsVersion`. `id` is unique for the process, so a memo never answers for another mesh.
    uint64_t settingsVersion = 1;
    const uint64_t id;
    int tileCount = 0;
    bool carvePending = false;
    // Every agent and obstacle slot of the crowd is taken and given back through these.
    detail::CrowdSlots crowdSlots;
    uint64_t crowdSlotsEpoch = 0;  // the crowd crowdSlots knows

    NavMeshPath scratchPath;  // SetDestination plans into it, then hands it to the crowd
    // The same for the other workers, one each beside workerQueries.
    std::vector<std::unique_ptr<NavMeshPath>> workerScratchPaths;
    std::vector<NavMeshAgent*> agents;
    std::vector<NavMeshObstacle*> obstacles;
    std::vector<NavMeshSource*> sources;

    // --- build (NavMeshBuild.cpp) ---
    bool Build(const std::vector<Vector3>& triangles, const std::vector<unsigned char>& areas);
    bool BuildTile(int tx, int ty, const float* bmin, const float* bmax,
                   const std::vector<float>& verts, const std::vector<int>& tris,
                   const std::vector<unsigned char>& areas, const std::vector<float>& triBounds);
    void Free();

    // --- queries (NavMesh.cpp) ---
    enum class Reach { Placement, Destination };
    // Nearest polygon to `p`; `onMesh` when p stands on or just above it.
    // With a memo, a repeated question of the same mesh version is answered from it (and a new
    // one stored in it). Main thread only, like the mesh query it shares.
    // `q` is the query to ask (QueryFor the calling worker); `query` when none is given.
    bool FindNearest(const Vector3& p, Reach reach, dtPolyRef& ref, Vector3& onPoly, bool& onMesh,
                     detail::NearestMemo* memo = nullptr, dtNavMeshQuery* q = nullptr) const;
    bool ComputePath(dtPolyRef startRef, const Vector3& startPos, const Vector3& target,
                     NavMeshPath& path, const NavMesh* owner, dtNavMeshQuery* q = nullptr);
    // Makes a query for every worker of the frame's parallel loops (main thread only; nothing to
    // do when they are made). False when the mesh is not built or memory ran out.
    bool PrepareWorkerQueries(int workers);
    // The calling worker's query: `query` on the main thread, nullptr on a worker that has none.
    dtNavMeshQuery* QueryFor(int worker) const;
    // The calling worker's scratch path (made with its query).
    NavMeshPath& ScratchFor(int worker);
    void PlaceAgent(NavMeshAgent& a);
    void UnplaceAgent(NavMeshAgent& a);
    void PlaceObstacle(NavMeshObstacle& o);
    void UnplaceObstacle(NavMeshObstacle& o);
    void SyncObstacle(NavMeshObstacle& o);
    dtCrowdAgentParams AgentParams(const NavMeshAgent& a) const;
    int AddToCrowd(const Vector3& p, const dtCrowdAgentParams& params);  // -1: full
    void RemoveFromCrowd(int slot);
    float RemainingDistance(const dtCrowdAgent& ag) const;
};

}  // namespace engine
