// TurretBurry: on a part of a destroyed vehicle (a turret blown off its van) that falls to the
// ground. At its first touch of the ground layer it stops colliding and sinks slowly through the
// ground instead of lying on it: its body becomes weightless (gravity off, mass 1e-8) and a push
// of 1e-8 downward accelerates it at 1 unit/s².
#pragma once

#include "engine/core/Component.h"

namespace game {

class TurretBurry : public engine::Behaviour {
public:
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    bool buried_ = false;  // several ground contacts may arrive in one step
};

}  // namespace game
