/*
 * Books the effect's return as soon as it is spawned, with no per-frame work.
 */
#include "game/battle/DespawnItself.h"

#include "engine/pool/PoolManager.h"
#include "game/units/NPCProjectileBullet.h"

namespace game {

void DespawnItself::OnSpawned() {
    engine::PoolManager::Pools(NPCProjectileBullet::kPoolName)
        .Despawn(gameObject(), kReturnAfterSeconds);
}

}  // namespace game
