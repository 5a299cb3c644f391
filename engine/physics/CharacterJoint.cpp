/*
 * Passes the joint's enable, disable, rebuild and destroy calls on to the physics world; all but
 * OnEnable first check that the remembered world is still the current one.
 */
#include "engine/physics/CharacterJoint.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// The serial catches a newer world allocated at the old address.
bool Live(const PhysicsWorld* w, uint64_t serial) {
    PhysicsWorld* cur = PhysicsWorld::Find();
    return w && cur == w && cur->Serial() == serial;
}
}  // namespace

CharacterJoint::~CharacterJoint() {
    if (Live(world_, worldSerial_)) world_->DestroyJoint(this);
}

void CharacterJoint::Rebuild() {
    if (Live(world_, worldSerial_)) world_->RebuildJoint(this);
}

void CharacterJoint::OnEnable() {
    PhysicsWorld::Current().AddJoint(this);
}

void CharacterJoint::OnDisable() {
    if (Live(world_, worldSerial_)) world_->RemoveJoint(this);
}

void CharacterJoint::OnDestroy() {
    if (Live(world_, worldSerial_)) world_->DestroyJoint(this);
}

}  // namespace engine
