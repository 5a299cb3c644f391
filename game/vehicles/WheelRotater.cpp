/*
 * Starts and stops a vehicle's wheels by enabling or disabling their rotators, passing over empty
 * links in the list.
 */
#include "game/vehicles/WheelRotater.h"

#include "game/vehicles/ObjectRotator.h"

namespace game {

void WheelRotater::StartMovement() {
    SetSpinning(true);
}

void WheelRotater::EndMovement() {
    SetSpinning(false);
}

void WheelRotater::SetSpinning(bool on) {
    for (const auto& wheel : Wheel)
        if (ObjectRotator* r = wheel.Get()) r->SetEnabled(on);
}

}  // namespace game
