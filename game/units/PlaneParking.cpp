#include "game/units/PlaneParking.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Collider.h"
#include "game/units/NPCAnimator.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCStateManager.h"

namespace game {

void PlaneParking::OnStart() {
    zone_ = gameObject()->GetComponent<engine::Collider>();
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
    planeBody_ = go->GetComponent<engine::Collider>();
}

void PlaneParking::OnTriggerEnter(engine::Collider& other) {
    engine::Transform* plane = PlaneToPark.Get();
    if (!plane || !other.gameObject() || other.gameObject()->name != plane->gameObject()->name)
        return;
    if (!NPCState) FetchPlane();
    // Only a landing plane parks: one that is still on its spot when the battle starts, or that
    // crosses it on a pass, goes on with what it is doing.
    const NPCStateManager* machine = NPCState.Get();
    if (!machine || machine->State != NPCStates::FlyDown) return;
    Park();
}

void PlaneParking::OnFixedUpdate() {
    const NPCStateManager* machine = NPCState.Get();
    if (!machine || machine->State != NPCStates::FlyDown || machine->Resting()) return;
    const engine::Collider* zone = zone_.Get();
    const engine::Collider* plane = planeBody_.Get();
    if (zone && plane && zone->bounds().Intersects(plane->bounds())) Park();
}

void PlaneParking::Park() {
    if (NPCStateManager* machine = NPCState.Get(); machine && !machine->Resting())
        ++NPCBehaviour::Landings().OnSpot;
    if (NPCAnimator* anim = NPCAnim.Get()) anim->UpdateAnimator(anim->IdleState);
    if (NPCStateManager* machine = NPCState.Get()) machine->RestThenFlyUp(DelayBetweenNextFly);
}

}  // namespace game
