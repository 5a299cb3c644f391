// CarrierHandOver: the stat hand-over of a unit that comes with another unit (the drones a truck
// carries). It takes the carrier's side and upgrade level, after the carrier's own hand-over, so
// the drones of a truck always fight for the truck's team however the truck was placed. The
// drone's own stats stay those of its template.
#pragma once

#include "engine/core/Component.h"
#include "game/units/NPCStatHandOver.h"

namespace game {

class CarrierHandOver : public engine::Behaviour, public NPCStatHandOver {
public:
    void ApplyHandOver() override;

private:
    bool applied_ = false;
};

}  // namespace game
