/*
 * Stores a wheel's suspension settings, bringing bad input into range, and hands out the latest
 * ground contact.
 */
#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

void WheelCollider::SetRadius(float r) {
    radius_ = SanitizeExtent(r, "wheel radius");
}

void WheelCollider::SetSuspensionDistance(float d) {
    // Zero is a valid travel, so just negative or non-finite values go to SanitizeExtent.
    suspensionDistance_ =
        (d >= 0.0f && std::isfinite(d)) ? d : SanitizeExtent(d, "suspension distance");
}

void WheelCollider::SetSuspensionSpring(const JointSpring& s) {
    spring_.Spring = std::isfinite(s.Spring) ? std::max(0.0f, s.Spring) : 0.0f;
    spring_.Damper = std::isfinite(s.Damper) ? std::max(0.0f, s.Damper) : 0.0f;
    // Clamped to the travel: 1.4 becomes 1; a non-finite value becomes the midpoint.
    spring_.TargetPosition =
        std::isfinite(s.TargetPosition) ? std::clamp(s.TargetPosition, 0.0f, 1.0f) : 0.5f;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    // Overwritten even in the air, so no stale contact is left in `hit`.
    hit = grounded_ ? hit_ : WheelHit{};
    return grounded_;
}

detail::ColliderShape WheelCollider::Shape() const {
    detail::ColliderShape d;
    d.kind = detail::ColliderShape::Kind::Wheel;
    d.center = center_;
    d.radius = radius_;
    return d;
}

}  // namespace engine
