/*
 * Passes a collider's life cycle and shape changes on to the physics world, and computes its
 * world-space box. Everything but OnEnable reaches the world only while the remembered one is
 * still current. bounds() works from Shape() and the transform on each call, not from the world's
 * state.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsMesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
// `w` may dangle: it is only compared, and the serial is read through the current world.
bool Live(const PhysicsWorld* w, uint64_t serial) {
    PhysicsWorld* cur = PhysicsWorld::Find();
    return w && cur == w && cur->Serial() == serial;
}
}  // namespace

Collider::~Collider() {
    if (Live(world_, worldSerial_)) world_->DestroyCollider(this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (Live(world_, worldSerial_)) world_->ColliderShapeChanged(this);
}

// The result is finite and at least kMinExtent: -2 becomes 2, zero, NaN and infinity become 0.001,
// and 0.0002 is raised to 0.001 without a warning. The flag is shared by all extents of a
// collider, so a bad height after a bad radius is not logged.
float Collider::SanitizeExtent(float v, const char* what) const {
    if (v > 0.0f && std::isfinite(v)) return std::max(v, kMinExtent);
    if (!warnedDegenerate_) {
        warnedDegenerate_ = true;
        const std::string name = gameObject() ? gameObject()->name : std::string("?");
        Debug::LogWarning(std::string("Collider on '") + name + "' has a degenerate " + what +
                          " (" + std::to_string(v) + "); using " +
                          (std::isfinite(v) && v != 0.0f ? "its absolute value" : "0.001") +
                          ". Give it a positive size.");
    }
    if (std::isfinite(v) && v != 0.0f) return std::max(std::fabs(v), kMinExtent);
    return kMinExtent;
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = transform(); t; t = t->parent()) {
        // The nearest Rigidbody decides: if it is disabled the result is nullptr, and bodies
        // further up are not tried.
        if (Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>())
            return rb->isActiveAndEnabled() ? rb : nullptr;
    }
    return nullptr;
}

Bounds Collider::bounds() const {
    if (!gameObject() || !isActiveAndEnabled()) return {};
    const detail::ColliderShape d = Shape();
    const Transform* t = transform();
    // Extents use the absolute scale so that mirroring cannot make them negative; centers keep the
    // signed scale, which moves them to the mirrored side.
    const Vector3 s = glm::abs(t->lossyScale());
    const Quaternion q = t->rotation();
    const Vector3 c = t->position() + q * (d.center * t->lossyScale());
    using Kind = detail::ColliderShape::Kind;
    auto boxAround = [&](const Vector3& centerLocalScaled, const Vector3& half) {
        const glm::mat3 m = glm::mat3_cast(q);
        Vector3 ext(0.0f);
        // Column i of m is local axis i in world space. A cube with half size 0.5 turned 45
        // degrees about Y gets 0.354 + 0.354 = 0.707 along X and Z.
        for (int i = 0; i < 3; ++i) ext += glm::abs(m[i]) * half[i];
        return Bounds{t->position() + q * centerLocalScaled, ext * 2.0f};
    };
    switch (d.kind) {
        case Kind::Box:
            return boxAround(d.center * t->lossyScale(), d.size * s * 0.5f);
        case Kind::Sphere:
        case Kind::Wheel: {
            const float r = d.radius * std::max({s.x, s.y, s.z});
            return {c, Vector3(2.0f * r)};
        }
        case Kind::Capsule: {
            const int a = (d.direction + 1) % 3, b = (d.direction + 2) % 3;
            const float r = d.radius * std::max(s[a], s[b]);
            // Half the distance between the cap centers: height 2 and radius 0.5 at scale 1 give
            // 0.5. A height below twice the radius clamps to 0, leaving a sphere.
            const float half = std::max(0.0f, d.height * s[d.direction] * 0.5f - r);
            Vector3 axis(0.0f);
            axis[d.direction] = 1.0f;
            const Vector3 e = glm::abs(q * axis) * half + Vector3(r);
            return {c, e * 2.0f};
        }
        case Kind::Mesh: {
            // Without vertices, lo and hi would stay infinite.
            if (!d.mesh || d.mesh->Vertices.empty()) return {c, Vector3(0.0f)};
            Vector3 lo(INFINITY), hi(-INFINITY);
            // Visits every vertex on each call, so the cost grows with the mesh.
            for (const Vector3& v : d.mesh->Vertices) {
                lo = glm::min(lo, v);
                hi = glm::max(hi, v);
            }
            return boxAround((lo + hi) * 0.5f * t->lossyScale(), (hi - lo) * 0.5f * s);
        }
    }
    return {};
}

void Collider::OnEnable() {
    PhysicsWorld::Current().AddCollider(this);
}

void Collider::OnDisable() {
    if (Live(world_, worldSerial_)) world_->RemoveCollider(this);
}

void Collider::OnDestroy() {
    if (Live(world_, worldSerial_)) world_->DestroyCollider(this);
}

}  // namespace engine
