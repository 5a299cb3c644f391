// AttributesSetter: carries a unit's character id, upgrade id, team and stats from the place that
// creates the unit (the level layout, placement) to the unit's own components.
//
// Two ways in:
// - a unit of a level layout has AlreadyPlaced set: on its first activation it takes its stats
//   from the catalogue entry of (characterID, upgradeID) and its team from Team;
// - placement fills `att` and the ids and calls OverwriteAttributes() right after creating the
//   unit; the unit keeps those stats (AlreadyPlaced stays clear).
//
// The catalogue hand-over must be complete before the unit initialises, which registers it and
// derives further values from its stats. The unit's state machine calls ApplyHandOver() at the
// start of its own first activation, so the order holds whatever order the components start in.
#pragma once

#include "engine/core/Component.h"
#include "game/units/NPCEnums.h"
#include "game/units/NPCStatHandOver.h"

namespace game {

class NPCBehaviour;
class NPCMovement;

// Stats handed over by placement, in this order.
struct Attributes {
    float MoveTorque = 0.0f;   // movement speed, units/s
    float Damage = 0.0f;       // per hit
    float Health = 0.0f;       // hit points
    float AttackRange = 0.0f;  // squared units before the halving at init
    float AttackDelay = 0.0f;  // attack ticks x 0.1
    float StarfeRange = 0.0f;  // carried, not read
};

class AttributesSetter : public engine::Behaviour, public NPCStatHandOver {
public:
    NPCTeams Team = NPCTeams::TeamA;
    int characterID = 0;
    int upgradeID = 0;
    Attributes att;
    engine::Ref<NPCBehaviour> behaviour;
    engine::Ref<NPCMovement> Move;
    bool AlreadyPlaced = false;  // a layout unit: stats from the catalogue on first activation

    // Placement's hand-over: att and the ids into the unit (its team is set by placement itself).
    void OverwriteAttributes();

    // The catalogue hand-over of a layout unit; acts once, later calls do nothing.
    void ApplyHandOver() override;

    void OnCreate() override { CacheComponents(); }
    void OnStart() override { ApplyHandOver(); }

private:
    void CacheComponents();
    bool handedOver_ = false;
};

}  // namespace game
