// PlaneParking: a landing spot (a trigger zone on a ship's deck or on the ground) and the plane
// that belongs to it. When that plane (matched by object name) enters the zone as it lands, it
// idles on the ground for DelayBetweenNextFly seconds and then climbs again; any other object, and
// the plane itself while it is not landing (parked there before the battle, crossing on a pass),
// passes through.
// A ship collects the planes of its spots at battle start and hands them over when it sinks.
//
// The engine reports a contact when it starts. A plane that turns to land while it is still
// inside its zone (it struck at once after taking off from the pad, its target being next to the
// ship) would never start a new contact and would hover until the landing watch gave up, so the
// spot also parks its plane when it finds it landing inside the zone.
//
// The rest is a routine of the plane's own state machine, not of this spot: the spot may go with a
// sunk ship's wreck while the plane rests, and a plane handed over to staying airborne stops its
// machine's routines, so no late climb order reaches a plane that is already fighting again.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {
class Collider;
}

namespace game {

class NPCBehaviour;
class NPCAnimator;
class NPCStateManager;

class PlaneParking : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> PlaneToPark;      // the plane this spot serves (by its name)
    engine::Ref<NPCBehaviour> PlaneToParkBehaviour;  // the same plane as a unit
    float DelayBetweenNextFly = 2.0f;                // s on the ground before the next take-off

    // Runtime: the plane's animation switcher and state machine, fetched on first activation.
    engine::Ref<NPCAnimator> NPCAnim;
    engine::Ref<NPCStateManager> NPCState;

    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnFixedUpdate() override;

private:
    void FetchPlane();
    void Park();
    engine::Ref<engine::Collider> zone_;       // this spot's trigger
    engine::Ref<engine::Collider> planeBody_;  // the plane's own collider
};

}  // namespace game
