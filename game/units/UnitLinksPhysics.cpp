/*
 * Switches a box collider through a link the caller keeps, but looks colliders up on the unit
 * itself to destroy them; only the box collider's removal takes a delay.
 */
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/units/UnitLinks.h"

namespace game {

void SetBoxColliderEnabled(const BoxColliderLink& collider, bool enabled) {
    if (engine::BoxCollider* c = collider.Get()) c->SetEnabled(enabled);
}

void DestroyBoxColliderOf(engine::GameObject& unit, float delaySeconds) {
    engine::Destroy(unit.GetComponent<engine::BoxCollider>(), delaySeconds);
}

void DestroyCapsuleColliderOf(engine::GameObject& unit) {
    engine::Destroy(unit.GetComponent<engine::CapsuleCollider>());
}

}  // namespace game
