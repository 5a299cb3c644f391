// WheelCollider: a spring-damper suspension ray for a wheel of a vehicle. Every physics step it
// casts down the object's -up axis from `center`; when the wheel (of `radius`) touches ground
// within `suspensionDistance`, it pushes its body up at the wheel with the spring force. There is
// no tyre or driving model: motor and brake torque and steer angle are stored for the game to read
// only. It can be added at run time (cars add their four wheels when built). It takes no part in
// contacts or queries. Without a dynamic body above it, it only reports ground contact.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

struct JointSpring {
    float Spring = 35000.0f;      // N per unit of compression [>= 0]
    float Damper = 4500.0f;       // N per unit/s [>= 0]
    float TargetPosition = 0.5f;  // rest point along the travel, 0 = fully out, 1 = fully in
};

struct WheelHit {
    Collider* HitCollider = nullptr;
    Vector3 Point{0.0f};
    Vector3 Normal{0.0f};
    float Force = 0.0f;  // suspension force this step, N
};

class WheelCollider final : public Collider {
public:
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& c) { center_ = c; }
    float radius() const { return radius_; }
    void SetRadius(float r);  // world units [> 0]
    float suspensionDistance() const { return suspensionDistance_; }
    void SetSuspensionDistance(float d);  // world units [>= 0]
    JointSpring suspensionSpring() const { return spring_; }
    void SetSuspensionSpring(const JointSpring& s);
    float mass = 20.0f;  // kg, for the game's own use

    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;  // degrees

    bool isGrounded() const { return grounded_; }
    // Ground contact of the latest physics step; false when in the air.
    bool GetGroundHit(WheelHit& hit) const;

    detail::ColliderShape Shape() const override;
    bool IsShape() const override { return false; }

private:
    friend class PhysicsWorld;
    Vector3 center_{0.0f};
    float radius_ = 0.5f;
    float suspensionDistance_ = 0.3f;
    JointSpring spring_;
    float lastCompression_ = 0.0f;
    bool grounded_ = false;
    WheelHit hit_;
};

}  // namespace engine
