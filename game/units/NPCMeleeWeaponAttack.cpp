#include "game/units/NPCMeleeWeaponAttack.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/units/NPCBehaviour.h"

namespace game {

void NPCMeleeWeaponAttack::OnStart() {
    Col = GetComponent<engine::Collider>();
}

void NPCMeleeWeaponAttack::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* otherObject = other.gameObject();
    if (!otherObject || otherObject->layer() != EnemyLayer) return;
    NPCBehaviour* unit = otherObject->GetComponent<NPCBehaviour>();
    if (!unit) return;
    unit->ReceiveDamage(Damage);
    // Several contacts can be reported in one physics step; the switch takes the collider out of
    // the later ones at once, so only the first enemy is hurt.
    if (!Col) Col = GetComponent<engine::Collider>();
    if (engine::Collider* own = Col.Get()) own->SetEnabled(false);
}

}  // namespace game
