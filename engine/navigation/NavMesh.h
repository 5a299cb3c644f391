// The navigation mesh of the running scene and the crowd that walks it, on Recast/Detour.
// One per engine: Engine::Get().Service<NavMesh>() or NavMesh::Current().
//
// Bake(): Recast voxelises every enabled NavMeshSource (walkable ground, obstacle boxes that cut
// holes) into tiles kept in a DetourTileCache, so carving obstacles can patch tiles later. Agent
// radius/height/climb/slope come from NavMeshSettings. Bake again whenever the level's static
// geometry changes; agents are put back on the new mesh. About 0.1 s for a 200 x 200 field with
// 80 obstacles at the default cell size (196 tiles).
//
// The crowd steps in FixedStep, before physics, once per 0.02 s step: the game re-plans in the
// fixed step too, and at 300 frames per second a per-frame update would cost six times as much for
// motion nobody sees between steps (a renderer wanting smoother motion can interpolate). Per step:
//   1. Sync: obstacles pinned where their transforms are, teleported agents warped, braking for
//      stopping distance.
//   2. Crowd update: steering, avoidance, collision resolution, integration (DetourCrowd).
//   3. Obstacles put back where they stand (the crowd pushes them like any member).
//   4. Write back: agent transforms move and turn; carving obstacles patch their tiles.
// Costs (one shared core, 200 x 200 field, bench/navigation_crowd.cpp): crowd update about 3 ms
// per step for 1,000 moving agents and 17 ms for 4,000; with every agent also re-planning each
// step the way the unit mover does, about 4 ms and 21 ms. A cold path query is about 13 us; the
// mover's per-step re-plan mostly reuses the previous corridor. Avoidance quality (per agent)
// is the main knob. Capacity: NavMeshSettings::MaxAgents crowd slots, shared by enabled agents and
// avoidance obstacles (a unit uses one at a time). Refuses: off-mesh links, area costs, more than
// one mesh.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/navigation/NavMeshPath.h"

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;
class NavMeshSource;

struct NavMeshSettings {
    float AgentRadius = 0.5f;     // world units [> 0]: walls are kept this far away
    float AgentHeight = 2.0f;     // world units [> 0]: lowest ceiling walked under
    float AgentMaxClimb = 0.4f;   // world units [>= 0]: highest step
    float AgentMaxSlope = 45.0f;  // degrees [0, 90)
    float CellSize = 0.3f;        // world units [> 0]: voxel width; finer is slower to bake
    float CellHeight = 0.2f;      // world units [> 0]
    int TileSize = 48;            // cells per tile side [16, 255]
    int MaxAgents = 4096;         // crowd slots [1, 65535]
    float MaxAgentRadius = 3.0f;  // largest agent or avoidance obstacle radius [> 0]
    int MaxCarvingObstacles = 256;
};

class NavMesh final : public EngineService {
public:
    NavMesh();
    ~NavMesh() override;

    static NavMesh& Current();
    static NavMesh* Find();
    // The most tiles one baked mesh holds (tile ids are limited); a level whose tiles
    // (TileSize × CellSize world units a side) would outnumber it does not bake.
    static int MaxTileCount();

    // Before physics. The crowd's update runs beside the physics step (see engine/core/Parallel.h,
    // step jobs), so colliders meet the units where they stood at the start of the step, and the
    // units move once the physics solver is done.
    int Order() const override { return -20; }
    void FixedStep(float dt) override;
    void OnSceneUnloaded() override;

    const NavMeshSettings& settings() const;
    // Bad values are logged and replaced by the defaults; used by the next Bake().
    void SetSettings(const NavMeshSettings& s);

    // Builds the mesh from the enabled sources. False (logged) when there is no walkable geometry.
    bool Bake();
    bool IsBaked() const;
    // Drops the mesh and the crowd (agents stay registered and wait for the next bake).
    void Clear();

    // Nearest mesh point within `maxDistance` of `point`.
    bool SamplePosition(const Vector3& point, float maxDistance, Vector3& onMesh) const;
    // Path between two points; false when either is off the mesh or no mesh is baked (logged).
    bool CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path);
    // Gives every worker of the frame's parallel loops a mesh query of its own, so that the loop
    // that follows may call NavMeshAgent::CalculatePath on all of them at once (each call with
    // its own agent and path). Main thread only, outside any loop, and not while a step job runs;
    // cheap once made (they last until the mesh is rebuilt). False when no mesh is baked or
    // memory ran out: then plan on the main thread.
    bool PrepareParallelPaths();

    int AgentCount() const;     // enabled agents on the mesh
    int ObstacleCount() const;  // enabled obstacles (both kinds)
    int TileCount() const;
    uint64_t Epoch() const;  // changes whenever polygons change (bake, carving)

    // --- engine side ---
    void AddAgent(NavMeshAgent* a);
    void RemoveAgent(NavMeshAgent* a);
    void AddObstacle(NavMeshObstacle* o);
    void RemoveObstacle(NavMeshObstacle* o);
    void AddSource(NavMeshSource* s);
    void RemoveSource(NavMeshSource* s);
    struct Impl;
    Impl& impl() { return *impl_; }
    const Impl& impl() const { return *impl_; }

private:
    friend class NavMeshPath;
    // The second half of a fixed step, once the crowd's update is done: pinned obstacles, the
    // agents' transforms written back, carving.
    void FinishFixedStep(float dt);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
