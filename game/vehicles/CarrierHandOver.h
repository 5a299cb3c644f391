// CarrierHandOver: the stat hand-over of a unit that comes with another unit (the drones a truck
// carries). It takes the carrier's side and upgrade level, after the carrier's own hand-over, so
// the drones of a truck always fight for the truck's team however the truck was placed, and its
// stats from the carrier's catalogue entry: the CarriedUnits block named `Carried` (health,
// damage, speed, range, delay). A carrier whose entry lists no such block is logged and the unit
// keeps its template's stats; so does every unit when `StatsFromCatalogue` is off (a test
// fixture that brings stats of its own).
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "game/units/NPCStatHandOver.h"

namespace game {

class CarrierHandOver : public engine::Behaviour, public NPCStatHandOver {
public:
    void ApplyHandOver() override;

    std::string Carried;  // the carried unit's name in the catalogue ("Patrol Drone")
    bool StatsFromCatalogue = true;

private:
    bool applied_ = false;
};

}  // namespace game
