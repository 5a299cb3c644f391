#include "game/units/DestroyRagdoll.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Rigidbody.h"
#include "game/units/LimpRagdolls.h"

namespace game {

void DestroyRagdoll::OnCreate() {
    const engine::GameObject* root = gameObject();
    for (engine::Collider* c : root->GetComponentsInChildren<engine::Collider>()) coll.push_back(c);
    for (engine::Rigidbody* b : root->GetComponentsInChildren<engine::Rigidbody>())
        body.push_back(b);
    for (engine::CharacterJoint* j : root->GetComponentsInChildren<engine::CharacterJoint>())
        Joint.push_back(j);
    ProjectionActive();
    MakeIsKinematic(true);
}

void DestroyRagdoll::OnEnable() {
    // Parts parked by the template join the world now, bodies first so the colliders attach to
    // them rather than standing alone for a moment.
    for (const auto& b : body)
        if (engine::Rigidbody* rb = b.Get()) rb->SetEnabled(true);
    for (const auto& c : coll)
        if (engine::Collider* collider = c.Get()) collider->SetEnabled(true);
    MakeIsKinematic(false);
    // A template may keep the joints off while the bodies are kinematic (they hold nothing then
    // and would only cost solver time); the limp body needs them.
    for (const auto& j : Joint)
        if (engine::CharacterJoint* joint = j.Get()) joint->SetEnabled(true);
    if (engine::ConstantForce* push = force.Get()) push->SetEnabled(true);
    fallen_ = true;
    fellAt_ = engine::Time::time;
    frozen_ = false;
    collidersOff_ = false;
    StartRoutine(RemoveForce(DestroyTime * 10.0f));
    StartRoutine(RemoveForceOnObject(DestroyTimeForForce * 10.0f));
    engine::Engine::Get().Service<LimpRagdolls>().Admit(*this);
}

float DestroyRagdoll::LimpSeconds() const {
    return engine::Time::time - fellAt_;
}

bool DestroyRagdoll::IsLimp() const {
    return fallen_ && !frozen_ && isActiveAndEnabled();
}

void DestroyRagdoll::Freeze() {
    if (!IsLimp()) return;
    frozen_ = true;
    if (collidersOff_) {
        // Falling out of sight under the ground already.
        gameObject()->SetActive(false);
        return;
    }
    // Colliders first, so none stands alone for a moment once its body leaves; joints before the
    // bodies they join.
    for (const auto& c : coll)
        if (engine::Collider* collider = c.Get()) collider->SetEnabled(false);
    for (const auto& j : Joint)
        if (engine::CharacterJoint* joint = j.Get()) joint->SetEnabled(false);
    if (engine::ConstantForce* push = force.Get()) push->SetEnabled(false);
    for (const auto& b : body)
        if (engine::Rigidbody* rb = b.Get()) rb->SetEnabled(false);
}

void DestroyRagdoll::MakeIsKinematic(bool value) {
    for (const auto& b : body)
        if (engine::Rigidbody* rb = b.Get()) rb->SetIsKinematic(value);
}

void DestroyRagdoll::ProjectionActive() {
    for (const auto& j : Joint)
        if (engine::CharacterJoint* joint = j.Get()) joint->enableProjection = true;
}

engine::Routine DestroyRagdoll::RemoveForce(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    for (const auto& c : coll)
        if (engine::Collider* collider = c.Get()) collider->SetEnabled(false);
    collidersOff_ = true;
    if (frozen_) {
        // No body to fall with: the corpse goes down through the ground by itself.
        for (float sunk = 0.0f; sunk < SinkTime;) {
            co_await engine::NextFrame();
            const float dt = engine::Time::deltaTime;
            transform()->Translate({0.0f, -FrozenSinkSpeed * dt, 0.0f}, engine::Space::World);
            sunk += dt;
        }
    } else {
        // Below the ground by now; nobody sees it again.
        co_await engine::WaitForSeconds(SinkTime);
    }
    gameObject()->SetActive(false);
}

engine::Routine DestroyRagdoll::RemoveForceOnObject(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    if (force) engine::Destroy(force);
}

}  // namespace game
