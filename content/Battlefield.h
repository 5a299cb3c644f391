// Battlefields: the city settings a level is fought in -- a street, a park and the docks -- built
// from primitive meshes and procedural textures. Each is one scene object named "Environment"
// holding the ground, the props, the sun, and the scene's fog and sky.
//
// Layout contract: the armies face each other along the z axis (team A at negative z) inside the
// play lane |x| <= kLaneHalfWidth, |z| <= kLaneHalfLength. Props stand outside the lane, except
// the cover in the middle of the field (|z| <= kCoverHalfDepth), which the armies must walk around.
// Grids belong inside the lane and outside the cover band; `BattlefieldBlocks` tells a level
// checker whether a point is clear of every solid prop. Cover in the lane is low: the armies walk
// around it and shoot over it. Tall props (buildings, containers, trees, parked cars) stand
// outside the lane and stop shots -- cover that stopped shots between two standing rifle lines
// would stall a battle for ever.
//
// Solid props carry a box collider on the ground layer (tall ones tagged "Obstacle": projectiles
// stop on them) and a NotWalkable navigation source, so the next NavMesh::Bake cuts them out. The
// builder does not bake: the scene bakes once every source exists. Cost: a few hundred static
// objects per battlefield, drawn as instanced batches.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace game {

enum class BattlefieldKind { Street, Park, Docks };

inline constexpr float kLaneHalfWidth = 16.0f;   // world units
inline constexpr float kLaneHalfLength = 34.0f;  // world units
inline constexpr float kCoverHalfDepth = 3.0f;   // the middle band where cover may stand
inline constexpr const char* kEnvironmentName = "Environment";

// "Street", "Park", "Docks" (case ignored); nullopt for any other name.
std::optional<BattlefieldKind> BattlefieldFromName(std::string_view name);
const char* BattlefieldName(BattlefieldKind kind);
std::vector<BattlefieldKind> AllBattlefields();

// The footprint of one solid prop: a box standing on the ground, turned by yaw degrees.
struct BattlefieldObstacle {
    std::string name;
    engine::Vector3 center{0.0f};  // world, the middle of the box
    engine::Vector3 size{1.0f};    // full size before the turn
    float yaw = 0.0f;              // degrees about +y
};

// Every solid prop of a battlefield, in building order (the same list the builder uses).
const std::vector<BattlefieldObstacle>& BattlefieldObstacles(BattlefieldKind kind);

// The first solid prop a unit of radius `clearance` standing at `point` would overlap, or nullptr.
const BattlefieldObstacle* BattlefieldObstacleAt(BattlefieldKind kind, const engine::Vector3& point,
                                                 float clearance);
bool BattlefieldBlocks(BattlefieldKind kind, const engine::Vector3& point, float clearance);
// True when `point` lies on the walkable ground of the battlefield (the baked area).
bool BattlefieldHasGround(const engine::Vector3& point);

// Builds the battlefield under a new root named "Environment" (active), sets the scene's ambient
// light, fog and sky, and returns the root. Camera clear flags are the scene's business: a camera
// shows the sky when it clears with CameraClearFlags::Skybox.
engine::GameObject* BuildBattlefield(BattlefieldKind kind);

}  // namespace game
