// The fixed step of the physics world: sync, step, write back, joints, contacts (see the header).
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Parallel.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace engine {

// Before main and before any Bullet object exists: every Bullet block comes from our free lists.
[[maybe_unused]] static const bool kBulletMemoryInstalled = detail::InstallBulletMemory();

using detail::BodyRec;
using detail::ColliderRec;
using detail::FromBt;
using detail::PrefetchRange;
using detail::ToBt;

namespace {
uint64_t gNextWorldSerial = 1;
// A new contact must really touch; an existing one lasts while Bullet keeps its points (up to the
// contact breaking threshold), so resting bodies do not flicker in and out of contact.
constexpr float kEnterDistance = 0.0f;

struct Side {
    bool ok = false;
    bool dynamic = false;
    bool trigger = false;
    int layer = 0;
    const BodyRec* body = nullptr;
};

Side Describe(const btCollisionObject* o) {
    Side s;
    if (o->getUserIndex() == detail::kKindCollider) {
        const auto* r = static_cast<const ColliderRec*>(o->getUserPointer());
        s.ok = r->active;
        s.trigger = r->trigger;
        s.layer = r->layer;
        s.body = r->body;
    } else if (o->getUserIndex() == detail::kKindBody) {
        const auto* b = static_cast<const BodyRec*>(o->getUserPointer());
        s.ok = b->active && b->hasSolids;
        s.dynamic = !b->kinematic;
        s.layer = b->layer;
        s.body = b;
    }
    return s;
}

}  // namespace

bool detail::BroadphaseFilter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                       btBroadphaseProxy* p1) const {
    // The layer test first, on the proxies alone (their group is the layer's bit, their mask the
    // layer's row of the matrix): most candidate pairs of a crowded battle end here, without
    // touching the objects behind them. The matrix is symmetric, so both directions agree.
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0) return false;
    const Side a = Describe(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Side b = Describe(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a.ok || !b.ok) return false;
    if (a.body && a.body == b.body) return false;  // a body's own trigger
    if (!(a.dynamic || b.dynamic || a.trigger || b.trigger)) return false;
    return (Physics::LayerCollisionMask(a.layer) & LayerMask::Bit(b.layer)) != 0;
}

PhysicsWorld::Impl::Impl(PhysicsWorld& owner) : self(owner) {
    world.setGravity(ToBt(gravity));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setForceUpdateAllAabbs(false);
    matrixVersion = Physics::LayerMatrixVersion();
}

PhysicsWorld::Impl::~Impl() {
    for (auto& j : joints) {
        if (j->constraint) world.removeConstraint(j->constraint.get());
        j->owner->rec_ = nullptr;
        j->owner->world_ = nullptr;
    }
    for (auto& b : bodies) {
        if (b->inWorld) world.removeRigidBody(b->body.get());
        b->owner->rec_ = nullptr;
        b->owner->world_ = nullptr;
    }
    for (auto& c : colliders) {
        if (c->objectInWorld) world.removeCollisionObject(c->object.get());
        c->owner->rec_ = nullptr;
        c->owner->world_ = nullptr;
    }
}

void PhysicsWorld::Impl::FlushDeferred() {
    if (stepping > 0) return;
    // Applying one change queues nothing (we are not stepping), but copy the record anyway: a
    // change can register further components.
    for (size_t i = 0; i < deferred.size(); ++i) {
        const Command c = deferred[i];
        Execute(c);
    }
    deferred.clear();
}

detail::ColliderRec* PhysicsWorld::Impl::Resolve(const btCollisionObject* o,
                                                 const btCollisionShape* shape, int childIndex) {
    if (o->getUserIndex() == detail::kKindCollider)
        return static_cast<ColliderRec*>(o->getUserPointer());
    if (o->getUserIndex() != detail::kKindBody) return nullptr;
    if (shape && shape->getUserPointer()) return static_cast<ColliderRec*>(shape->getUserPointer());
    const auto* b = static_cast<const BodyRec*>(o->getUserPointer());
    if (!b->hasSolids || childIndex < 0 || childIndex >= b->compound->getNumChildShapes())
        return nullptr;
    return static_cast<ColliderRec*>(b->compound->getChildShape(childIndex)->getUserPointer());
}

// --- step phases ---

namespace {
// The sync runs in two passes. The first walks every collider's record and transform and lists
// the ones that moved, with their new poses; the second moves their Bullet objects (object,
// shape, broadphase proxy, tree leaf). Every collider of a crowd moves every step and each one's
// records sit in their own allocations: walking both chains at once left the sync waiting on
// memory for most of its time. Each pass asks for the entries a few turns ahead; the second finds
// the addresses in its own list instead of behind a record. This is the engine's one pattern for
// walks over objects scattered on the heap (behaviour hooks, routines, pools, agents, animators,
// Bullet's bodies): hints a few entries ahead, which change no result. Measured on
// bench_physics_queries' BM_BattleStep (4,000 walking unit colliders, 2,000 shots): 2.39 ms a
// step with the physics hints, 2.44 ms without them, on the shared build machine; small enough
// that a profile, not this note, should decide where new hints go.
constexpr size_t kRecordAhead = 16;
constexpr size_t kTransformAhead = 4;
constexpr size_t kObjectAhead = 8;
constexpr size_t kProxyAhead = 4;
constexpr size_t kLeafAhead = 2;
constexpr size_t kBodyRecordAhead = 16;
// A transform and what follows it in its object (the layer sits just after the component list).
constexpr size_t kTransformBytes = sizeof(Transform) + 32;
}  // namespace

[[gnu::always_inline]] inline void PhysicsWorld::Impl::PrefetchColliders(size_t i) const {
    const size_t n = colliders.size();
    // The record's first two lines: flags, transform, pose version, built scale, shape centre.
    if (i + kRecordAhead < n) PrefetchRange(colliders[i + kRecordAhead].get(), 128);
    if (i + kTransformAhead < n) {
        const ColliderRec& r = *colliders[i + kTransformAhead];
        if (r.active && r.isShape) {
            PrefetchRange(r.tf, kTransformBytes);
            // The line holding the object's address, read once the collider turns out moved.
            __builtin_prefetch(&r.object);
        }
    }
}

void PhysicsWorld::Impl::ApplyMoved() {
    const size_t n = moved.size();
    for (size_t k = 0; k < n; ++k) {
        if (k + kObjectAhead < n)
            PrefetchRange(moved[k + kObjectAhead].object, sizeof(btCollisionObject));
        if (k + kProxyAhead < n) {
            const btCollisionObject* o = moved[k + kProxyAhead].object;
            PrefetchRange(o->getBroadphaseHandle(), 128);
            PrefetchRange(o->getCollisionShape(), 96);
        }
        if (k + kLeafAhead < n)
            detail::SplitBroadphase::PrefetchLeaf(
                moved[k + kLeafAhead].object->getBroadphaseHandle());
        btCollisionObject* o = moved[k].object;
        o->setWorldTransform(moved[k].pose);
        world.updateSingleAabb(o);
    }
    moved.clear();
}

[[gnu::always_inline]] inline void PhysicsWorld::Impl::PrefetchBodies(size_t i) const {
    const size_t n = bodies.size();
    if (i + kBodyRecordAhead < n) PrefetchRange(bodies[i + kBodyRecordAhead].get(), 128);
    if (i + kObjectAhead < n) {
        const BodyRec& b = *bodies[i + kObjectAhead];
        if (b.inWorld) {
            PrefetchRange(b.tf, kTransformBytes);
            PrefetchRange(b.body.get(), sizeof(btCollisionObject));
            __builtin_prefetch(&b.body->getLinearVelocity());
        }
    }
}

void PhysicsWorld::Impl::Sync(bool forStep) {
    // Re-filter every pair when the layer matrix changed: Bullet only filters pairs when they form.
    const uint64_t mv = Physics::LayerMatrixVersion();
    const bool matrixChanged = mv != matrixVersion;
    matrixVersion = mv;
    syncedPoseEpoch = Transform::PoseEpoch();  // the sync itself writes no transform

    moved.clear();
    for (size_t i = 0; i < colliders.size(); ++i) {
        PrefetchColliders(i);
        ColliderRec& r = *colliders[i];
        if (!r.active || !r.isShape) continue;
        const int layer = r.go->layer();
        const Transform* t = r.tf;
        if (!r.objectInWorld) {
            r.layer =
                layer;  // a solid inside a body: its layer only matters to queries and callbacks
            continue;
        }
        const uint64_t v = t->poseVersion();
        if (v != r.poseVersion) {
            r.poseVersion = v;
            // Moved under (or out from under) a body: move with that body from now on. Only a new
            // parent can change that (bodies added above a collider adopt it themselves).
            if (t->parent() != r.parentSeen) {
                r.parentSeen = t->parent();
                Rigidbody* rb = FindBodyFor(r.owner);
                if ((rb ? rb->rec_ : nullptr) != r.body &&
                    r.desc.kind != detail::ColliderShape::Kind::Mesh) {
                    ApplyMoved();  // Bullet sees every change in the colliders' order
                    DetachCollider(r);
                    AttachCollider(r);
                    continue;
                }
            }
            const Vector3 s = t->lossyScale();
            if (std::fabs(std::fabs(s.x) - r.builtScale.x) > 1e-5f ||
                std::fabs(std::fabs(s.y) - r.builtScale.y) > 1e-5f ||
                std::fabs(std::fabs(s.z) - r.builtScale.z) > 1e-5f) {
                ApplyMoved();
                RemoveObject(r);
                BuildShape(r);
                if (r.shape)
                    AddObject(r);
                else
                    r.active = false;
                continue;
            }
            moved.push_back({ColliderPose(r), r.object.get()});
        }
        if (layer != r.layer || matrixChanged) {
            ApplyMoved();
            RemoveObject(r);
            AddObject(r);
        }
    }
    ApplyMoved();
    for (size_t i = 0; i < bodies.size(); ++i) {
        PrefetchBodies(i);
        BodyRec& b = *bodies[i];
        if (!b.inWorld) continue;
        // Read here, where the body is at hand anyway: nothing between the sync and the
        // integration changes a velocity (forces and wheels only add to the force sums).
        if (forStep) b.preStepVelocity = FromBt(b.body->getLinearVelocity());
        const Transform* t = b.tf;
        const uint64_t v = t->poseVersion();
        if (v != b.poseVersion) {
            b.poseVersion = v;
            const btTransform pose = BodyPose(b);
            b.body->setWorldTransform(pose);
            // Kinematic bodies keep the old pose as "previous" so Bullet derives their velocity;
            // dynamic ones are teleported and keep the velocity they had.
            // A dynamic body's bounds are updated in the step's own pass (DynamicsWorld), after
            // damping, where Bullet also widens them by the motion of the coming step.
            if (!b.kinematic)
                b.body->setInterpolationWorldTransform(pose);
            else
                world.updateSingleAabb(b.body.get());
            b.body->activate(true);
        }
        const int layer = b.go->layer();
        if (layer != b.layer || matrixChanged) {
            const btVector3 lv = b.body->getLinearVelocity(), av = b.body->getAngularVelocity();
            RemoveBodyFromWorld(b);
            AddBodyToWorld(b);
            b.body->setLinearVelocity(lv);
            b.body->setAngularVelocity(av);
        }
    }
}

void PhysicsWorld::Impl::ApplyForces() {
    for (ConstantForce* f : forces) {
        Rigidbody* rb = f->GetComponent<Rigidbody>();
        if (!rb || !rb->rec_ || rb->world_ != &self || !rb->rec_->inWorld) {
            if (!rb && !f->warned_) {
                f->warned_ = true;
                Debug::LogWarning(
                    "ConstantForce on '" + f->gameObject()->name +
                    "' has no Rigidbody on its object; it does nothing. Add a Rigidbody first.");
            }
            continue;
        }
        BodyRec& b = *rb->rec_;
        if (b.kinematic) continue;
        const Quaternion q = rb->transform()->rotation();
        const Vector3 force = f->force + q * f->relativeForce;
        const Vector3 torque = f->torque + q * f->relativeTorque;
        if (force == Vector3(0.0f) && torque == Vector3(0.0f)) continue;
        b.body->applyCentralForce(ToBt(force));
        b.body->applyTorque(ToBt(torque));
        b.body->activate(true);
    }
}

namespace {
// Nearest solid hit for a wheel's suspension ray, skipping its own body and every trigger.
struct WheelRay final : btCollisionWorld::ClosestRayResultCallback {
    WheelRay(const btVector3& from, const btVector3& to, const BodyRec* own, uint32_t mask)
        : ClosestRayResultCallback(from, to), own(own), mask(mask) {}
    const BodyRec* own;
    uint32_t mask;
    ColliderRec* hitRec = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // A lone collider's proxy carries its layer's bit: a layer the wheel does not meet is
        // refused before any shape test (a wheel among a crowd of unit capsules would otherwise
        // test every capsule it passes over). A body's children may lie on layers of their own;
        // addSingleResult tests those one by one.
        if (o->getUserIndex() == detail::kKindCollider &&
            (proxy->m_collisionFilterGroup & mask) == 0)
            return false;
        const Side s = Describe(o);
        return s.ok && !s.trigger && (!own || s.body != own);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRec* rec = PhysicsWorld::Impl::Resolve(
            r.m_collisionObject, nullptr,
            r.m_collisionObject->getUserIndex() == detail::kKindBody ? child : -1);
        if (!rec || !rec->active || rec->trigger || !(mask & LayerMask::Bit(rec->layer)))
            return m_closestHitFraction;
        hitRec = rec;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};
}  // namespace

void PhysicsWorld::Impl::ApplyWheels(float dt) {
    for (WheelCollider* w : wheels) {
        w->grounded_ = false;
        w->hit_ = WheelHit{};
        if (!w->isActiveAndEnabled()) continue;
        Rigidbody* rb = FindBodyFor(w);
        BodyRec* b = rb ? rb->rec_ : nullptr;
        const Transform* t = w->transform();
        const Vector3 up = t->up();
        const Vector3 top = t->TransformPoint(w->center_);
        const float reach = w->suspensionDistance_ + w->radius_;
        const uint32_t mask = Physics::LayerCollisionMask(w->gameObject()->layer());
        WheelRay ray(ToBt(top), ToBt(top - up * reach), b, mask);
        world.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
        if (!ray.hasHit() || !ray.hitRec) {
            w->lastCompression_ = 0.0f;
            continue;
        }
        const float dist = ray.m_closestHitFraction * reach;
        const float compression = Mathf::Clamp(reach - dist, 0.0f, w->suspensionDistance_);
        const float rest = w->spring_.TargetPosition * w->suspensionDistance_;
        const float speed = dt > 0.0f ? (compression - w->lastCompression_) / dt : 0.0f;
        w->lastCompression_ = compression;
        const float force =
            std::max(0.0f, w->spring_.Spring * (compression - rest) + w->spring_.Damper * speed);
        w->grounded_ = true;
        w->hit_.HitCollider = ray.hitRec->owner;
        w->hit_.Point = FromBt(ray.m_hitPointWorld);
        w->hit_.Normal = FromBt(ray.m_hitNormalWorld);
        w->hit_.Force = force;
        if (b && b->inWorld && !b->kinematic && force > 0.0f) {
            const btVector3 rel = ToBt(top) - b->body->getCenterOfMassPosition();
            b->body->applyForce(ToBt(up * force), rel);
            b->body->activate(true);
        }
    }
}

void PhysicsWorld::Impl::ProjectJoints() {
    for (auto& j : joints) {
        if (!j->constraint || !j->owner->enableProjection || !j->a || j->a->kinematic) continue;
        btConeTwistConstraint& c = *j->constraint;
        const btVector3 pa = j->a->body->getWorldTransform() * c.getAFrame().getOrigin();
        const btVector3 pb = j->b ? j->b->body->getWorldTransform() * c.getBFrame().getOrigin()
                                  : c.getBFrame().getOrigin();
        const btVector3 d = pb - pa;
        if (d.length() <= std::max(0.0f, j->owner->projectionDistance)) continue;
        btTransform t = j->a->body->getWorldTransform();
        t.setOrigin(t.getOrigin() + d);
        j->a->body->setWorldTransform(t);
        j->a->body->setInterpolationWorldTransform(t);
    }
}

void PhysicsWorld::Impl::WriteBack() {
    // Parents before children: a parent's move drags its children, which then set their own pose.
    // Sorted on (depth, registry order): the order of a stable sort by depth, without the
    // temporary buffer std::stable_sort allocates on every call.
    std::vector<WriteBackItem>& items = writeBack;
    items.clear();
    bool sorted = true;  // usually: every moving body is a root (shots), already in order
    for (size_t i = 0; i < bodies.size(); ++i) {
        PrefetchBodies(i);
        BodyRec& b = *bodies[i];
        if (!b.inWorld || b.kinematic || !b.body->isActive()) continue;
        int depth = 0;
        for (const Transform* t = b.tf->parent(); t; t = t->parent()) ++depth;
        if (!items.empty() && depth < items.back().depth) sorted = false;
        items.push_back({depth, static_cast<uint32_t>(items.size()), &b});
    }
    if (!sorted)
        std::sort(items.begin(), items.end(), [](const WriteBackItem& x, const WriteBackItem& y) {
            return x.depth != y.depth ? x.depth < y.depth : x.order < y.order;
        });
    for (const WriteBackItem& it : items) {
        const btTransform& w = it.b->body->getWorldTransform();
        const Quaternion q = FromBt(w.getRotation());
        it.b->tf->SetPositionAndRotation(FromBt(w.getOrigin()) - q * it.b->com, q);
    }
    for (const WriteBackItem& it : items) it.b->poseVersion = it.b->tf->poseVersion();
}

void PhysicsWorld::Impl::CollectPairs() {
    current.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            ColliderRec* a =
                Resolve(o0, nullptr, o0->getUserIndex() == detail::kKindBody ? pt.m_index0 : -1);
            ColliderRec* b =
                Resolve(o1, nullptr, o1->getUserIndex() == detail::kKindBody ? pt.m_index1 : -1);
            if (!a || !b || a == b || !a->active || !b->active) continue;
            if (!(Physics::LayerCollisionMask(a->layer) & LayerMask::Bit(b->layer))) continue;
            Pair pair;
            if (a->id > b->id) {
                std::swap(a, b);
                pair.normalOnB = -FromBt(pt.m_normalWorldOnB);
            } else {
                pair.normalOnB = FromBt(pt.m_normalWorldOnB);
            }
            pair.key = (static_cast<uint64_t>(a->id) << 32) | b->id;
            pair.a = a;
            pair.b = b;
            pair.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            pair.distance = pt.getDistance();
            current.push_back(pair);
        }
    }
    // One entry per pair, the deepest point kept.
    std::sort(current.begin(), current.end(), [](const Pair& x, const Pair& y) {
        return x.key != y.key ? x.key < y.key : x.distance < y.distance;
    });
    current.erase(std::unique(current.begin(), current.end(),
                              [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                  current.end());

    // Pairs that were touching last step stay while Bullet keeps them; new ones must touch.
    fresh.clear();
    size_t k = 0;
    kept.clear();
    for (const Pair& p : current) {
        while (k < touching.size() && touching[k].key < p.key) ++k;
        const bool was = k < touching.size() && touching[k].key == p.key;
        if (was)
            kept.push_back(p);
        else if (p.distance <= kEnterDistance) {
            kept.push_back(p);
            fresh.push_back(p);
        }
    }
    touching.swap(kept);
}

namespace {
Vector3 VelocityOf(const ColliderRec* r) {
    // Velocity before the step: after it the solver has already stopped the bodies.
    if (!r->body || !r->body->inWorld || r->body->kinematic) return Vector3(0.0f);
    return r->body->preStepVelocity;
}
}  // namespace

void PhysicsWorld::Impl::GatherReceivers(const GameObject& go, bool trigger) {
    const detail::ClassSet& quiet = trigger ? quietTrigger : quietCollision;
    for (const auto& c : go.components()) {
        if (!c->IsBehaviour()) continue;
        auto* b = static_cast<Behaviour*>(c.get());
        if (!quiet.Contains(&typeid(*b))) receivers.emplace_back(b);
    }
}

void PhysicsWorld::Impl::SendContacts() {
    for (const Pair& p : fresh) {
        const bool trigger = p.a->trigger || p.b->trigger;
        for (int side = 0; side < 2; ++side) {
            ColliderRec* me = side == 0 ? p.a : p.b;
            ColliderRec* other = side == 0 ? p.b : p.a;
            if (!me->active || !other->active) break;
            // Receivers: behaviours of the collider's object, and of its body's object when that
            // is another object. Gathered first: a callback may add components. Behaviours of a
            // class whose hook already ran as the empty default are left out: calling them does
            // nothing, and on a unit they are most of its components.
            receivers.clear();
            const GameObject* go = me->go;
            GatherReceivers(*go, trigger);
            if (me->body && me->body->go != go) GatherReceivers(*me->body->go, trigger);
            Collision col;
            if (!trigger) {
                col.ThisCollider = me->owner;
                col.OtherCollider = other->owner;
                col.OtherObject = other->owner->gameObject();
                col.OtherBody = other->body ? other->body->owner : nullptr;
                col.Point = p.point;
                col.Normal = side == 0 ? p.normalOnB : -p.normalOnB;
                col.RelativeVelocity = VelocityOf(me) - VelocityOf(other);
            }
            for (const Ref<Behaviour>& ref : receivers) {
                Behaviour* beh = ref.Get();
                if (!beh || !beh->isActiveAndEnabled()) continue;
                if (!me->active || !other->active) break;
                Collider* otherCollider = other->owner;
                detail::gDefaultContactHookOf = nullptr;
                if (trigger)
                    GuardCall("OnTriggerEnter",
                              [beh, otherCollider] { beh->OnTriggerEnter(*otherCollider); });
                else
                    GuardCall("OnCollisionEnter", [beh, &col] { beh->OnCollisionEnter(col); });
                // Its own default ran (not one of another behaviour it called): its class does not
                // handle this kind of contact.
                if (detail::gDefaultContactHookOf == beh)
                    (trigger ? quietTrigger : quietCollision).Insert(&typeid(*beh));
            }
        }
    }
}

// --- PhysicsWorld ---

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)), serial_(gNextWorldSerial++) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Current() {
    return Engine::Get().Service<PhysicsWorld>();
}
PhysicsWorld* PhysicsWorld::Find() {
    return Engine::Get().FindService<PhysicsWorld>();
}

void PhysicsWorld::FixedStep(float dt) {
    Impl& w = *impl_;
    if (dt <= 0.0f) return;
    ++w.stepping;
    w.Sync(true);
    w.ApplyForces();
    w.ApplyWheels(dt);
    w.world.stepSimulation(dt, 0, dt);
    // Work handed to a worker beside this step (the crowd's update) lands now, before joints,
    // write-back and contacts, whose callbacks may touch it.
    Parallel::JoinStepJobs();
    w.ProjectJoints();
    w.WriteBack();
    w.CollectPairs();
    w.SendContacts();
    --w.stepping;
    w.FlushDeferred();
#ifndef NDEBUG
    assert(Validate());  // a registry list out of step with its records
#endif
}

void PhysicsWorld::OnSceneUnloaded() {
    // The scene's colliders and bodies leave as their objects are destroyed; what belongs to no
    // component goes now.
    impl_->touching.clear();
    impl_->current.clear();
    impl_->fresh.clear();
    impl_->kept.clear();
    impl_->overlapResults.clear();
}

Vector3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(const Vector3& g) {
    impl_->gravity = g;
    impl_->world.setGravity(ToBt(g));
    for (auto& b : impl_->bodies) {
        if (!b->active) continue;
        const bool on = b->owner->useGravity() && !b->kinematic;
        b->body->setGravity(on ? ToBt(g) : btVector3(0, 0, 0));
        b->body->activate(true);
    }
}

void PhysicsWorld::SyncTransforms() {
    // Nothing moved since the last sync: every collider is where the world has it. Layers changed
    // since are read live by the queries and applied to contacts by the next step's sync.
    if (Transform::PoseEpoch() == impl_->syncedPoseEpoch) return;
    ++impl_->stepping;  // a layer change found here re-adds objects: not while contacts go out
    impl_->Sync(false);
    --impl_->stepping;
    impl_->FlushDeferred();
}

int PhysicsWorld::ColliderCount() const {
    int n = 0;
    for (const auto& c : impl_->colliders) n += c->active && c->isShape;
    return n;
}

int PhysicsWorld::BodyCount() const {
    int n = 0;
    for (const auto& b : impl_->bodies) n += b->inWorld;
    return n;
}

bool PhysicsWorld::IsStepping() const {
    return impl_->stepping > 0;
}

bool PhysicsWorld::Validate() const {
    const Impl& w = *impl_;
    for (size_t i = 0; i < w.colliders.size(); ++i) {
        const ColliderRec& r = *w.colliders[i];
        if (r.listIndex != i || r.owner->rec_ != &r) return false;
        if (r.objectInWorld != (r.object && r.object->getBroadphaseHandle() != nullptr))
            return false;
        if (r.body && std::find(r.body->colliders.begin(), r.body->colliders.end(), &r) ==
                          r.body->colliders.end())
            return false;
        if (r.active && !r.registered && w.stepping == 0) return false;
    }
    for (size_t i = 0; i < w.bodies.size(); ++i) {
        const BodyRec& b = *w.bodies[i];
        if (b.listIndex != i || b.owner->rec_ != &b) return false;
        if (b.inWorld != (b.body->getBroadphaseHandle() != nullptr)) return false;
        for (const ColliderRec* c : b.colliders)
            if (c->body != &b) return false;
    }
    if (!w.broadphase.Validate()) return false;
    return std::is_sorted(w.touching.begin(), w.touching.end(),
                          [](const Impl::Pair& x, const Impl::Pair& y) { return x.key < y.key; });
}

}  // namespace engine
