// DespawnItself: a pooled effect that goes back to the pool "Projectiles" 2.5 seconds after each
// time it is taken from it.
#pragma once

#include "engine/core/Component.h"

namespace game {

class DespawnItself : public engine::Behaviour {
public:
    static constexpr float kReturnAfterSeconds = 2.5f;
    void OnSpawned() override;
};

}  // namespace game
