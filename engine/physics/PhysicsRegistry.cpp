// Registration of colliders, bodies and joints with the Bullet world, and the rebuild of a body's
// compound shape when its colliders change.
#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace engine {

using detail::BodyRec;
using detail::ColliderRec;
using detail::JointRec;

namespace {

// Shapes need positive sizes, so a mirrored object with scale -2 is built with 2. ColliderPose
// keeps the sign, because there it decides on which side the centre lies.
Vector3 AbsScale(const Transform* t) {
    const Vector3 s = t->lossyScale();
    return Vector3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
}

// Only a weight for the automatic centre of mass. Kinds without a case here give 0, which
// RebuildBody raises to a tiny positive weight.
float Volume(const detail::ColliderShape& d, const Vector3& s) {
    switch (d.kind) {
        case detail::ColliderShape::Kind::Box:
            return d.size.x * s.x * d.size.y * s.y * d.size.z * s.z;
        case detail::ColliderShape::Kind::Sphere: {
            const float r = d.radius * std::max({s.x, s.y, s.z});
            return 4.18879f * r * r * r;
        }
        case detail::ColliderShape::Kind::Capsule: {
            const float r = d.radius * std::max({s.x, s.y, s.z});
            return 3.14159f * r * r * d.height * s[d.direction];
        }
        default:
            return 0.0f;
    }
}

}  // namespace

// World pose of the collider's centre. The centre is scaled, then rotated, then moved: centre (1,
// 0, 0) with scale (2, 1, 1) on an unrotated object at x = 5 ends up at x = 7.
btTransform PhysicsWorld::Impl::ColliderPose(const ColliderRec& r) const {
    const Transform* t = r.tf;
    const Quaternion q = t->rotation();
    const Vector3 p = t->position() + q * (r.desc.center * t->lossyScale());
    return btTransform(detail::ToBt(q), detail::ToBt(p));
}

// Bullet places a body by its centre of mass, not by its object's origin, so the pose is shifted
// by b.com. That offset is in the body's unscaled frame, so b.com has to be up to date before this
// is called.
btTransform PhysicsWorld::Impl::BodyPose(const BodyRec& b) const {
    const Transform* t = b.tf;
    const Quaternion q = t->rotation();
    return btTransform(detail::ToBt(q), detail::ToBt(t->position() + q * b.com));
}

// Walks up from the collider's own object to the first Rigidbody. A body counts only if it belongs
// to this world and is registered; otherwise the collider is static, even if an outer body further
// up is live.
Rigidbody* PhysicsWorld::Impl::FindBodyFor(const Collider* c) const {
    for (const Transform* t = c->transform(); t; t = t->parent()) {
        if (Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>()) {
            const bool live = rb->rec_ && rb->world_ == &self && rb->rec_->registered;
            return live ? rb : nullptr;  // the nearest body decides, even when it is switched off
        }
    }
    return nullptr;
}

ColliderRec& PhysicsWorld::Impl::RecOf(Collider* c) {
    // The serial is compared as well as the pointer, so a record left from another world is not
    // taken for one of ours even if the two worlds share an address.
    if (c->rec_ && c->world_ == &self && c->worldSerial_ == self.Serial()) return *c->rec_;
    auto rec = std::make_unique<ColliderRec>();
    rec->owner = c;
    rec->tf = c->transform();
    rec->go = c->gameObject();
    // Ids rise with each record made, and OverlapSphere sorts by them. listIndex is a different
    // thing: it is the current slot in the vector and changes when another record is removed.
    rec->id = nextId++;
    rec->isShape = c->IsShape();
    // Taken before the push, so it is the slot the record is about to fill. The vector owns the
    // record, and the component keeps a plain pointer that DestroyCollider clears.
    rec->listIndex = colliders.size();
    c->rec_ = rec.get();
    c->world_ = &self;
    c->worldSerial_ = self.Serial();
    colliders.push_back(std::move(rec));
    return *colliders.back();
}

// Makes the Bullet shape from the collider's description and its present world scale. The old
// shape is freed here, so the collider must already be out of the world and out of any compound.
// When no shape can be made, r.shape stays null and AttachCollider leaves the collider inactive.
void PhysicsWorld::Impl::BuildShape(ColliderRec& r) {
    r.desc = r.owner->Shape();
    const Vector3 s = AbsScale(r.owner->transform());
    // Remembered because the scale is baked into the shape; RebuildBody also uses it to work out
    // volumes.
    r.builtScale = s;
    // The shape goes before the mesh array, since a mesh shape refers to the array.
    r.shape.reset();
    r.meshArray.reset();
    using Kind = detail::ColliderShape::Kind;
    const detail::ColliderShape& d = r.desc;
    switch (d.kind) {
        case Kind::Box: {
            // Bullet takes half sizes. The floor keeps a flat or zero-sized box from becoming
            // degenerate.
            const Vector3 half = glm::max(d.size * s * 0.5f, Vector3(Collider::kMinExtent * 0.5f));
            auto* box = new btBoxShape(detail::ToBt(half));
            // The margin is kept to half of the thinnest half size. Half sizes of 0.5, 0.5 and
            // 0.02 give a margin of 0.01 instead of 0.04, which would be thicker than the box.
            box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
            r.shape.reset(box);
            break;
        }
        // A sphere cannot be stretched, so the largest of the three scales sets its radius.
        case Kind::Sphere:
            r.shape.reset(new btSphereShape(
                std::max(d.radius * std::max({s.x, s.y, s.z}), Collider::kMinExtent)));
            break;
        case Kind::Capsule: {
            // The two axes across the capsule. For direction 1 (y) they are 2 and 0, so z and x
            // scale the radius while y scales the height.
            const int a = (d.direction + 1) % 3, b = (d.direction + 2) % 3;
            const float radius = std::max(d.radius * std::max(s[a], s[b]), Collider::kMinExtent);
            const float height = d.height * s[d.direction];
            // With no straight part left, the capsule becomes a sphere. A radius of 0.5 with a
            // height of 0.8 ends here, since 0.8 is not more than 1.
            if (height <= 2.0f * radius) {
                r.shape.reset(new btSphereShape(radius));
                break;
            }
            // The described height includes both round ends, while Bullet wants only the straight
            // part: height 2 with radius 0.5 leaves 1.
            const float cyl = height - 2.0f * radius;
            if (d.direction == 0)
                r.shape.reset(new btCapsuleShapeX(radius, cyl));
            else if (d.direction == 2)
                r.shape.reset(new btCapsuleShapeZ(radius, cyl));
            else
                r.shape.reset(new btCapsuleShape(radius, cyl));
            break;
        }
        case Kind::Mesh: {
            // Leaving here keeps the shape null. The check also protects the code below from
            // reading past the vertices through a bad index.
            if (!d.mesh || d.mesh->TriangleCount() == 0 || !d.mesh->Validate()) break;
            // The scaled vertices and the indices are copied into the record because Bullet's
            // array only points at them. They have to stay in place, unresized, for as long as the
            // shape lives.
            r.meshVerts.resize(d.mesh->Vertices.size() * 3);
            for (size_t i = 0; i < d.mesh->Vertices.size(); ++i) {
                const Vector3 v = d.mesh->Vertices[i] * s;
                r.meshVerts[i * 3 + 0] = v.x;
                r.meshVerts[i * 3 + 1] = v.y;
                r.meshVerts[i * 3 + 2] = v.z;
            }
            // Copied to the signed integers that the array interface reads; the strides below are
            // three numbers per triangle and three per vertex.
            r.meshIndices.assign(d.mesh->Indices.begin(), d.mesh->Indices.end());
            r.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                d.mesh->TriangleCount(), r.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
                static_cast<int>(d.mesh->Vertices.size()), r.meshVerts.data(),
                3 * static_cast<int>(sizeof(btScalar)));
            r.shape.reset(new btBvhTriangleMeshShape(r.meshArray.get(), true));
            break;
        }
        // Wheels have no collision shape. AttachCollider returns early for them.
        case Kind::Wheel:
            break;
    }
    // Lets code that is handed only a Bullet shape, such as a compound's child, get back to the
    // collider record.
    if (r.shape) r.shape->setUserPointer(&r);
}

// Puts a collider into the world as an object of its own. Static solids and triggers come this
// way, including triggers that belong to a body; a body's solids live in its compound instead.
void PhysicsWorld::Impl::AddObject(ColliderRec& r) {
    if (!r.shape) return;
    // The object is made once and used again when the collider returns. The shape is set each
    // time, since it may have been rebuilt in between.
    if (!r.object) {
        r.object = std::make_unique<btCollisionObject>();
        r.object->setUserIndex(detail::kKindCollider);
        r.object->setUserPointer(&r);
    }
    r.object->setCollisionShape(r.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    // Overlaps are still detected for a trigger, but nothing is pushed by it.
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r.object->setCollisionFlags(flags);
    r.object->setWorldTransform(ColliderPose(r));
    r.poseVersion = r.owner->transform()->poseVersion();
    r.layer = r.owner->gameObject()->layer();
    // Triggers stay awake so that they meet static colliders; static solids sleep so that the
    // world skips their bounds until they are moved.
    r.object->forceActivationState(r.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    world.addCollisionObject(r.object.get(), detail::ProxyGroup(r.layer),
                             detail::ProxyMask(r.layer));
    r.objectInWorld = true;
}

// Takes the object out of the world but keeps it for the next AddObject. The flag makes a second
// call harmless.
void PhysicsWorld::Impl::RemoveObject(ColliderRec& r) {
    if (!r.objectInWorld) return;
    world.removeCollisionObject(r.object.get());
    r.objectInWorld = false;
}

// Decides where a collider belongs and puts it there: a wheel is only marked active, a solid under
// a live body joins the compound, and the rest get their own object. The trigger flag is stored
// here, and DetachCollider relies on this stored value rather than asking the component again.
void PhysicsWorld::Impl::AttachCollider(ColliderRec& r) {
    r.trigger = r.owner->isTrigger();
    // The parent at the time of attaching, kept because the choice of body depends on the
    // hierarchy above the collider.
    r.parentSeen = r.tf->parent();
    r.layer = r.owner->gameObject()->layer();
    if (!r.isShape) {
        r.active = true;
        return;
    }
    if (!r.shape) BuildShape(r);
    Rigidbody* rb = FindBodyFor(r.owner);
    if (rb && r.desc.kind == detail::ColliderShape::Kind::Mesh) {
        Debug::LogWarning(
            "MeshCollider on '" + r.owner->gameObject()->name +
            "' is under a Rigidbody; triangle meshes cannot move, so it stays static. Use box, "
            "sphere or capsule colliders on moving bodies.");
        // From here on the mesh is treated like a collider without a body.
        rb = nullptr;
    }
    r.body = rb ? rb->rec_ : nullptr;
    // A collider whose shape could not be built stays registered but is not active, so queries
    // skip it.
    r.active = r.shape != nullptr;
    if (r.body) {
        // Added to the list first, because RebuildBody builds the compound from that list.
        r.body->colliders.push_back(&r);
        if (r.trigger)
            AddObject(r);
        else
            RebuildBody(*r.body);
    } else {
        AddObject(r);
    }
}

// Undoes AttachCollider. It can be called twice for the same collider: after the first call there
// is no object, no body and no child index left to act on.
void PhysicsWorld::Impl::DetachCollider(ColliderRec& r) {
    r.active = false;
    ForgetPairsOf(r);
    RemoveObject(r);
    if (BodyRec* b = r.body) {
        // The collider leaves the body's list before the rebuild, or the new compound would
        // include it again.
        r.body = nullptr;
        b->colliders.erase(std::remove(b->colliders.begin(), b->colliders.end(), &r),
                           b->colliders.end());
        // Only a solid that is really in the compound changes the body; taking a trigger away does
        // not alter its mass or shape.
        if (!r.trigger && r.childIndex >= 0) RebuildBody(*b);
    }
    r.childIndex = -1;
}

// Drops the remembered contacts of this collider without any callback. The pairs hold record
// pointers, so they must be gone before a record is freed.
void PhysicsWorld::Impl::ForgetPairsOf(const ColliderRec& r) {
    auto gone = [&](const Pair& p) { return p.a == &r || p.b == &r; };
    touching.erase(std::remove_if(touching.begin(), touching.end(), gone), touching.end());
}

// Builds the compound, centre of mass and mass properties of a body anew from its collider list.
// The body is taken out of the world first and goes back only if it is still registered, which
// lets ExecDetachBody detach colliders without bringing the body back. Velocities are carried
// across.
void PhysicsWorld::Impl::RebuildBody(BodyRec& b) {
    const bool wasIn = b.inWorld;
    btVector3 linVel(0, 0, 0), angVel(0, 0, 0);
    // While the body is in the world, Bullet has the current velocities. Otherwise the component's
    // fields do, for instance those saved when the body was last detached.
    if (wasIn) {
        linVel = b.body->getLinearVelocity();
        angVel = b.body->getAngularVelocity();
        RemoveBodyFromWorld(b);
    } else {
        linVel = detail::ToBt(b.owner->velocity_);
        angVel = detail::ToBt(b.owner->angularVelocity_);
    }
    const Transform* bt = b.owner->transform();
    const Quaternion bq = bt->rotation();
    // For a unit quaternion the conjugate is the inverse; it takes world poses into the body's
    // frame.
    const Quaternion inv = glm::conjugate(bq);
    const Vector3 bp = bt->position();

    // Solids in the body's rigid frame; their centre, weighted by volume, is the automatic centre
    // of mass.
    struct Child {
        ColliderRec* rec;
        Vector3 pos;
        Quaternion rot;
    };
    // Kept between calls to save allocations. Nothing called from here may enter RebuildBody again
    // while the list is in use.
    static thread_local std::vector<Child> solids;
    solids.clear();
    Vector3 weighted(0.0f);
    float total = 0.0f;
    for (ColliderRec* c : b.colliders) {
        // Reset for each collider, so those left out below keep -1, which marks a collider that is
        // not in the compound.
        c->childIndex = -1;
        if (c->trigger || !c->shape || !c->active) continue;
        const btTransform w = ColliderPose(*c);
        const Vector3 pos = inv * (detail::FromBt(w.getOrigin()) - bp);
        const Quaternion rot = inv * detail::FromBt(w.getRotation());
        solids.push_back({c, pos, rot});
        // The floor keeps the total above zero as soon as there is one solid, so the division
        // below is defined.
        const float vol = std::max(Volume(c->desc, c->builtScale), 1e-9f);
        // Solids of volume 1 at x = 0 and volume 3 at x = 4 give (0 * 1 + 4 * 3) / 4, so the
        // centre of mass is at x = 3.
        weighted += pos * vol;
        total += vol;
    }
    if (b.owner->autoCenterOfMass_)
        b.com = total > 0.0f ? weighted / total : Vector3(0.0f);
    else
        b.com = b.owner->centerOfMass_;

    // The compound is reused: its arrays keep their room, so a pooled body coming back is cheap.
    while (b.compound->getNumChildShapes() > 0)
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    // Child i of the compound is solids[i], and childIndex records that number. Positions are
    // taken relative to the centre of mass, since Bullet puts it at the compound's origin: with
    // the centre at x = 3, solids at 0 and 4 become children at -3 and 1.
    for (size_t i = 0; i < solids.size(); ++i) {
        solids[i].rec->childIndex = static_cast<int>(i);
        b.compound->addChildShape(
            btTransform(detail::ToBt(solids[i].rot), detail::ToBt(solids[i].pos - b.com)),
            solids[i].rec->shape.get());
    }
    // Set before ApplyBodyState and AddBodyToWorld, which both branch on it.
    b.hasSolids = !solids.empty();
    b.body->setCollisionShape(b.hasSolids ? static_cast<btCollisionShape*>(b.compound.get())
                                          : b.placeholder.get());
    b.body->setWorldTransform(BodyPose(b));
    // Bullet works out a kinematic body's velocity from the gap between these two transforms, so
    // both are set and the jump is not read as motion.
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    // Notes which version of the transform the body's pose was taken from.
    b.poseVersion = bt->poseVersion();
    ApplyBodyState(b);
    b.body->setLinearVelocity(linVel);
    b.body->setAngularVelocity(angVel);
    // A body that was switched off keeps its new shape and state but stays out of the world.
    if (b.registered) AddBodyToWorld(b);
}

// Mass, inertia, flags, gravity, damping and constraints from the component's fields.
void PhysicsWorld::Impl::ApplyBodyState(BodyRec& b) {
    // RebuildBody calls this while the body is out of the world and its shape is final, because
    // the inertia is computed from the compound.
    Rigidbody& rb = *b.owner;
    b.kinematic = rb.isKinematic_;
    btVector3 inertia(0, 0, 0);
    if (b.hasSolids)
        b.compound->calculateLocalInertia(rb.mass_, inertia);
    else
        inertia = btVector3(1, 1, 1) * (0.1f * rb.mass_);  // a small solid ball of the body's mass
    // Both bits are cleared first, so a body can go from kinematic to dynamic and back without
    // keeping the old one.
    int flags = b.body->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) {
        b.body->setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        b.body->setMassProps(rb.mass_, inertia);
    }
    // After setMassProps, because Bullet marks a body of mass 0 as static. Writing the prepared
    // flags over that leaves a kinematic body marked kinematic only.
    b.body->setCollisionFlags(flags);
    b.body->updateInertiaTensor();
    // Stops Bullet from giving the body the world's gravity when it is added; the engine sets
    // gravity per body to honour useGravity.
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.body->setGravity(rb.useGravity_ && !b.kinematic ? detail::ToBt(gravity) : btVector3(0, 0, 0));
    // Our drag is a rate (1/s): v shrinks by exp(-drag * dt); Bullet wants the fraction lost per
    // second.
    b.body->setDamping(1.0f - std::exp(-rb.drag_), 1.0f - std::exp(-rb.angularDrag_));
    const uint32_t c = static_cast<uint32_t>(rb.constraints_);
    // A frozen axis gets factor 0, which cancels all change along it, and a free one gets 1.
    // Freezing only position Y gives the linear factor (1, 0, 1).
    auto freeBit = [c](RigidbodyConstraints f) {
        return (c & static_cast<uint32_t>(f)) ? 0.0f : 1.0f;
    };
    b.body->setLinearFactor(btVector3(freeBit(RigidbodyConstraints::FreezePositionX),
                                      freeBit(RigidbodyConstraints::FreezePositionY),
                                      freeBit(RigidbodyConstraints::FreezePositionZ)));
    b.body->setAngularFactor(btVector3(freeBit(RigidbodyConstraints::FreezeRotationX),
                                       freeBit(RigidbodyConstraints::FreezeRotationY),
                                       freeBit(RigidbodyConstraints::FreezeRotationZ)));
    // A kinematic body must never fall asleep. Leaving that state takes forceActivationState,
    // because the ordinary setter does not change a body whose deactivation is disabled.
    if (b.kinematic)
        b.body->forceActivationState(DISABLE_DEACTIVATION);
    else if (b.body->getActivationState() == DISABLE_DEACTIVATION)
        b.body->forceActivationState(ACTIVE_TAG);
    // A changed body may no longer be at rest, so it is woken. This does not undo the state forced
    // on a kinematic body just above.
    b.body->activate(true);
}

void PhysicsWorld::Impl::AddBodyToWorld(BodyRec& b) {
    if (b.inWorld) return;
    // Read again on each entry, since the filter group and mask are fixed when the body is added.
    b.layer = b.owner->gameObject()->layer();
    // A body without solids touches nothing (its triggers have objects of their own): it stays out
    // of the broadphase trees, so a projectile in flight is one tree leaf, not two.
    if (b.hasSolids)
        world.addRigidBody(b.body.get(), detail::ProxyGroup(b.layer), detail::ProxyMask(b.layer));
    else
        world.addRigidBody(b.body.get(), 0, 0);
    b.body->setGravity(b.owner->useGravity_ && !b.kinematic ? detail::ToBt(gravity)
                                                            : btVector3(0, 0, 0));
    b.inWorld = true;
    // A joint needs its bodies in the world, so this body's arrival may complete joints that were
    // waiting for it. inWorld must be set by now, as BuildJoint tests it.
    TryBuildJoints();
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyRec& b) {
    if (!b.inWorld) return;
    // Constraints refer to the body, so they go first. They are made again when the body returns
    // through AddBodyToWorld.
    DropJointsOf(b);
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

// Removes only the Bullet constraints. The joint records stay registered, which is how
// TryBuildJoints finds them later.
void PhysicsWorld::Impl::DropJointsOf(const BodyRec& b) {
    for (auto& j : joints) {
        if (j->constraint && (j->a == &b || j->b == &b)) {
            world.removeConstraint(j->constraint.get());
            j->constraint.reset();
        }
    }
}

void PhysicsWorld::Impl::TryBuildJoints() {
    for (auto& j : joints)
        if (j->registered && !j->constraint) BuildJoint(*j);
}

// Makes the constraint if everything it needs is in the world and otherwise returns false. A
// failed try costs nothing: the joint stays registered and is tried again whenever a body enters.
bool PhysicsWorld::Impl::BuildJoint(JointRec& j) {
    CharacterJoint& cj = *j.owner;
    Rigidbody* ra = cj.GetComponent<Rigidbody>();
    Rigidbody* rbB = cj.connectedBody.Get();
    j.a = (ra && ra->world_ == &self && ra->rec_ && ra->rec_->inWorld) ? ra->rec_ : nullptr;
    j.b = (rbB && rbB->world_ == &self && rbB->rec_ && rbB->rec_->inWorld) ? rbB->rec_ : nullptr;
    // Without a connected body the joint holds to the world, but a connected body that is set and
    // not yet in the world means waiting. Joining a body to itself is refused.
    if (!j.a || (rbB && !j.b) || j.a == j.b) return false;

    // Joint frame in world space, then in each body's centre-of-mass frame.
    const Transform* t = cj.transform();
    const Quaternion q = t->rotation();
    // x is the twist axis. An axis of almost zero length falls back to the object's right.
    const Vector3 x = V3::Normalized(q * (glm::length(cj.axis) > 1e-6f ? cj.axis : Vec3::right));
    Vector3 y = q * cj.swingAxis;
    // Takes out the part of the swing axis that runs along x, so that the two are at right angles.
    y = V3::Normalized(y - x * glm::dot(x, y));
    // A swing axis parallel to the twist axis leaves no direction, so one is derived from up, or
    // from right when x itself is nearly vertical and up would fail in the same way.
    if (glm::length(y) < 1e-6f)
        y = V3::Normalized(glm::cross(x, std::fabs(x.y) < 0.9f ? Vec3::up : Vec3::right));
    const Vector3 z = glm::cross(x, y);
    // The constructor takes the matrix row by row, so x, y and z end up as its columns.
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    const btTransform jointWorld(basis, detail::ToBt(t->TransformPoint(cj.anchor)));
    const btTransform frameA = j.a->body->getWorldTransform().inverse() * jointWorld;
    // With no second body, Bullet's shared fixed body stands in; the joint frame is then given
    // directly in world space.
    btRigidBody& bodyB = j.b ? *j.b->body : btTypedConstraint::getFixedBody();
    const btTransform frameB =
        j.b ? j.b->body->getWorldTransform().inverse() * jointWorld : jointWorld;
    j.constraint = std::make_unique<btConeTwistConstraint>(*j.a->body, bodyB, frameA, frameB);
    const float d2r = Mathf::Deg2Rad;
    // Bullet's first span limits the swing about the frame's z axis and its second the swing about
    // y, hence swing2Limit before swing1Limit. Degrees are clamped to 0 to 180 and turned into
    // radians.
    j.constraint->setLimit(Mathf::Clamp(cj.swing2Limit, 0, 180) * d2r,
                           Mathf::Clamp(cj.swing1Limit, 0, 180) * d2r,
                           Mathf::Clamp(cj.twistLimit, 0, 180) * d2r);
    // Bullet's second argument switches collision between the linked bodies off, so the setting is
    // negated.
    world.addConstraint(j.constraint.get(), !cj.enableCollision);
    return true;
}

namespace {
// Borrows a reused buffer for one scope. A nested borrower finds it taken and gets a fresh one,
// so reuse never hands the same buffer to two users at once.
template <class T>
class Scratch {
public:
    // Swapping leaves the home vector empty while the buffer is on loan, which is what a nested
    // borrower sees.
    explicit Scratch(std::vector<T>& home) : home_(home) { v.swap(home_); }
    ~Scratch() {
        v.clear();
        // The larger buffer is kept. If a nested borrower has already given back a smaller one,
        // the outer buffer replaces it, and the smaller one is freed with this object.
        if (v.capacity() >= home_.capacity()) home_.swap(v);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::vector<T> v;

private:
    std::vector<T>& home_;
};
}  // namespace

// Takes over the colliders that now belong to this body, puts the body into the world and then
// applies torque that was asked for earlier.
void PhysicsWorld::Impl::ExecAttachBody(Rigidbody& rb) {
    BodyRec& rec = *rb.rec_;
    rec.active = true;
    // Colliders below this body that are static now (or on an outer body) move with it from here
    // on.
    Scratch<Collider*> found(foundColliders);
    rb.gameObject()->VisitHierarchy(false, [&found](const GameObject& go) {
        go.GetComponents<Collider>(found.v);
        return true;
    });
    // The list is completed before anything is moved, because detaching and attaching change the
    // fields tested here.
    Scratch<ColliderRec*> adopt(recScratch);
    for (Collider* c : found.v) {
        if (!c->rec_ || c->world_ != &self || !c->rec_->active || !c->rec_->isShape) continue;
        // FindBodyFor answers with the nearest body, so colliders under a nested Rigidbody are
        // left with that one.
        if (FindBodyFor(c) == &rb && c->rec_->body != &rec) adopt.v.push_back(c->rec_);
    }
    for (auto* c : adopt.v) DetachCollider(*c);
    for (auto* c : adopt.v) AttachCollider(*c);
    // Needed even when nothing was adopted, since it is this call that puts the body into the
    // world.
    RebuildBody(rec);
    const Vector3 torque = rb.pendingTorqueImpulse_;
    // Cleared in every case, so a kinematic body drops the stored torque instead of receiving it
    // later.
    rb.pendingTorqueImpulse_ = Vector3(0.0f);
    // Applied after the rebuild, because the change in spin depends on the inertia worked out
    // there and the rebuild sets the velocities.
    if (torque != Vector3(0.0f) && !rec.kinematic)
        rec.body->applyTorqueImpulse(detail::ToBt(torque));
}

void PhysicsWorld::Impl::ExecDetachBody(Rigidbody& rb) {
    BodyRec& rec = *rb.rec_;
    // Keep the motion so that a body coming back (pool) can be given it again.
    rb.velocity_ = detail::FromBt(rec.body->getLinearVelocity());
    rb.angularVelocity_ = detail::FromBt(rec.body->getAngularVelocity());
    rec.active = false;
    // Comes before the colliders are detached. Each detached solid rebuilds the body, which then
    // finds it outside the world and takes its velocities from the fields saved above.
    RemoveBodyFromWorld(rec);
    // A copy: detaching takes each collider out of rec.colliders.
    Scratch<ColliderRec*> orphans(recScratch);
    orphans.v.assign(rec.colliders.begin(), rec.colliders.end());
    for (auto* c : orphans.v) DetachCollider(*c);
    rec.colliders.clear();
    // The body is no longer registered, so FindBodyFor gives null for these colliders and they
    // return as static ones. Colliders that are switched off themselves stay out.
    for (auto* c : orphans.v)
        if (c->registered) AttachCollider(*c);
}

// Every check is made when the change runs, not when it was asked for: the component may have been
// destroyed, re-enabled or disabled again in between.
void PhysicsWorld::Impl::Execute(const Command& cmd) {
    using Op = Command::Op;
    // The command holds a reference, not a bare pointer, so a target destroyed in the meantime
    // comes back as null.
    Component* target = cmd.target.Get();
    if (!target) return;
    switch (cmd.op) {
        case Op::AttachCollider: {
            auto* col = static_cast<Collider*>(target);
            if (!col->rec_ || !col->rec_->registered || col->rec_->active) return;
            AttachCollider(*col->rec_);
            return;
        }
        case Op::DetachCollider: {
            auto* col = static_cast<Collider*>(target);
            if (!col->rec_ || col->rec_->registered) return;
            // RemoveCollider has already cleared the active flag by the time this runs, so the
            // command carries its earlier value.
            if (cmd.wasActive || col->rec_->objectInWorld || col->rec_->body)
                DetachCollider(*col->rec_);
            return;
        }
        case Op::RebuildCollider: {
            auto* col = static_cast<Collider*>(target);
            if (!col->rec_) return;
            ColliderRec& r = *col->rec_;
            // An object in the world or a link to a body also counts, since either may still point
            // at the shape that BuildShape is about to free.
            const bool wasAttached = r.active || r.objectInWorld || r.body;
            if (wasAttached) DetachCollider(r);
            BuildShape(r);
            // A collider that is switched off gets its new shape now and uses it when it is next
            // attached.
            if (r.registered) AttachCollider(r);
            return;
        }
        case Op::AttachBody: {
            auto* rb = static_cast<Rigidbody*>(target);
            if (!rb->rec_ || !rb->rec_->registered || rb->rec_->active) return;
            ExecAttachBody(*rb);
            return;
        }
        case Op::DetachBody: {
            auto* rb = static_cast<Rigidbody*>(target);
            // A body switched off and on again before the queue runs is registered by now, so it
            // is left alone; the later AttachBody finds it still active and does nothing either.
            if (!rb->rec_ || rb->rec_->registered || !rb->rec_->active) return;
            ExecDetachBody(*rb);
            return;
        }
        case Op::RebuildBody: {
            auto* rb = static_cast<Rigidbody*>(target);
            if (!rb->rec_ || !rb->rec_->active) return;
            // Kinematic flips, mass and centre-of-mass changes all go through a rebuild: Bullet
            // wants the body out of the world while its mass properties change.
            RebuildBody(*rb->rec_);
            return;
        }
        case Op::BuildJoint: {
            auto* cj = static_cast<CharacterJoint*>(target);
            if (cj->rec_ && cj->rec_->registered && !cj->rec_->constraint) BuildJoint(*cj->rec_);
            return;
        }
        case Op::DropJoint: {
            auto* cj = static_cast<CharacterJoint*>(target);
            if (!cj->rec_ || cj->rec_->registered || !cj->rec_->constraint) return;
            world.removeConstraint(cj->rec_->constraint.get());
            cj->rec_->constraint.reset();
            return;
        }
        case Op::RebuildJoint: {
            auto* cj = static_cast<CharacterJoint*>(target);
            if (!cj->rec_) return;
            // The world must let go of the constraint before it is freed.
            if (cj->rec_->constraint) world.removeConstraint(cj->rec_->constraint.get());
            cj->rec_->constraint.reset();
            if (cj->rec_->registered) BuildJoint(*cj->rec_);
            return;
        }
    }
}

// --- PhysicsWorld: component entry points ---

void PhysicsWorld::AddCollider(Collider* c) {
    // Creates the record on first use. Enabling an already registered collider again is ignored,
    // so it gets one attach and, for a wheel, one entry in the list.
    detail::ColliderRec& r = impl_->RecOf(c);
    if (r.registered) return;
    r.registered = true;
    if (!r.isShape) impl_->wheels.push_back(static_cast<WheelCollider*>(c));
    impl_->Run(Impl::Command::Op::AttachCollider, c);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    // The record is read only after the world and serial match, because a record from another
    // world may no longer exist.
    if (!c->rec_ || c->world_ != this || c->worldSerial_ != serial_ || !c->rec_->registered) return;
    detail::ColliderRec& r = *c->rec_;
    r.registered = false;
    if (!r.isShape) {
        auto& w = impl_->wheels;
        w.erase(std::remove(w.begin(), w.end(), static_cast<WheelCollider*>(c)), w.end());
    }
    // Out of contacts and queries now; the library-side removal may wait for the step to end.
    const bool wasActive = r.active;
    r.active = false;
    impl_->ForgetPairsOf(r);
    impl_->Run(Impl::Command::Op::DetachCollider, c, wasActive);
}

void PhysicsWorld::DestroyCollider(Collider* c) {
    if (!c->rec_ || c->world_ != this || c->worldSerial_ != serial_) return;
    RemoveCollider(c);
    detail::ColliderRec* r = c->rec_;
    // Destruction happens at the end of a frame, never inside the step, so the record can go now.
    impl_->DetachCollider(*r);
    auto& list = impl_->colliders;
    const size_t i = r->listIndex;
    // Removes in constant time: the last record moves into the gap and learns its new index. For
    // the last record itself the swap changes nothing.
    std::swap(list[i], list.back());
    list[i]->listIndex = i;
    list.pop_back();
    c->rec_ = nullptr;
    c->world_ = nullptr;
}

void PhysicsWorld::ColliderShapeChanged(Collider* c) {
    if (!c->rec_ || c->world_ != this || c->worldSerial_ != serial_) return;
    impl_->Run(Impl::Command::Op::RebuildCollider, c);
}

void PhysicsWorld::AddBody(Rigidbody* b) {
    // The record outlives disabling, so a pooled body that comes back keeps its Bullet objects and
    // only goes through the attach again.
    if (!(b->rec_ && b->world_ == this && b->worldSerial_ == serial_)) {
        auto rec = std::make_unique<detail::BodyRec>();
        rec->owner = b;
        rec->tf = b->transform();
        rec->go = b->gameObject();
        rec->id = impl_->nextId++;
        // A rigid body needs some shape at all times; this one serves until there are solids, and
        // again when the last solid leaves.
        rec->placeholder = std::make_unique<btSphereShape>(0.1f);
        btRigidBody::btRigidBodyConstructionInfo info(b->mass_, nullptr, rec->placeholder.get());
        rec->body = std::make_unique<btRigidBody>(info);
        rec->body->setUserIndex(detail::kKindBody);
        rec->body->setUserPointer(rec.get());
        rec->compound = std::make_unique<btCompoundShape>(false, 0);  // bodies have few parts
        rec->listIndex = impl_->bodies.size();
        b->rec_ = rec.get();
        b->world_ = this;
        b->worldSerial_ = serial_;
        impl_->bodies.push_back(std::move(rec));
    }
    if (b->rec_->registered) return;
    b->rec_->registered = true;
    impl_->Run(Impl::Command::Op::AttachBody, b);
}

void PhysicsWorld::RemoveBody(Rigidbody* b) {
    if (!b->rec_ || b->world_ != this || b->worldSerial_ != serial_ || !b->rec_->registered) return;
    b->rec_->registered = false;
    impl_->Run(Impl::Command::Op::DetachBody, b);
}

void PhysicsWorld::DestroyBody(Rigidbody* b) {
    if (!b->rec_ || b->world_ != this || b->worldSerial_ != serial_) return;
    RemoveBody(b);
    // Runs the waiting changes while the record still exists, among them the detach just asked
    // for, which hands the colliders back.
    impl_->FlushDeferred();
    detail::BodyRec* r = b->rec_;
    impl_->RemoveBodyFromWorld(*r);
    // Joint records outlive the body, so they must not keep a pointer to a freed record.
    // BuildJoint looks both bodies up afresh.
    for (auto& j : impl_->joints)
        if (j->a == r || j->b == r) j->a = j->b = nullptr;
    auto& list = impl_->bodies;
    const size_t i = r->listIndex;
    std::swap(list[i], list.back());
    list[i]->listIndex = i;
    list.pop_back();
    b->rec_ = nullptr;
    b->world_ = nullptr;
}

void PhysicsWorld::BodyChanged(Rigidbody* b, uint32_t what) {
    (void)what;
    // Changes to an inactive body need no work now, because attaching it rebuilds it from the
    // component's fields. For an active one, each kind of change leads to the same full rebuild.
    if (!b->rec_ || b->world_ != this || b->worldSerial_ != serial_ || !b->rec_->active) return;
    impl_->Run(Impl::Command::Op::RebuildBody, b);
}

void PhysicsWorld::AddConstantForce(ConstantForce* f) {
    auto& v = impl_->forces;
    // Adding the same component twice keeps one entry, so its force is not listed double.
    if (std::find(v.begin(), v.end(), f) == v.end()) v.push_back(f);
}

void PhysicsWorld::RemoveConstantForce(ConstantForce* f) {
    auto& v = impl_->forces;
    v.erase(std::remove(v.begin(), v.end(), f), v.end());
}

void PhysicsWorld::AddJoint(CharacterJoint* j) {
    // As with bodies, the record is made once per world and reused when the joint is enabled
    // again.
    if (!(j->rec_ && j->world_ == this && j->worldSerial_ == serial_)) {
        auto rec = std::make_unique<JointRec>();
        rec->owner = j;
        rec->listIndex = impl_->joints.size();
        j->rec_ = rec.get();
        j->world_ = this;
        j->worldSerial_ = serial_;
        impl_->joints.push_back(std::move(rec));
    }
    // Set before the build is tried. If a body is still missing, this flag is what lets
    // TryBuildJoints pick the joint up later.
    j->rec_->registered = true;
    impl_->Run(Impl::Command::Op::BuildJoint, j);
}

void PhysicsWorld::RemoveJoint(CharacterJoint* j) {
    if (!j->rec_ || j->world_ != this || j->worldSerial_ != serial_) return;
    j->rec_->registered = false;
    impl_->Run(Impl::Command::Op::DropJoint, j);
}

void PhysicsWorld::RebuildJoint(CharacterJoint* j) {
    if (!j->rec_ || j->world_ != this || j->worldSerial_ != serial_) return;
    impl_->Run(Impl::Command::Op::RebuildJoint, j);
}

void PhysicsWorld::DestroyJoint(CharacterJoint* j) {
    if (!j->rec_ || j->world_ != this || j->worldSerial_ != serial_) return;
    RemoveJoint(j);
    // Lets the pending drop run first; the check below then removes a constraint only if one is
    // still there.
    impl_->FlushDeferred();
    JointRec* r = j->rec_;
    if (r->constraint) impl_->world.removeConstraint(r->constraint.get());
    auto& list = impl_->joints;
    const size_t i = r->listIndex;
    // The same swap with the last entry as for colliders and bodies, so listIndex stays correct
    // for every record that remains.
    std::swap(list[i], list.back());
    list[i]->listIndex = i;
    list.pop_back();
    j->rec_ = nullptr;
    j->world_ = nullptr;
}

}  // namespace engine
