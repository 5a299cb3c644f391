// Ray casts and sphere overlaps against the Bullet world.
#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using detail::BodyRec;
using detail::ColliderRec;
using detail::FromBt;
using detail::ToBt;

namespace {

// Object-level test a query can make before Bullet looks at shapes.
bool ObjectPasses(const btCollisionObject* o, uint32_t mask, bool hitTriggers) {
    // The user index says which record type the user pointer holds, so it must be checked before
    // the cast.
    if (o->getUserIndex() == detail::kKindCollider) {
        const auto* r = static_cast<const ColliderRec*>(o->getUserPointer());
        return r->active && (hitTriggers || !r->trigger) && (mask & LayerMask::Bit(r->go->layer()));
    }
    if (o->getUserIndex() == detail::kKindBody) {
        const auto* b = static_cast<const BodyRec*>(o->getUserPointer());
        return b->active && b->hasSolids;  // each child is tested on its own layer later
    }
    // Objects of neither kind, such as the overlap probe, are never reported.
    return false;
}

// Layers are read live: a query made after a layer change and before the next step (which may
// skip its sync when nothing moved) already sees the new layer.
bool ColliderPasses(const ColliderRec* r, uint32_t mask, bool hitTriggers) {
    // Repeats the collider checks on the resolved record, because a body passes the object test as
    // a whole while its children may sit on different layers. A null record fails.
    return r && r->active && (hitTriggers || !r->trigger) &&
           (mask & LayerMask::Bit(r->go->layer()));
}

// Keeps the closest accepted hit of one ray. Rejected hits must not shorten the ray, or a collider
// on an unwanted layer would hide a wanted one behind it.
struct NearestRay final : btCollisionWorld::RayResultCallback {
    uint32_t mask;
    bool hitTriggers;
    ColliderRec* rec = nullptr;
    btVector3 normal;
    NearestRay(uint32_t m, bool t) : mask(m), hitTriggers(t) {}
    // Replaces Bullet's own group and mask test, so the layer collision matrix has no say in
    // queries.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectPasses(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask,
                            hitTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        // The child index has a meaning only for bodies; on a static mesh the same slot holds a
        // real triangle number, so -1 is used there.
        const bool isBody = r.m_collisionObject->getUserIndex() == detail::kKindBody;
        // For a compound body Bullet passes the child index in the triangle slot.
        const int child = isBody && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRec* c = PhysicsWorld::Impl::Resolve(r.m_collisionObject, nullptr, child);
        // Returning the old fraction leaves the ray at its present length. On a tie the first hit
        // stays.
        if (!ColliderPasses(c, mask, hitTriggers) || r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        rec = c;
        // Bullet says which frame the normal is in; a local one is turned by the object's
        // rotation.
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Collects each collider that touches the probe once, however many contact points it has.
struct SphereContacts final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* query;
    uint32_t mask;
    bool hitTriggers;
    uint32_t stamp;
    std::vector<ColliderRec*>& out;
    SphereContacts(const btCollisionObject* q, uint32_t m, bool t, uint32_t s,
                   std::vector<ColliderRec*>& o)
        : query(q), mask(m), hitTriggers(t), stamp(s), out(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectPasses(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask,
                            hitTriggers);
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet may pass the pair in either order, so the side that is not the probe is looked
        // up, together with its own index.
        const bool firstIsQuery = w0->getCollisionObject() == query;
        const btCollisionObjectWrapper* w = firstIsQuery ? w1 : w0;
        const int index = firstIsQuery ? i1 : i0;
        const btCollisionObject* o = w->getCollisionObject();
        ColliderRec* c = PhysicsWorld::Impl::Resolve(
            o, w->getCollisionShape(), o->getUserIndex() == detail::kKindBody ? index : -1);
        // A box or mesh can give several contact points. The first one stamps the record with this
        // query's number, and later ones find the stamp and stop.
        if (!ColliderPasses(c, mask, hitTriggers) || c->queryStamp == stamp) return 0;
        c->queryStamp = stamp;
        out.push_back(c);
        return 0;
    }
};

}  // namespace

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                           bool hitTriggers) {
    // Cleared first, so a miss never leaves the result of an earlier cast in the caller's struct.
    hit = RaycastHit{};
    if (!(maxDistance > 0.0f)) return false;  // also NaN
    // Inside contact callbacks the world is as the step left it; no sync then.
    if (AutoSyncTransforms && !IsStepping()) SyncTransforms();
    // Turns an infinite distance into a finite end point, which the ray test needs.
    const float len = std::min(maxDistance, Physics::kMaxRayDistance);
    const Ray r(ray.Origin, ray.Direction);
    const btVector3 from = ToBt(r.Origin), to = ToBt(r.GetPoint(len));
    NearestRay cb(layerMask, hitTriggers);
    impl_->world.rayTest(from, to, cb);
    if (!cb.rec) return false;
    // The hit is filled from the engine's records, not from Bullet's objects, so a compound body
    // still reports the single collider that was struck.
    hit.HitCollider = cb.rec->owner;
    hit.HitObject = cb.rec->owner->gameObject();
    hit.HitBody = cb.rec->body ? cb.rec->body->owner : nullptr;
    // The fraction is relative to the clamped length: 0.25 of a 40 unit ray is a distance of 10.
    hit.Distance = cb.m_closestHitFraction * len;
    hit.Point = r.GetPoint(hit.Distance);
    hit.Normal = V3::Normalized(FromBt(cb.normal));
    return true;
}

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                std::vector<Collider*>& out, bool hitTriggers) {
    // Emptied before the radius check, so a refused query also leaves no old results in the
    // vector.
    out.clear();
    // Written as a negated comparison so that NaN fails as well as negative numbers.
    if (!(radius >= 0.0f) || !std::isfinite(radius)) {
        Debug::LogWarning("OverlapSphere radius must be a finite number >= 0; nothing is found.");
        return 0;
    }
    // Inside contact callbacks the world is as the step left it; no sync then.
    if (AutoSyncTransforms && !IsStepping()) SyncTransforms();
    // A radius of 0 is allowed and is tested as a tiny sphere, in effect a point test.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    // One buffer per thread, kept between calls to save allocations. It holds nothing of use once
    // the owners have been copied out.
    static thread_local std::vector<ColliderRec*> recs;
    recs.clear();
    // A fresh stamp for each query makes all earlier marks stale without a pass over the colliders
    // to clear them.
    SphereContacts cb(&probe, layerMask, hitTriggers, ++impl_->queryStamp, recs);
    impl_->world.contactTest(&probe, cb);
    // Bullet reports contacts in the order of its own structures; sorting by id gives callers a
    // repeatable order.
    std::sort(recs.begin(), recs.end(),
              [](const ColliderRec* a, const ColliderRec* b) { return a->id < b->id; });
    for (ColliderRec* c : recs) out.push_back(c->owner);
    return static_cast<int>(out.size());
}

std::span<Collider* const> PhysicsWorld::OverlapSphere(const Vector3& center, float radius,
                                                       uint32_t layerMask, bool hitTriggers) {
    // Fills the vector owned by the world, which is why a later call through this overload
    // replaces what an earlier span showed.
    OverlapSphere(center, radius, layerMask, impl_->overlapResults, hitTriggers);
    return {impl_->overlapResults.data(), impl_->overlapResults.size()};
}

}  // namespace engine
