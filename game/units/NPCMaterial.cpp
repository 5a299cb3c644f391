/*
 * Resolves the owning unit at start; without a game object the link is empty.
 */
#include "game/units/NPCMaterial.h"

#include "engine/core/GameObject.h"
#include "game/units/NPCBehaviour.h"

namespace game {

void NPCMaterial::OnStart() {
    NPC_Main = gameObject() ? gameObject()->GetComponentInParent<NPCBehaviour>() : nullptr;
}

}  // namespace game
