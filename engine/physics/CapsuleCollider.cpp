/*
 * The setters store their value, with radius and height sanitized, and then call ShapeChanged;
 * Shape() hands the fields out unscaled, as Collider::bounds() expects.
 */
#include "engine/physics/CapsuleCollider.h"

#include <cmath>
#include <string>

#include "engine/core/Debug.h"

namespace engine {

void CapsuleCollider::SetCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
    radius_ = SanitizeExtent(r, "radius");
    ShapeChanged();
}

// NaN and infinity fail the test and become kMinExtent, while -2 becomes 2.
void CapsuleCollider::SetHeight(float h) {
    // Zero height is a sphere, not a mistake.
    height_ = (h >= 0.0f && std::isfinite(h)) ? h : SanitizeExtent(h, "height");
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    // Returning before the store keeps direction_ within 0..2, which bounds() relies on when it
    // indexes vectors with it.
    if (axis < 0 || axis > 2) {
        Debug::LogWarning("CapsuleCollider direction must be 0 (X), 1 (Y) or 2 (Z); got " +
                          std::to_string(axis) + ", keeping " + std::to_string(direction_) + ".");
        return;
    }
    direction_ = axis;
    ShapeChanged();
}

detail::ColliderShape CapsuleCollider::Shape() const {
    detail::ColliderShape d;
    d.kind = detail::ColliderShape::Kind::Capsule;
    d.center = center_;
    d.radius = radius_;
    d.height = height_;
    d.direction = direction_;
    return d;
}

}  // namespace engine
