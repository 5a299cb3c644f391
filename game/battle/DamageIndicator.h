// DamageIndicator: marks the child of a unit that shows floating damage numbers. The unit switches
// that child off at initialisation; the numbers themselves are pooled 3-D texts spawned per hit.
#pragma once

#include "engine/core/Component.h"

namespace game {

class DamageIndicator : public engine::Behaviour {};

}  // namespace game
