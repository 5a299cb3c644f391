// NavMeshObstacle: something agents steer around. Standing units are obstacles (their mover
// switches the obstacle on and the agent off when they stop).
//
// Why avoidance and not carving by default: an armies-sized battle has thousands of units that stop
// and start every few seconds. Carving cuts the obstacle out of the mesh and rebuilds every tile it
// touches (about a millisecond per tile, one queue of 64 requests), then every agent whose corridor
// crossed that tile re-plans; a few hundred toggles per second swamp it, and a unit that starts
// moving again stands inside its own hole. As avoidance, an obstacle is a pinned crowd member:
// moving agents see it as a standing neighbour and steer around it (cost: one crowd slot, no
// re-planning). Limits: agents do not plan around obstacles, so a closed ring of them is pushed
// against rather than bypassed; a box obstacle is avoided as its enclosing circle.
//
// `carving` = true takes the other road for the rare big static blocker (a wreck that stays): it
// is cut out of the mesh through the tile cache, rebuilt after it moves more than
// carveMoveThreshold.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/navigation/NavMeshPath.h"

namespace engine {

enum class NavMeshObstacleShape { Capsule, Box };

class NavMeshObstacle final : public Behaviour {
public:
    NavMeshObstacleShape shape = NavMeshObstacleShape::Capsule;
    Vector3 center{0.0f};             // local
    float radius = 0.5f;              // capsule, world units [> 0]
    float height = 2.0f;              // world units [> 0]
    Vector3 size{1.0f};               // box, full size, local axes
    bool carving = false;             // cut into the mesh instead of being avoided
    float carveMoveThreshold = 0.1f;  // world units; carving only

    // Radius other agents keep clear of (the box's enclosing circle for boxes).
    float AvoidanceRadius() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class NavMesh;
    int slot_ = -1;          // crowd slot (avoidance)
    uint32_t carveRef_ = 0;  // tile-cache obstacle (carving)
    Vector3 pinned_{0.0f};
    uint64_t poseVersion_ = 0;
    uint64_t epoch_ = 0;
    bool registered_ = false;
    size_t index_ = 0;
    detail::NearestMemo placeMemo_;  // the polygon under the obstacle's centre
};

}  // namespace engine
