// Rigidbody: makes its object move under forces, gravity and contacts. Every collider on the object
// and its descendants (down to the next Rigidbody) becomes part of the body's shape; a body without
// solid colliders still moves (falling debris whose collider was switched off) but touches nothing.
//
// Dynamic: the world writes the body's pose to the transform after every physics step. Moving the
// transform yourself teleports the body and keeps its velocity (a guided projectile steers its own
// transform while its launch impulse still carries it).
// Kinematic: the body follows its transform, pushes dynamic bodies and is not pushed.
//
// Setters work at any time, also inside contact callbacks and while the object is inactive (values
// are kept and applied when the body enters the world). Bad masses (zero, negative, not finite) are
// logged and the previous mass is kept.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

namespace engine {

class PhysicsWorld;
namespace detail {
struct BodyRec;
}

enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
    FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

class Rigidbody final : public Behaviour {
public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float mass);  // kg [> 0; 1e-8 is fine for a part that only sinks]

    Vector3 velocity() const;  // units/s
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // radians/s, world axes
    void SetAngularVelocity(const Vector3& w);

    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool on);

    // Centre of mass in the object's local frame. By default it is the volume-weighted centre of
    // the body's colliders (the origin when it has none); setting it fixes it until reset.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    float drag() const { return drag_; }
    void SetDrag(float d);  // linear damping rate, 1/s [>= 0]: speed shrinks by exp(-drag * t)
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);  // 1/s [>= 0]

    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints c);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);  // world axes
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);  // world axes
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend struct detail::BodyRec;
    void Changed(uint32_t what);

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool autoCenterOfMass_ = true;
    Vector3 centerOfMass_{0.0f};
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    // Motion while the body is outside the world (object inactive, or added inside a callback).
    Vector3 velocity_{0.0f};
    Vector3 angularVelocity_{0.0f};
    Vector3 pendingTorqueImpulse_{0.0f};

    PhysicsWorld* world_ = nullptr;
    uint64_t worldSerial_ = 0;
    detail::BodyRec* rec_ = nullptr;
};

}  // namespace engine
