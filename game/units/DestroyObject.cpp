/*
 * Queues the owning object, not just this component, for destruction.
 */
#include "game/units/DestroyObject.h"

#include "engine/core/GameObject.h"

namespace game {

void DestroyObject::DestroyItself() {
    engine::Destroy(gameObject());
}

}  // namespace game
