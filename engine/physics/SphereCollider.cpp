/*
 * Keeps a sphere's centre and radius, reports each set through ShapeChanged and hands both over as
 * a plain ColliderShape on request.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

void SphereCollider::SetCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
    radius_ = SanitizeExtent(r, "radius");
    ShapeChanged();
}

detail::ColliderShape SphereCollider::Shape() const {
    detail::ColliderShape d;
    d.kind = detail::ColliderShape::Kind::Sphere;
    d.center = center_;
    d.radius = radius_;
    return d;
}

}  // namespace engine
