// Capsule collider: a cylinder with hemispherical caps along a local axis. `height` runs cap tip to
// cap tip; a height below twice the radius gives a sphere.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    enum Axis { X = 0, Y = 1, Z = 2 };

    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& c);
    float radius() const { return radius_; }
    void SetRadius(float r);  // world units [> 0]
    float height() const { return height_; }
    void SetHeight(float h);  // world units [>= 0]
    int direction() const { return direction_; }
    void SetDirection(int axis);  // 0 = X, 1 = Y, 2 = Z; others are logged and ignored

    detail::ColliderShape Shape() const override;

private:
    Vector3 center_{0.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = Y;
};

}  // namespace engine
