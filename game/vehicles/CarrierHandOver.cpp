/*
 * Gives a carried unit its carrier's team and upgrade and, when StatsFromCatalogue is set, stats
 * from the catalogue entry of the carrier's character. The carrier's own hand-overs run first,
 * because the values they leave are the ones copied. A failed lookup logs an error and keeps
 * whatever was not yet copied.
 */
#include "game/vehicles/CarrierHandOver.h"

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/catalogue/GameMeta.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCMovement.h"

namespace game {

void CarrierHandOver::ApplyHandOver() {
    if (applied_) return;
    // Set before the lookups, so a hand-over that fails is not tried again.
    applied_ = true;
    engine::GameObject* go = gameObject();
    NPCBehaviour* self = go->GetComponent<NPCBehaviour>();
    // Starting at the parent keeps the unit from being found as its own carrier.
    engine::Transform* parent = go->transform()->parent();
    NPCBehaviour* carrier =
        parent ? parent->gameObject()->GetComponentInParent<NPCBehaviour>() : nullptr;
    if (!self || !carrier) {
        engine::Debug::LogError("Unit \"" + go->name +
                                "\" should come with a carrier unit above it but has none; it "
                                "keeps its own team.");
        return;
    }
    // The carrier's hand-over may not have run yet: the carrier starts after its children do
    // in some orders. It acts once, so running it here is safe.
    std::vector<NPCStatHandOver*> handOvers;
    carrier->gameObject()->GetComponents<NPCStatHandOver>(handOvers);
    for (NPCStatHandOver* h : handOvers) h->ApplyHandOver();
    self->Team = carrier->Team;
    self->UpgradeId = carrier->UpgradeId;
    if (!StatsFromCatalogue) return;
    const std::vector<GameMetaData>& catalogue = GameMeta::GetMetaList();
    const int id = carrier->CharacterId;
    // With 5 characters, ids 0 to 4 are valid; id 5 gives no entry, skips the search and reaches
    // the error below.
    const GameMetaData* entry =
        id >= 0 && id < static_cast<int>(catalogue.size()) ? &catalogue[id] : nullptr;
    const CarriedUnitStats* stats = nullptr;
    for (size_t i = 0; entry && !stats && i < entry->CarriedUnits.size(); ++i)
        if (entry->CarriedUnits[i].Name == Carried) stats = &entry->CarriedUnits[i];
    if (!stats) {
        engine::Debug::LogError(
            "Unit \"" + go->name + "\": catalogue character " + std::to_string(id) +
            (entry ? " (\"" + entry->CharacterName + "\")" : std::string()) +
            " lists no CarriedUnits entry \"" + Carried + "\"; it keeps its template's stats.");
        return;
    }
    self->Health = stats->Health;
    self->Damage = stats->Damage;
    self->AttackRange = stats->AttackRange;
    self->AttackDelay = stats->AttackDelay;
    // Speed belongs to the movement component; a unit without one still takes the other four
    // stats.
    if (NPCMovement* mover = go->GetComponent<NPCMovement>()) mover->MoveSpeed = stats->Speed;
}

}  // namespace game
