#include "game/vehicles/TurretBurry.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Rigidbody.h"

namespace game {

namespace {
constexpr float kSinkMass = 1e-8f;
const engine::Vector3 kSinkPush{0.0f, -1e-8f, 0.0f};  // with kSinkMass: 1 unit/s² down
}  // namespace

void TurretBurry::OnCollisionEnter(const engine::Collision& collision) {
    if (buried_ || !collision.OtherObject ||
        collision.OtherObject->layer() != engine::Layers::kGround)
        return;
    buried_ = true;
    engine::GameObject* part = gameObject();
    auto* body = part->GetComponent<engine::Rigidbody>();
    // Kinematic for the moment the collider goes, so the body does not react to losing it.
    if (body) body->SetIsKinematic(true);
    if (auto* collider = part->GetComponent<engine::Collider>()) collider->SetEnabled(false);
    if (!body) return;
    body->SetIsKinematic(false);
    body->SetUseGravity(false);
    body->SetMass(kSinkMass);
    part->AddComponent<engine::ConstantForce>()->force = kSinkPush;
}

}  // namespace game
