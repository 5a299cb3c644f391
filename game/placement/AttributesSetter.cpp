/*
 * Copies a unit's ids and combat stats onto its NPCBehaviour and its speed onto its NPCMovement,
 * by one of two routes. OverwriteAttributes pushes the values held in att, while ApplyHandOver
 * acts once and looks the stats up in the catalogue by character and upgrade id. Both call
 * CacheComponents first, so neither depends on OnCreate having run.
 */
#include "game/placement/AttributesSetter.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/catalogue/GameMeta.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCMovement.h"

namespace game {

void AttributesSetter::CacheComponents() {
    // A reference that is already set is kept; only an empty one is looked up.
    if (!behaviour) behaviour = GetComponent<NPCBehaviour>();
    if (!Move) Move = GetComponent<NPCMovement>();
}

void AttributesSetter::OverwriteAttributes() {
    CacheComponents();
    if (NPCBehaviour* unit = behaviour.Get()) {
        unit->AttackRange = att.AttackRange;
        unit->AttackDelay = att.AttackDelay;
        unit->Health = att.Health;
        unit->Damage = att.Damage;
        unit->CharacterId = characterID;
        unit->UpgradeId = upgradeID;
    }
    // A unit without NPCMovement still receives everything above.
    if (NPCMovement* mover = Move.Get()) mover->MoveSpeed = att.MoveTorque;
}

void AttributesSetter::ApplyHandOver() {
    if (handedOver_) return;
    // Set before the checks below, so a call that finds AlreadyPlaced clear, no NPCBehaviour or no
    // catalogue entry also uses up the one hand-over.
    handedOver_ = true;
    if (!AlreadyPlaced) return;
    CacheComponents();
    NPCBehaviour* unit = behaviour.Get();
    if (!unit) {
        engine::Debug::LogError("Unit \"" + (gameObject() ? gameObject()->name : std::string()) +
                                "\" has an AttributesSetter but no NPCBehaviour; nothing to hand "
                                "its stats to.");
        return;
    }
    // Team and ids first: a unit whose stats cannot be found still fights for the right side.
    unit->CharacterId = characterID;
    unit->UpgradeId = upgradeID;
    unit->Team = Team;
    const std::shared_ptr<CharacterMeta> meta = GameMeta::GetCharacterMeta(characterID, upgradeID);
    if (!meta) {
        engine::Debug::LogError("Unit \"" + gameObject()->name + "\": character " +
                                std::to_string(characterID) + " at upgrade " +
                                std::to_string(upgradeID) +
                                " is not in the catalogue; it keeps its template's stats.");
        return;
    }
    const CharacterAttribute& a = *meta->CharacterAttributes;
    unit->AttackRange = a.AttackRange;
    unit->AttackDelay = a.AttackDelay;
    unit->Health = a.Health;
    unit->Damage = a.Damage;
    if (NPCMovement* mover = Move.Get()) mover->MoveSpeed = a.Speed;
}

}  // namespace game
