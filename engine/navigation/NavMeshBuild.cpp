// Baking: Recast voxelises the sources tile by tile into heightfield layers kept by the tile cache,
// which then builds the Detour tiles (and rebuilds them when carving obstacles come and go).
#include <algorithm>
#include <cmath>
#include <cstring>

#include <DetourNavMeshBuilder.h>

#include "engine/core/Debug.h"
#include "engine/navigation/NavMeshImpl.h"

namespace engine {

namespace detail {

// Turns a flat triangle list into a navigation mesh with its queries and crowd, replacing whatever
// the Impl held before. Build drops the old state through Free, sizes a tile grid from the bounds
// of the triangles, and has BuildTile feed the tile cache one grid cell at a time. The Detour
// tiles are then made from the cached layers, which pass through the raw compressor and the flag
// callback here. The tile cache, the mesh and the grid must agree on origin and tile size, and
// Free has to move the epochs so that holders of old polygons or slots notice.
dtStatus RawLayerCompressor::compress(const unsigned char* buffer, const int bufferSize,
                                      unsigned char* compressed, const int maxCompressedSize,
                                      int* compressedSize) {
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
}

dtStatus RawLayerCompressor::decompress(const unsigned char* compressed, const int compressedSize,
                                        unsigned char* buffer, const int maxBufferSize,
                                        int* bufferSize) {
    // The size reported back is the stored size, since compress wrote the bytes unchanged.
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
}

// The tile cache calls this for each tile it builds, carving rebuilds included, so a rebuilt tile
// gets the same flags as a baked one. The plain walkable area becomes area 0, and other area
// values pass through unchanged.
void WalkableFlags::process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                            unsigned short* polyFlags) {
    // Detour's default filter only passes polygons with a flag set.
    for (int i = 0; i < params->polyCount; ++i) {
        if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = 0;
        polyFlags[i] = 1;
    }
}

}  // namespace detail

namespace {
constexpr int kLayersPerTile = 4;  // flat battlefields need 1; bridges and roofs a few more
// At 13 tile bits, 9 bits remain for polygons, so a tile can still hold 512 of them.
constexpr int kMaxTileBits = 13;   // of the 22 bits a polygon id has for its tile and itself
}  // namespace

// The crowd and the queries point into the mesh, so they go before it. The pointers are nulled
// because Build calls this again on its failure paths and may start on an empty Impl. Both epochs
// move even when nothing was held.
void NavMesh::Impl::Free() {
    if (crowd) dtFreeCrowd(crowd);
    if (query) dtFreeNavMeshQuery(query);
    for (dtNavMeshQuery* q : workerQueries) dtFreeNavMeshQuery(q);
    workerQueries.clear();
    workerScratchPaths.clear();
    if (tiles) dtFreeTileCache(tiles);
    if (nav) dtFreeNavMesh(nav);
    crowd = nullptr;
    query = nullptr;
    tiles = nullptr;
    nav = nullptr;
    tileCount = 0;
    carvePending = false;
    ++epoch;
    ++crowdEpoch;
}

// Expects three vertices per triangle and one entry of triAreas per triangle, nonzero for
// walkable. The old mesh is gone before anything is checked, so a false return leaves no mesh at
// all rather than the previous one.
bool NavMesh::Impl::Build(const std::vector<Vector3>& triangles,
                          const std::vector<unsigned char>& triAreas) {
    Free();
    const NavMeshSettings& s = settings;
    const int ntris = static_cast<int>(triangles.size() / 3);
    std::vector<float> verts(triangles.size() * 3);
    std::vector<int> tris(triangles.size());
    float bmin[3] = {INFINITY, INFINITY, INFINITY}, bmax[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (size_t i = 0; i < triangles.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            verts[i * 3 + k] = triangles[i][k];
            bmin[k] = std::min(bmin[k], triangles[i][k]);
            bmax[k] = std::max(bmax[k], triangles[i][k]);
        }
        // Vertices are not shared, so the indices simply count up and triangle i owns the nine
        // floats from verts[i * 9]. The bounds loop below relies on that.
        tris[i] = static_cast<int>(i);
    }
    // Walkable sources become walkable where flat enough; obstacle triangles stay null area, so the
    // spans they add above the ground cut it out.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), RC_NULL_AREA);
    std::vector<unsigned char> walkable(static_cast<size_t>(ntris), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, s.AgentMaxSlope, verts.data(), static_cast<int>(triangles.size()),
                            tris.data(), ntris, walkable.data());
    // Slope is judged for all triangles first; the source's own mark then decides whether that
    // result counts.
    for (int i = 0; i < ntris; ++i) areas[i] = triAreas[i] ? walkable[i] : RC_NULL_AREA;
    std::vector<float> triBounds(static_cast<size_t>(ntris) * 4);  // minx, minz, maxx, maxz
    for (int i = 0; i < ntris; ++i) {
        const float* a = &verts[i * 9];
        triBounds[i * 4 + 0] = std::min({a[0], a[3], a[6]});
        triBounds[i * 4 + 1] = std::min({a[2], a[5], a[8]});
        triBounds[i * 4 + 2] = std::max({a[0], a[3], a[6]});
        triBounds[i * 4 + 3] = std::max({a[2], a[5], a[8]});
    }

    const float tileWorld = s.TileSize * s.CellSize;
    // Rounding up covers the far edge: 200 units with 12-unit tiles give 16.67, so 17 tiles. The
    // lower bound of 1 keeps a tile when the extent is zero.
    const int tw = std::max(1, static_cast<int>(std::ceil((bmax[0] - bmin[0]) / tileWorld)));
    const int th = std::max(1, static_cast<int>(std::ceil((bmax[2] - bmin[2]) / tileWorld)));
    // Bits are counted for layers, not grid cells: 17 x 17 tiles x 4 layers = 1156, rounded up to
    // 2048, takes 11 bits and leaves 11 for polygons. The cap at 14 is one above the limit, so an
    // oversized level still fails the test below.
    const int tileBits = std::min(
        static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(tw * th * kLayersPerTile)))), 14);
    const int polyBits = 22 - tileBits;
    if (tileBits > kMaxTileBits) {
        Debug::LogError(
            "Navigation bake: the level needs too many tiles; raise NavMeshSettings::TileSize or "
            "CellSize.");
        return false;
    }

    dtTileCacheParams tcp{};
    // The mesh parameters below use the same origin and tile size, so tile (tx, ty) means the same
    // square in both.
    dtVcopy(tcp.orig, bmin);
    tcp.cs = s.CellSize;
    tcp.ch = s.CellHeight;
    tcp.width = s.TileSize;
    tcp.height = s.TileSize;
    // These three are in world units, unlike the cell counts BuildTile derives for Recast.
    tcp.walkableHeight = s.AgentHeight;
    tcp.walkableRadius = s.AgentRadius;
    tcp.walkableClimb = s.AgentMaxClimb;
    tcp.maxSimplificationError = 1.3f;
    tcp.maxTiles = tw * th * kLayersPerTile;
    tcp.maxObstacles = std::max(1, s.MaxCarvingObstacles);
    tiles = dtAllocTileCache();
    // The cache keeps pointers to the allocator, compressor and mesh process, which is why they
    // are members of the Impl and not locals.
    if (!tiles || dtStatusFailed(tiles->init(&tcp, &tileAlloc, &compressor, &meshProcess))) {
        Debug::LogError("Navigation bake: the tile cache could not be set up.");
        Free();
        return false;
    }
    dtNavMeshParams np{};
    dtVcopy(np.orig, bmin);
    np.tileWidth = tileWorld;
    np.tileHeight = tileWorld;
    // Tile and polygon bits add up to 22, leaving 10 of the 32-bit reference for the salt, the
    // least that Detour's init accepts.
    np.maxTiles = 1 << tileBits;
    np.maxPolys = 1 << polyBits;
    nav = dtAllocNavMesh();
    if (!nav || dtStatusFailed(nav->init(&np))) {
        Debug::LogError("Navigation bake: the navigation mesh could not be set up.");
        Free();
        return false;
    }
    // The result is ignored because a tile with no triangles is normal; a bake without any
    // polygons is caught by the count below.
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx)
            BuildTile(tx, ty, bmin, bmax, verts, tris, areas, triBounds);
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) tiles->buildNavMeshTilesAt(tx, ty, nav);
    tileCount = 0;
    for (int i = 0; i < nav->getMaxTiles(); ++i) {
        // The cast selects the public const overload of getTile. Each layer has its own mesh tile,
        // so a bridge over ground can count twice.
        const dtMeshTile* t = static_cast<const dtNavMesh*>(nav)->getTile(i);
        if (t && t->header && t->header->polyCount > 0) ++tileCount;
    }
    if (tileCount == 0) {
        Debug::LogWarning(
            "Navigation bake: no walkable area was found; check the sources' slope and size.");
        Free();
        return false;
    }

    query = dtAllocNavMeshQuery();
    // 8192 is the search node pool; a path search that exhausts it ends with a partial path.
    query->init(nav, 8192);
    crowd = dtAllocCrowd();
    crowd->init(std::max(1, s.MaxAgents), detail::kNeighbourGridRadius, nav);
    crowd->setJobRunner(&crowdJobs);
    // Avoidance quality levels, cheapest first (sample counts grow with divisions, rings and
    // depth).
    const unsigned char levels[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        // Slot 0 is both the template and the first one overwritten. That is harmless, as the
        // three adaptive fields are set anew each time and velBias is the same for all four.
        dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
        p.velBias = 0.5f;
        p.adaptiveDivs = levels[i][0];
        p.adaptiveRings = levels[i][1];
        p.adaptiveDepth = levels[i][2];
        crowd->setObstacleAvoidanceParams(i, &p);
    }
    ++epoch;
    return true;
}

// Returns false when no triangle touches the tile or a Recast step fails. A layer that cannot be
// stored does not change the result.
bool NavMesh::Impl::BuildTile(int tx, int ty, const float* bmin, const float* bmax,
                              const std::vector<float>& verts, const std::vector<int>& tris,
                              const std::vector<unsigned char>& areas,
                              const std::vector<float>& triBounds) {
    const NavMeshSettings& s = settings;
    rcConfig cfg{};
    cfg.cs = s.CellSize;
    cfg.ch = s.CellHeight;
    cfg.walkableSlopeAngle = s.AgentMaxSlope;
    // Height and radius round up and climb rounds down, so rounding never admits a place the agent
    // does not fit. With 0.2-unit cells a radius of 0.5 is 2.5 cells and becomes 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.AgentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.AgentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.AgentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = s.TileSize;
    // The border lets erosion and the filters see geometry beyond the tile's edge; otherwise seams
    // would be treated as walls. A radius of 3 cells gives a border of 6, so a 48-cell tile is
    // voxelised 60 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    const float tcs = cfg.tileSize * cfg.cs;
    cfg.bmin[0] = bmin[0] + tx * tcs - cfg.borderSize * cfg.cs;
    cfg.bmin[1] = bmin[1];
    cfg.bmin[2] = bmin[2] + ty * tcs - cfg.borderSize * cfg.cs;
    cfg.bmax[0] = bmin[0] + (tx + 1) * tcs + cfg.borderSize * cfg.cs;
    cfg.bmax[1] = bmax[1];
    cfg.bmax[2] = bmin[2] + (ty + 1) * tcs + cfg.borderSize * cfg.cs;

    // Triangles touching this tile.
    static thread_local std::vector<int> local;
    static thread_local std::vector<unsigned char> localAreas;
    // The buffers keep their capacity from tile to tile, so they must be emptied here.
    local.clear();
    localAreas.clear();
    const int ntris = static_cast<int>(areas.size());
    for (int i = 0; i < ntris; ++i) {
        const float* b = &triBounds[i * 4];
        // Bounds are tested in x and z only, since a tile spans the level's full height. The
        // border is included, so one triangle may go to several tiles.
        if (b[0] > cfg.bmax[0] || b[2] < cfg.bmin[0] || b[1] > cfg.bmax[2] || b[3] < cfg.bmin[2])
            continue;
        // The indices still refer to the whole vertex array, so no vertices are copied.
        local.insert(local.end(), {tris[i * 3], tris[i * 3 + 1], tris[i * 3 + 2]});
        localAreas.push_back(areas[i]);
    }
    if (local.empty()) return false;

    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* chf = nullptr;
    rcHeightfieldLayerSet* lset = nullptr;
    bool ok = rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                                  cfg.ch) &&
              rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3),
                                   local.data(), localAreas.data(),
                                   static_cast<int>(localAreas.size()), *solid, cfg.walkableClimb);
    if (ok) {
        // This filter must come first: it can make a blocked span walkable when its top is within
        // climb reach of the walkable span below. Run later, it could restore spans the other two
        // had cleared.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
        chf = rcAllocCompactHeightfield();
        ok = rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) &&
             rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    }
    if (ok) {
        lset = rcAllocHeightfieldLayerSet();
        ok = rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset);
    }
    if (ok) {
        // Layers past the fourth are dropped, matching the tile slots Build reserved.
        for (int i = 0; i < std::min(lset->nlayers, kLayersPerTile); ++i) {
            const rcHeightfieldLayer& layer = lset->layers[i];
            dtTileCacheLayerHeader header{};
            header.magic = DT_TILECACHE_MAGIC;
            header.version = DT_TILECACHE_VERSION;
            header.tx = tx;
            header.ty = ty;
            header.tlayer = i;
            dtVcopy(header.bmin, layer.bmin);
            dtVcopy(header.bmax, layer.bmax);
            // The header stores cell sizes in bytes, so TileSize must not exceed 255.
            header.width = static_cast<unsigned char>(layer.width);
            header.height = static_cast<unsigned char>(layer.height);
            header.minx = static_cast<unsigned char>(layer.minx);
            header.maxx = static_cast<unsigned char>(layer.maxx);
            header.miny = static_cast<unsigned char>(layer.miny);
            header.maxy = static_cast<unsigned char>(layer.maxy);
            header.hmin = static_cast<unsigned short>(layer.hmin);
            header.hmax = static_cast<unsigned short>(layer.hmax);
            unsigned char* data = nullptr;
            int size = 0;
            if (dtStatusFailed(dtBuildTileCacheLayer(&compressor, &header, layer.heights,
                                                     layer.areas, layer.cons, &data, &size)))
                continue;
            // On success the cache owns the data and frees it; on failure it is still ours.
            if (dtStatusFailed(tiles->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr)))
                dtFree(data);
        }
    }
    // Reached after failed steps too; chf and lset stay null if their step never ran.
    rcFreeHeightField(solid);
    if (chf) rcFreeCompactHeightfield(chf);
    if (lset) rcFreeHeightfieldLayerSet(lset);
    return ok;
}

// The most grid tiles a bake accepts: 8192 / 4 = 2048. One more would need a 14th tile bit, which
// Build refuses.
int NavMesh::MaxTileCount() {
    return (1 << kMaxTileBits) / kLayersPerTile;
}

}  // namespace engine
