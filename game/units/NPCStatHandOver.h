// What the unit's state machine runs before the unit initialises: a component on the unit object
// that hands the unit its stats (character id, upgrade id, team, health, damage, ranges, speed)
// implements this. `ApplyHandOver` must be safe to call twice and act once: the state machine
// calls it from its first activation, and the component may call it from its own.
#pragma once

namespace game {

class NPCStatHandOver {
public:
    virtual ~NPCStatHandOver() = default;
    virtual void ApplyHandOver() = 0;
};

}  // namespace game
