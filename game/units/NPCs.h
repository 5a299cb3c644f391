// NPCs: a unit paired with its transform. The battle registries and a unit's own attacker list
// hold these; the pair is made from the two values and not changed afterwards (entries are
// removed and appended, never edited).
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace game {

class NPCBehaviour;

struct NPCs {
    engine::Ref<NPCBehaviour> AI;
    engine::Ref<engine::Transform> AITransform;
};

}  // namespace game
