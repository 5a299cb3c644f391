// Engine-internal: the passes of Bullet's step that the physics world runs its own way. Included
// only by engine/physics .cpp files and the tests that hold these passes to Bullet's.
//
// Written against Bullet 3.24 (Debian bookworm's libbullet-dev 3.24+dfsg-2, single precision; the
// browser build compiles the same release). btDiscreteDynamicsWorld::stepSimulation runs, per
// substep: saveKinematicState, applyGravity, predictUnconstraintMotion, createPredictiveContacts,
// performDiscreteCollisionDetection (updateAabbs, the broadphase, the narrow phase),
// calculateSimulationIslands, solveConstraints, integrateTransforms, updateActions,
// updateActivationState. Each pass replaced here gives every body exactly the pose, velocities,
// activation and hit fraction Bullet's own gives, bit for bit, and calls Bullet's per-body code in
// Bullet's order; it only leaves out work whose result nobody reads. DynamicsWorldTest steps
// Bullet's world and this one side by side on the same scenes and compares every body after
// every step. A new Bullet release means reading its versions of these passes again and running
// that test; BulletStepOverrides.cpp refuses to compile against another release.
//
// What each pass saves, and why. The figures are bench_physics_step_passes (3,000 shots in
// flight, 1,500 walking units, 2,000 scenery solids, 150 ragdolls of 8 limbs, 60 shots back to
// the pool per step), microseconds per step, Bullet's pass -> ours, on the build machine; the
// whole step there goes from 11.8 ms to 5.0 ms.
//
// - saveKinematicState (113 -> 91): Bullet walks every collision object (every unit collider and
//   trigger) to find the kinematic bodies; here only the body list is walked.
// - updateAabbs (356 -> 130): Bullet updates the bounds of every awake object, and triggers never
//   sleep. The engine's sync (PhysicsWorld::Impl::Sync) already updated the bounds of each
//   collider and kinematic body that moved, so only awake dynamic bodies are left, and of those a
//   body that meets nothing (a shot carrying only its triggers) is in no tree and is skipped. One
//   consequence: a trigger that never moves keeps the bounds it entered the world with, where
//   Bullet's pass would widen them once by the contact breaking threshold (0.02).
// - predictUnconstraintMotion (290 -> 155): the predicted pose only widens the bounds of a body
//   in the trees; a body outside them still gets its damping but not a prediction nobody reads.
// - createPredictiveContacts (192 -> 21): a body without a sweep threshold only has its hit
//   fraction reset; Bullet predicts its pose first, to compare the motion with a zero threshold.
// - solveConstraints (7,600 -> 2,000): Bullet scans the island-sorted joint list from the start
//   for each island, and every shot in flight is an island of its own. Here each island finds its
//   joints by binary search, and an island with neither contacts nor joints (nearly always a
//   shot) gets the solver's arithmetic directly (SolveFree) instead of the solver's per-body
//   copies and batches.
// - removeRigidBody (60 shots out and back in: 67 -> 9): each body keeps its place in the body
//   list (user index 2), so leaving the world is not a linear search of that list; the list
//   changes exactly as Bullet's removal changes it (the last body takes the leaver's place).
//
// Bullet's integrateTransforms is not replaced: a version that fetched the next bodies ahead
// measured no faster there (about 320 either way).
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstddef>

namespace engine::detail {

// Asks for the bytes [p, p + bytes) to be brought into the cache: a hint, never a fault, changes
// no result. For walks over objects that live in separate allocations.
inline void PrefetchRange(const void* p, size_t bytes) {
    const char* c = static_cast<const char*>(p);
    for (size_t off = 0; off < bytes; off += 64) __builtin_prefetch(c + off);
}

// Bullet's world with the passes above replaced. Expects the engine's use of it: the bounds of
// colliders and kinematic bodies are kept up to date by their owner as they move
// (updateSingleAabb), static solids sleep, setForceUpdateAllAabbs(false), and a body gets its
// kinematic flag before it enters the world (a change takes it out and back in), so every rigid
// body, kinematic or not, is on the non-static body list.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;
    void solveConstraints(btContactSolverInfo& solverInfo) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;

protected:
    void saveKinematicState(btScalar timeStep) override;
    void predictUnconstraintMotion(btScalar timeStep) override;
    void createPredictiveContacts(btScalar timeStep) override;
};

}  // namespace engine::detail
