// Physics front door: the layer collision matrix, gravity, ray casts and sphere overlaps against
// the current physics world (see PhysicsWorld.h for stepping, costs and limits).
//
// Queries see colliders exactly as they stand: a collider that was disabled or destroyed a moment
// ago is gone from them at once, and transforms moved since the last physics step are synced
// first (one version check per collider; see PhysicsWorld::AutoSyncTransforms).
//
// The layer collision matrix is project configuration like the layer names: it is process-wide,
// every pair of layers meets unless told otherwise, and it survives Engine::Reset. Tests that
// change it restore it with ResetLayerCollisionMatrix().
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/physics/Ray.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// How AddForce/AddTorque read their vector.
enum class ForceMode {
    Force,           // mass * distance / s^2, applied over the next physics step
    Acceleration,    // distance / s^2 over the next step, whatever the mass
    Impulse,         // mass * distance / s: velocity changes by impulse / mass at once
    VelocityChange,  // distance / s: velocity changes by this at once, whatever the mass
};

// Nearest hit of a ray cast. The pointers are valid for the current frame only (destroyed objects
// go at its end); keep a Ref to keep hold of anything.
struct RaycastHit {
    Collider* HitCollider = nullptr;
    GameObject* HitObject = nullptr;  // the collider's object
    Rigidbody* HitBody = nullptr;     // the body the collider moves with, if any
    Vector3 Point{0.0f};              // world position of the hit
    Vector3 Normal{0.0f};             // surface normal at the hit (unit length)
    float Distance = 0.0f;            // from the ray origin, world units

    Transform* transform() const;
};

class Physics {
public:
    // Unlimited rays are clamped to this length (world units); the battle field is far smaller.
    static constexpr float kMaxRayDistance = 100000.0f;

    // --- layer collision matrix (which layers meet in contacts; queries use their own mask) ---
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Bit j set when `layer` meets layer j.
    static uint32_t LayerCollisionMask(int layer);
    static void ResetLayerCollisionMatrix();
    // Changes whenever the matrix changes (the world re-filters its pairs on the next step).
    static uint64_t LayerMatrixVersion();

    // --- world settings (forwarded to the current world) ---
    static Vector3 gravity();
    static void SetGravity(const Vector3& g);

    // --- queries (forwarded to the current world) ---
    // Nearest collider on a layer in `layerMask` hit by the ray within `maxDistance` (infinity
    // allowed). Trigger colliders are hit unless `hitTriggers` is false. Rays that start inside a
    // collider do not hit that collider.
    static bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                        bool hitTriggers = true);
    static bool Raycast(const Ray& ray, RaycastHit& hit) {
        return Raycast(ray, kMaxRayDistance, LayerMask::kAll, hit);
    }
    // Every collider on a layer in `layerMask` that touches or lies inside the sphere, ordered by
    // creation. The span stays valid until the next OverlapSphere call or physics step; do not
    // store it (copy, or use the overload that fills your own vector, when the loop body can
    // itself query, e.g. damage that sets off another explosion).
    static std::span<Collider* const> OverlapSphere(const Vector3& center, float radius,
                                                    uint32_t layerMask, bool hitTriggers = true);
    static int OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                             std::vector<Collider*>& out, bool hitTriggers = true);
};

}  // namespace engine
