/*
 * Stores a local box and describes it through Shape; each setter updates its field first, then
 * calls ShapeChanged.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

void BoxCollider::SetCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& s) {
    // Each axis goes through SanitizeExtent separately, so size_ holds its results, not the raw
    // input.
    size_ = Vector3(SanitizeExtent(s.x, "size"), SanitizeExtent(s.y, "size"),
                    SanitizeExtent(s.z, "size"));
    ShapeChanged();
}

detail::ColliderShape BoxCollider::Shape() const {
    detail::ColliderShape d;
    d.kind = detail::ColliderShape::Kind::Box;
    d.center = center_;
    d.size = size_;
    return d;
}

}  // namespace engine
