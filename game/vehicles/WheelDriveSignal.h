// WheelDriveSignal: tells a vehicle's WheelRotater when the vehicle starts and stops driving, so
// its wheels spin only while it moves. "Driving" is its navigation agent moving faster than
// MinSpeed; a vehicle without an agent never drives. At first activation the wheels' spin rate is
// set to roll at the unit's own speed (the one its hand-over gave it).
//
// Cost: one velocity read per vehicle per frame.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class NavMeshAgent;
}

namespace game {

class WheelRotater;

class WheelDriveSignal : public engine::Behaviour {
public:
    float MinSpeed = 0.2f;     // units/s [>= 0]
    float WheelRadius = 0.5f;  // world units [> 0]: the wheels roll at driving speed / this

    void OnStart() override;
    void OnUpdate() override;

private:
    engine::Ref<engine::NavMeshAgent> agent_;
    engine::Ref<WheelRotater> wheels_;
    bool driving_ = false;
};

}  // namespace game
