// DestroyRagdoll: the limp body of a unit that dies by ragdoll. It sits on the ragdoll root of a
// unit template, disabled. On creation it gathers the colliders, bodies and joints below it and
// holds the bodies kinematic, so the model stays rigid and animated while the unit lives. The
// unit's death enables it: the bodies fall, the constant push `force` is switched on, the push is
// removed after DestroyTimeForForce × 10 seconds and every collider is switched off after
// DestroyTime × 10 seconds (the body then sinks through the ground).
//
// Joints switched off in the template are switched on with the fall: while the bodies are
// kinematic they hold nothing, so a template may spare the solver that work.
//
// The template may also keep the bodies and colliders switched off while the unit lives (the
// living unit has a collider of its own); they are switched on with the fall, in the pose the
// animation left them in.
//
// Once the colliders are off the body falls out of sight under the ground; SinkTime seconds later
// the ragdoll's object is deactivated, which takes its bodies and joints out of the physics
// world. Without that a battle's corpses would fall and be simulated for the rest of it.
//
// Where many fall at once, LimpRagdolls may freeze a body that has lain limp the longest
// (Freeze): its bodies, joints and colliders leave the physics world and it keeps the pose it lay
// in; when its colliders would have gone off it sinks at FrozenSinkSpeed instead of falling, and
// is put away SinkTime seconds later, as every ragdoll is.
//
// Enabling it again repeats the fall; by then the push component is gone and is skipped.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class Collider;
class Rigidbody;
class CharacterJoint;
class ConstantForce;
}  // namespace engine

namespace game {

class DestroyRagdoll : public engine::Behaviour {
public:
    engine::Ref<engine::ConstantForce> force;  // optional push while the body falls
    float DestroyTime = 1.0f;                  // tenths of the delay before the colliders go off
    float DestroyTimeForForce = 0.5f;          // tenths of the delay before `force` is removed
    float SinkTime = 3.0f;  // s from the colliders going off to the body being put away [>= 0]
    float FrozenSinkSpeed =
        1.0f;  // units/s a frozen corpse sinks, as a body after a death animation

    std::vector<engine::Ref<engine::Collider>> coll;
    std::vector<engine::Ref<engine::Rigidbody>> body;
    std::vector<engine::Ref<engine::CharacterJoint>> Joint;

    void MakeIsKinematic(bool value);
    void ProjectionActive();
    engine::Routine RemoveForce(float seconds);
    engine::Routine RemoveForceOnObject(float seconds);

    // Limp: fallen and still in the physics world (neither frozen nor put away).
    bool IsLimp() const;
    // Takes a limp body out of the physics world where it lies (put away at once when it is
    // already under the ground). Nothing for a body that is not limp.
    void Freeze();
    bool IsFrozen() const { return frozen_; }
    // Game seconds since it went limp.
    float LimpSeconds() const;

    void OnCreate() override;
    void OnEnable() override;

private:
    bool fallen_ = false, frozen_ = false, collidersOff_ = false;
    float fellAt_ = 0.0f;  // Time::time of the fall
};

}  // namespace game
