// PlaneParking: a parking spot on a ship (or a landing pad) and the plane that belongs to it. A
// ship collects the planes of its spots at battle start and hands them over when it sinks.
#pragma once

#include "engine/core/Component.h"

namespace game {

class NPCBehaviour;

class PlaneParking : public engine::Behaviour {
public:
    engine::Ref<NPCBehaviour> PlaneToParkBehaviour;  // the plane parked here
    float DelayBetweenNextFly = 0.0f;                // s on the pad before the next take-off
};

}  // namespace game
