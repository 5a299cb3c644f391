// NPCMeleeWeaponAttack: contact damage from a weapon collider (a rider's lance, a charging
// bumper). The first enemy unit the collider touches takes `Damage`, and the collider switches
// itself off, so one contact deals damage once. Nothing here switches it on again: a template
// that wants repeated blows does that from its own animation or hooks.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Layers.h"

namespace engine {
class Collider;
}

namespace game {

class NPCMeleeWeaponAttack : public engine::Behaviour {
public:
    int EnemyLayer = engine::Layers::kNoTeam;  // set per weapon to the enemy team's layer
    float Damage = 0.0f;
    engine::Ref<engine::Collider> Col;  // own collider, fetched on first activation

    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
