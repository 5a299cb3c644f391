/*
 * Sets a plane down on its pad. OnStart resolves the plane's components through FetchPlane; when
 * an object with the plane's name enters the trigger, its animator is put in the idle state and
 * its state machine is told to rest, then fly up again, with DelayBetweenNextFly passed as the
 * delay.
 */
#include "game/vehicles/PlaneParking.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/units/NPCAnimator.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCStateManager.h"

namespace game {

void PlaneParking::OnStart() {
    FetchPlane();
}

void PlaneParking::FetchPlane() {
    // The plane may be named by its transform, its unit record, or both.
    if (!PlaneToPark && PlaneToParkBehaviour) PlaneToPark = PlaneToParkBehaviour->transform();
    engine::Transform* plane = PlaneToPark.Get();
    if (!plane) return;
    engine::GameObject* go = plane->gameObject();
    if (!PlaneToParkBehaviour) PlaneToParkBehaviour = go->GetComponent<NPCBehaviour>();
    NPCAnim = go->GetComponent<NPCAnimator>();
    NPCState = go->GetComponent<NPCStateManager>();
}

void PlaneParking::OnTriggerEnter(engine::Collider& other) {
    engine::Transform* plane = PlaneToPark.Get();
    if (!plane || !other.gameObject() || other.gameObject()->name != plane->gameObject()->name)
        return;
    // A plane that had no state machine to fetch at the start gets a second lookup here.
    if (!NPCState) FetchPlane();
    if (NPCAnimator* anim = NPCAnim.Get()) anim->UpdateAnimator(anim->IdleState);
    if (NPCStateManager* machine = NPCState.Get()) machine->RestThenFlyUp(DelayBetweenNextFly);
}

}  // namespace game
