/*
 * Keeps a body's settings and forwards them, with forces and velocities, to the Bullet body in its
 * record. OnEnable adds the component to the current world; OnDisable, OnDestroy and the
 * destructor call back only if that same world still lives. Inside the world Bullet holds the
 * velocity, outside it the component's own fields do. Mass, kinematic state, centre of mass and
 * constraints are passed on through Changed, while gravity, drag and forces act on the Bullet body
 * directly.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using detail::FromBt;
using detail::ToBt;

namespace {
// The world may be gone or replaced by the time the component acts, so `w` is compared but not
// dereferenced. The serial tells apart a new world that happens to sit at the old address.
bool Live(const PhysicsWorld* w, uint64_t serial) {
    PhysicsWorld* cur = PhysicsWorld::Find();
    return w && cur == w && cur->Serial() == serial;
}
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

#define RB_IN_WORLD (rec_ && Live(world_, worldSerial_) && rec_->inWorld)

Rigidbody::~Rigidbody() {
    if (Live(world_, worldSerial_)) world_->DestroyBody(this);
}

// `what` is one bit: 1 mass, 2 kinematic, 4 centre of mass, 8 constraints. Without a live world
// the new value just stays in its field.
void Rigidbody::Changed(uint32_t what) {
    if (Live(world_, worldSerial_)) world_->BodyChanged(this, what);
}

void Rigidbody::SetMass(float mass) {
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        Debug::LogWarning("Rigidbody on '" +
                          (gameObject() ? gameObject()->name : std::string("?")) +
                          "' was given mass " + std::to_string(mass) +
                          "; mass must be above 0. Keeping " + std::to_string(mass_) + ".");
        return;
    }
    if (mass == mass_) return;
    mass_ = mass;
    Changed(1);
}

Vector3 Rigidbody::velocity() const {
    return RB_IN_WORLD ? FromBt(rec_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (!Finite(v)) return;
    if (RB_IN_WORLD) {
        if (isKinematic_) return;
        rec_->body->setLinearVelocity(ToBt(v));
        // A zero velocity does not wake the body, so a sleeping one is left asleep.
        if (v != Vector3(0.0f)) rec_->body->activate(true);
    } else {
        velocity_ = v;
    }
}

Vector3 Rigidbody::angularVelocity() const {
    return RB_IN_WORLD ? FromBt(rec_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!Finite(w)) return;
    if (RB_IN_WORLD) {
        if (isKinematic_) return;
        rec_->body->setAngularVelocity(ToBt(w));
        if (w != Vector3(0.0f)) rec_->body->activate(true);
    } else {
        angularVelocity_ = w;
    }
}

void Rigidbody::SetUseGravity(bool on) {
    if (on == useGravity_) return;
    useGravity_ = on;
    if (RB_IN_WORLD) {
        // Gravity is set per body, and a kinematic one gets none. The wake matters because a
        // sleeping body would otherwise hang still when gravity comes on.
        rec_->body->setGravity(on && !isKinematic_ ? ToBt(world_->gravity()) : btVector3(0, 0, 0));
        rec_->body->activate(true);
    }
}

void Rigidbody::SetIsKinematic(bool on) {
    if (on == isKinematic_) return;
    isKinematic_ = on;
    Changed(2);
}

Vector3 Rigidbody::centerOfMass() const {
    // Needs the record but not inWorld, so the computed centre stays readable while the body is
    // out of the world.
    if (autoCenterOfMass_ && rec_ && Live(world_, worldSerial_)) return rec_->com;
    return centerOfMass_;
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    if (!Finite(local)) return;
    // Cars set it every step; only a real change rebuilds the body.
    if (!autoCenterOfMass_ && glm::length(local - centerOfMass_) < 1e-5f) return;
    autoCenterOfMass_ = false;
    centerOfMass_ = local;
    Changed(4);
}

void Rigidbody::ResetCenterOfMass() {
    if (autoCenterOfMass_) return;
    autoCenterOfMass_ = true;
    Changed(4);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (RB_IN_WORLD) return FromBt(rec_->body->getCenterOfMassPosition());
    return transform()->position() + transform()->rotation() * centerOfMass();
}

// Bullet's damping is the share of speed lost in one second, so a rate becomes 1 - exp(-rate): 1
// gives 0.632, leaving 0.368 of the speed. setDamping takes both values, hence the angular one is
// passed again. Negative or non-finite input counts as 0.
void Rigidbody::SetDrag(float d) {
    drag_ = std::isfinite(d) ? std::max(0.0f, d) : 0.0f;
    if (RB_IN_WORLD)
        rec_->body->setDamping(1.0f - std::exp(-drag_), 1.0f - std::exp(-angularDrag_));
}

void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = std::isfinite(d) ? std::max(0.0f, d) : 0.0f;
    if (RB_IN_WORLD)
        rec_->body->setDamping(1.0f - std::exp(-drag_), 1.0f - std::exp(-angularDrag_));
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    if (c == constraints_) return;
    constraints_ = c;
    Changed(8);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!Finite(force) || isKinematic_) return;
    if (!RB_IN_WORLD) {
        // Outside the world only the immediate modes mean something: they change the kept velocity.
        if (mode == ForceMode::Impulse)
            velocity_ += force / mass_;
        else if (mode == ForceMode::VelocityChange)
            velocity_ += force;
        return;
    }
    btRigidBody& b = *rec_->body;
    switch (mode) {
        case ForceMode::Force:
            b.applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            b.applyCentralForce(ToBt(force * mass_));
            break;
        case ForceMode::Impulse:
            b.applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            // Bullet divides an impulse by the mass, so multiplying first cancels it: a change of
            // 3 at mass 4 is impulse 12, and 12 / 4 = 3.
            b.applyCentralImpulse(ToBt(force * mass_));
            break;
    }
    b.activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    AddForce(transform()->rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!Finite(torque) || isKinematic_) return;
    if (!RB_IN_WORLD) {
        // Turning an angular impulse into spin takes the inertia, which is not at hand here, so it
        // is kept apart from angularVelocity_.
        if (mode == ForceMode::Impulse)
            pendingTorqueImpulse_ += torque;
        else if (mode == ForceMode::VelocityChange)
            angularVelocity_ += torque;
        return;
    }
    btRigidBody& b = *rec_->body;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            b.applyTorque(t);
            break;
        case ForceMode::Impulse:
            b.applyTorqueImpulse(t);
            break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // The mass-free modes scale by the inertia so that the body's angular motion changes by
            // exactly `torque` (per second, or at once).
            const btMatrix3x3& inv = b.getInvInertiaTensorWorld();
            const btScalar det = inv.determinant();
            // Undoes the inverse inertia that Bullet applies to a torque: with 0.5 on each axis, 3
            // becomes 6 and yields 3 again. A near-zero determinant cannot be inverted reliably,
            // so the mass stands in for the inertia.
            const btVector3 scaled = std::fabs(det) > 1e-20f ? inv.inverse() * t : t * mass_;
            // Setting the velocity bypasses the angular factor Bullet applies to torques, so it is
            // multiplied in here to leave locked axes alone.
            if (mode == ForceMode::Acceleration)
                b.applyTorque(scaled);
            else
                b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor());
            break;
        }
    }
    b.activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    AddTorque(transform()->rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                                   ForceMode mode) {
    if (!Finite(force) || !Finite(worldPoint) || isKinematic_) return;
    if (!RB_IN_WORLD) {
        // With no simulated body there is no lever arm, so the point is dropped and the force acts
        // centrally.
        AddForce(force, mode);
        return;
    }
    btRigidBody& b = *rec_->body;
    // The lever arm starts at the centre of mass, not the transform's origin: force (0, 10, 0) at
    // offset (2, 0, 0) gives torque (0, 0, 20).
    const btVector3 rel = ToBt(worldPoint) - b.getCenterOfMassPosition();
    btVector3 f = ToBt(force);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= mass_;
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        b.applyForce(f, rel);
    else
        b.applyImpulse(f, rel);
    b.activate(true);
}

bool Rigidbody::IsSleeping() const {
    // A kinematic body, or one outside the world, counts as awake.
    return RB_IN_WORLD && !isKinematic_ && !rec_->body->isActive();
}

void Rigidbody::WakeUp() {
    if (RB_IN_WORLD) rec_->body->activate(true);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Current().AddBody(this);
}

void Rigidbody::OnDisable() {
    if (Live(world_, worldSerial_)) world_->RemoveBody(this);
}

void Rigidbody::OnDestroy() {
    if (Live(world_, worldSerial_)) world_->DestroyBody(this);
}

#undef RB_IN_WORLD

}  // namespace engine
