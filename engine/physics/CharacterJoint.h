// CharacterJoint: a cone-twist joint (shoulder, hip) between the Rigidbody on its object and
// `connectedBody` (or the world when that is empty), for ragdolls. The joint frame sits at `anchor`
// with the twist about `axis` and the swings about `swingAxis` and their cross product.
//
// Projection: when enabled, after every step a body that has drifted more than
// `projectionDistance` from its anchor is moved back onto it (keeps a fast-falling ragdoll from
// stretching). The angular part of projection is not done; the limits are soft in Bullet.
// Limits and anchors are read when the joint is created (on enable, and when either body changes
// shape); change them and call Rebuild().
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
namespace detail {
struct JointRec;
}

class CharacterJoint final : public Behaviour {
public:
    ~CharacterJoint() override;

    Ref<Rigidbody> connectedBody;
    Vector3 anchor{0.0f};                 // local frame of this object
    Vector3 axis{1.0f, 0.0f, 0.0f};       // twist axis, local
    Vector3 swingAxis{0.0f, 1.0f, 0.0f};  // local
    float twistLimit = 20.0f;             // degrees either way [0, 180]
    float swing1Limit = 40.0f;            // degrees about swingAxis [0, 180]
    float swing2Limit = 40.0f;            // degrees about axis x swingAxis [0, 180]
    bool enableCollision = false;         // whether the two joined bodies collide
    bool enableProjection = false;
    float projectionDistance = 0.1f;  // world units [>= 0]

    void Rebuild();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    uint64_t worldSerial_ = 0;
    detail::JointRec* rec_ = nullptr;
};

}  // namespace engine
