// NPCMaterial: sits on a mesh part of a unit and finds the unit it belongs to, so that whatever
// touches the part (a hit, a pick) can reach the unit.
#pragma once

#include "engine/core/Component.h"

namespace game {

class NPCBehaviour;

class NPCMaterial : public engine::Behaviour {
public:
    engine::Ref<NPCBehaviour> NPC_Main;
    void OnStart() override;
};

}  // namespace game
