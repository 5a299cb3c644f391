// WheelRotater: the wheels of a vehicle spin only while it drives. StartMovement() enables every
// wheel's rotator, EndMovement() disables them (a stopped wheel keeps the angle it had).
#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace game {

class ObjectRotator;

class WheelRotater : public engine::Behaviour {
public:
    std::vector<engine::Ref<ObjectRotator>> Wheel;

    void StartMovement();
    void EndMovement();

private:
    void SetSpinning(bool on);
};

}  // namespace game
