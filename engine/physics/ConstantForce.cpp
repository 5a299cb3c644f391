/*
 * Keeps the component on the current world's list of constant forces from enable to disable.
 */
#include "engine/physics/ConstantForce.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

void ConstantForce::OnEnable() {
    PhysicsWorld::Current().AddConstantForce(this);
}

void ConstantForce::OnDisable() {
    // Find can yield null, and then there is no list to leave.
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->RemoveConstantForce(this);
}

}  // namespace engine
