// ChangeTexture: a marker some vehicle models carry. Our models take their colours from the
// faction look when they are built, so there is nothing left to swap at first activation; the
// component does nothing on purpose and exists so templates that name it stay valid.
#pragma once

#include "engine/core/Component.h"

namespace game {

class ChangeTexture : public engine::Behaviour {};

}  // namespace game
