/*
 * Start queues both the sinking and the removal; each update then lowers a sinking body.
 */
#include "game/units/DeathMovement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

void DeathMovement::OnStart() {
    engine::Destroy(gameObject(), kRemoveAfterSeconds);
    Invoke([this] { godownchange(); }, kSinkAfterSeconds);
}

void DeathMovement::OnUpdate() {
    if (!godown) return;
    engine::Transform* t = transform();
    // Scaling by frame time keeps the speed frame-rate independent.
    t->SetPosition(t->position() + engine::Vec3::down * (kSinkSpeed * engine::Time::deltaTime));
}

}  // namespace game
