// The physics world of the running scene, on Bullet. One per engine (get it with
// Engine::Get().Service<PhysicsWorld>() or PhysicsWorld::Current()); colliders, bodies, joints,
// constant forces and wheels register themselves when enabled.
//
// Each fixed step (after every OnFixedUpdate, and after the navigation crowd has moved the units):
//   1. Sync: layers re-read, moved static/kinematic colliders teleported, moved dynamic bodies
//      teleported with their velocity kept; constant forces and wheel suspensions applied.
//   2. Step: one Bullet step of exactly the fixed time step (no sub-stepping).
//   3. Write back: dynamic bodies move their transforms (parents before children).
//   4. Joint projection.
//   5. Contacts: pairs that started touching this step send OnTriggerEnter (a trigger is involved)
//      or OnCollisionEnter (both solid) to the behaviours of both objects, in pair creation order.
//      A pair fires again only after it has stopped touching (or one side was disabled).
//   6. Changes queued by the callbacks are applied (a collider disabled or a body added inside a
//      callback leaves or enters the world here; it is out of contacts and queries at once).
// Who meets whom: pairs need a dynamic body or a trigger on one side, and their layers must meet in
// the layer collision matrix (Physics.h). Colliders of one compound body use that body's object
// layer for contact filtering, and their own layers for queries and callbacks. The broadphase
// (Broadphase.h) never compares two static solids, so a crowd of walking unit colliders costs a
// tree update every few steps each and nothing else.
//
// Costs (one shared core, 4,000 unit colliders on a 200 x 200 ground, bench/physics_queries.cpp):
// a standing collider costs a version check per step, a moving one a broadphase update; a step with
// 1,000 units walking is about 0.45 ms. A ray cast is about 1.3 us and a sphere overlap 3 us
// (radius 3) to 13 us (radius 10, ~20 hits), plus about 40 us for the transform sync when queried
// from frame code after something moved (none inside contact callbacks, none for the second query
// of a frame in which nothing moved in between).
// Heap: once warm, stepping and enabling or disabling pooled colliders and bodies make no
// operator new allocations (changes queued during the step are plain records in a reused list);
// Bullet's own blocks (the proxy and tree nodes of every object given back to the world) come
// from size-class free lists (BulletMemory.h), so they cost no heap allocation once warm either
// (bench/battle_mixed.cpp "heap_allocs_per_shot").
// Refuses: non-convex meshes on moving bodies (they stay static), continuous collision (fast
// projectiles should be triggers of sensible size), more than one world.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

namespace engine {

class Collider;
class Rigidbody;
class ConstantForce;
class CharacterJoint;

class PhysicsWorld final : public EngineService {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The engine's world (created on first use) and the world if it exists.
    static PhysicsWorld& Current();
    static PhysicsWorld* Find();

    // Runs after navigation (which moves the units) and before everything else in the fixed phase.
    int Order() const override { return -10; }
    void FixedStep(float dt) override;
    void OnSceneUnloaded() override;

    Vector3 gravity() const;
    void SetGravity(const Vector3& g);  // default (0, -9.81, 0)

    // Sync moved transforms before every query made outside the physics step (default on; one
    // version check per collider, about 10 us per 1,000 colliders, and nothing at all while no
    // transform has moved since the last sync). Queries from contact callbacks see the world as the
    // step left it. Turn off for query-heavy code that calls SyncTransforms() itself.
    bool AutoSyncTransforms = true;
    void SyncTransforms();

    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                 bool hitTriggers = true);
    std::span<Collider* const> OverlapSphere(const Vector3& center, float radius,
                                             uint32_t layerMask, bool hitTriggers = true);
    int OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                      std::vector<Collider*>& out, bool hitTriggers = true);

    // Counts of what is in the world now (tests, diagnostics).
    int ColliderCount() const;
    int BodyCount() const;
    // True while the world steps or sends contacts: structural changes are queued then.
    bool IsStepping() const;
    // Checks the registry's invariants (debug builds assert; tests call it).
    bool Validate() const;

    // --- engine side: called by the components ---
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void DestroyCollider(Collider* c);
    void ColliderShapeChanged(Collider* c);
    void AddBody(Rigidbody* b);
    void RemoveBody(Rigidbody* b);
    void DestroyBody(Rigidbody* b);
    void BodyChanged(Rigidbody* b, uint32_t what);
    void AddConstantForce(ConstantForce* f);
    void RemoveConstantForce(ConstantForce* f);
    void AddJoint(CharacterJoint* j);
    void RemoveJoint(CharacterJoint* j);
    void DestroyJoint(CharacterJoint* j);
    void RebuildJoint(CharacterJoint* j);
    // Body state reads/writes (velocity, impulses) that go straight to the library.
    struct Impl;
    Impl& impl() { return *impl_; }
    uint64_t Serial() const { return serial_; }

private:
    std::unique_ptr<Impl> impl_;
    uint64_t serial_;
};

}  // namespace engine
