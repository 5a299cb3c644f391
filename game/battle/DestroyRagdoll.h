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

    std::vector<engine::Ref<engine::Collider>> coll;
    std::vector<engine::Ref<engine::Rigidbody>> body;
    std::vector<engine::Ref<engine::CharacterJoint>> Joint;

    void MakeIsKinematic(bool value);
    void ProjectionActive();
    engine::Routine RemoveForce(float seconds);
    engine::Routine RemoveForceOnObject(float seconds);

    void OnCreate() override;
    void OnEnable() override;
};

}  // namespace game
