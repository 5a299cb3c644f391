// Collider: the shape an object has for contacts and queries. Box, sphere, capsule and static
// triangle mesh derive from it (one header each); WheelCollider is a suspension ray, not a shape.
//
// A collider moves with the nearest Rigidbody on its object or an ancestor (it becomes part of that
// body's compound shape); without one it is static and follows its transform by teleporting, which
// is how units walking on the navigation mesh carry their colliders. It lies on its object's layer,
// read again every physics step, so a unit may change team layer after creation.
//
// Enabling registers it with the physics world, disabling or destroying it takes it out of contacts
// and queries at once (the library-side removal is queued while contacts are being sent).
// Degenerate sizes (zero, negative, not finite) are logged once and replaced by kMinExtent.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Bounds.h"

namespace engine {

class GameObject;
class PhysicsWorld;
class Rigidbody;
struct PhysicsMesh;

// A solid contact, as seen from one side. Valid only during OnCollisionEnter.
struct Collision {
    Collider* ThisCollider = nullptr;   // the receiver's collider in this contact
    Collider* OtherCollider = nullptr;  // the collider touched
    GameObject* OtherObject = nullptr;  // its object
    Rigidbody* OtherBody = nullptr;     // the body it moves with, if any
    Vector3 Point{0.0f};                // world contact point
    Vector3 Normal{0.0f};               // from the other collider towards this one
    Vector3 RelativeVelocity{0.0f};     // this side's velocity minus the other's, units/s
};

namespace detail {
struct ColliderRec;
// What a collider looks like, in its object's local frame (before the object's scale).
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh, Wheel };
    Kind kind = Kind::Box;
    Vector3 center{0.0f};
    Vector3 size{1.0f};   // box: full size
    float radius = 0.5f;  // sphere, capsule, wheel
    float height = 2.0f;  // capsule: end to end, caps included
    int direction = 1;    // capsule axis: 0 = X, 1 = Y, 2 = Z
    std::shared_ptr<const PhysicsMesh> mesh;
};
}  // namespace detail

class Collider : public Behaviour {
public:
    static constexpr float kMinExtent = 0.001f;  // world units

    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    // World-space box around the collider as it stands now; empty (zero size at the origin) while
    // the collider is disabled or its object inactive.
    Bounds bounds() const;

    // The body this collider moves with, or nullptr for a static collider.
    Rigidbody* attachedRigidbody() const;

    // --- engine side ---
    virtual detail::ColliderShape Shape() const = 0;
    // WheelCollider is no shape: it never enters contacts or queries.
    virtual bool IsShape() const { return true; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Size setters call this so the world rebuilds the shape.
    void ShapeChanged();
    // Logs once per collider and returns a usable value.
    float SanitizeExtent(float v, const char* what) const;

private:
    friend class PhysicsWorld;
    friend struct detail::ColliderRec;
    bool isTrigger_ = false;
    mutable bool warnedDegenerate_ = false;
    PhysicsWorld* world_ = nullptr;
    uint64_t worldSerial_ = 0;
    detail::ColliderRec* rec_ = nullptr;
};

}  // namespace engine
