#include "game/units/AirModelDown.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"

namespace game {

void AirModelDown::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.OtherObject || collision.OtherObject->layer() != engine::Layers::kStripSurface)
        return;
    // Destroying twice (two contacts in one step) is harmless.
    if (auto* box = gameObject()->GetComponent<engine::BoxCollider>()) engine::Destroy(box);
}

}  // namespace game
