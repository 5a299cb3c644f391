#include "game/vehicles/CarrierHandOver.h"

#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/units/NPCBehaviour.h"

namespace game {

void CarrierHandOver::ApplyHandOver() {
    if (applied_) return;
    applied_ = true;
    engine::GameObject* go = gameObject();
    NPCBehaviour* self = go->GetComponent<NPCBehaviour>();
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
}

}  // namespace game
