// Engine-internal: the Bullet side of PhysicsWorld. Included only by engine/physics .cpp files.
//
// Ownership: every registered component has one record here, created on its first enable and freed
// on its destroy (or with the world). Records keep their Bullet objects while disabled so that a
// pooled projectile going back and forth between pool and flight allocates nothing.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "engine/physics/Broadphase.h"
#include "engine/physics/BulletStepOverrides.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
class WheelCollider;

namespace detail {

// Broadphase filter data of an object on `layer`: its group is the layer's bit, its mask the
// layer's row of the collision matrix. Objects are re-added when their layer or the matrix
// changes, so these stay in step.
inline int ProxyGroup(int layer) {
    return static_cast<int>(LayerMask::Bit(layer));
}
inline int ProxyMask(int layer) {
    return static_cast<int>(Physics::LayerCollisionMask(layer));
}

// btCollisionObject::getUserIndex() tells what the user pointer is.
enum ObjectKind : int { kKindNone = 0, kKindCollider = 1, kKindBody = 2 };

inline btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBt(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

struct BodyRec;

struct ColliderRec {
    // From the physics allocator's chunks: the records lie in the order they were made, as the
    // per-step sync walks them.
    static void* operator new(size_t bytes) { return btAlignedAlloc(bytes, 16); }
    static void operator delete(void* p) { btAlignedFree(p); }
    // The per-step sync reads these for every collider: they come first.
    const Transform* tf = nullptr;
    const GameObject* go = nullptr;
    const Transform* parentSeen = nullptr;  // parent when the attachment was last decided
    uint64_t poseVersion = 0;
    uint32_t id = 0;  // creation order within the world; contact pairs and results sort by it
    bool registered = false;  // enabled and wanted in the world (maybe still queued)
    bool active = false;      // visible to contacts and queries right now
    bool isShape = true;      // false for wheels
    bool trigger = false;
    bool objectInWorld = false;
    int layer = 0;
    BodyRec* body = nullptr;
    Collider* owner = nullptr;
    ColliderShape desc;
    Vector3 builtScale{1.0f};
    int childIndex = -1;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<btScalar> meshVerts;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    // Own Bullet object: static solids and every trigger (a trigger on a body follows the body's
    // transform). Solids on a body live in the body's compound shape instead.
    std::unique_ptr<btCollisionObject> object;
    uint32_t queryStamp = 0;
    size_t listIndex = 0;
};

struct BodyRec {
    static void* operator new(size_t bytes) { return btAlignedAlloc(bytes, 16); }
    static void operator delete(void* p) { btAlignedFree(p); }
    Rigidbody* owner = nullptr;
    Transform* tf = nullptr;  // cached, as for colliders: the sync and write-back visit every body
    const GameObject* go = nullptr;
    uint32_t id = 0;
    bool registered = false;
    bool active = false;
    bool inWorld = false;
    bool kinematic = false;
    bool hasSolids = false;
    int layer = 0;
    Vector3 com{0.0f};  // local, unscaled
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // shape of a body without solid colliders
    std::vector<ColliderRec*> colliders;         // attached solids and triggers
    uint64_t poseVersion = 0;
    Vector3 preStepVelocity{0.0f};
    size_t listIndex = 0;
};

struct JointRec {
    CharacterJoint* owner = nullptr;
    std::unique_ptr<btConeTwistConstraint> constraint;
    BodyRec* a = nullptr;
    BodyRec* b = nullptr;  // nullptr: joined to the world
    bool registered = false;
    size_t listIndex = 0;
};

// A set of classes, by their type_info: open addressing on the address, grown at half full.
class ClassSet {
public:
    bool Contains(const std::type_info* t) const {
        for (size_t i = Slot(t);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == t) return true;
            if (!slots_[i]) return false;
        }
    }
    void Insert(const std::type_info* t) {
        if (Contains(t)) return;
        if (2 * (count_ + 1) > slots_.size()) {
            std::vector<const std::type_info*> old(slots_.size() * 2, nullptr);
            old.swap(slots_);
            count_ = 0;
            for (const std::type_info* o : old)
                if (o) Insert(o);
        }
        size_t i = Slot(t);
        while (slots_[i]) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = t;
        ++count_;
    }

private:
    size_t Slot(const std::type_info* t) const {
        return (reinterpret_cast<uintptr_t>(t) >> 4) * 0x9E3779B97F4A7C15ull >> 40 &
               (slots_.size() - 1);
    }
    std::vector<const std::type_info*> slots_ = std::vector<const std::type_info*>(32, nullptr);
    size_t count_ = 0;
};

class BroadphaseFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

}  // namespace detail

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    PhysicsWorld& self;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    detail::SplitBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    detail::DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    detail::BroadphaseFilter filter;
    Vector3 gravity{0.0f, -9.81f, 0.0f};

    std::vector<std::unique_ptr<detail::ColliderRec>> colliders;
    std::vector<std::unique_ptr<detail::BodyRec>> bodies;
    std::vector<std::unique_ptr<detail::JointRec>> joints;
    std::vector<ConstantForce*> forces;
    std::vector<WheelCollider*> wheels;
    uint32_t nextId = 1;
    uint32_t queryStamp = 0;
    uint64_t matrixVersion = 0;
    uint64_t syncedPoseEpoch = 0;  // Transform::PoseEpoch() when the last sync began

    // Structural changes asked for while stepping or sending contacts run after the step. They
    // queue as small records, not closures, so that a pooled object leaving the world inside a
    // contact callback allocates nothing once the queue has grown.
    struct Command {
        enum class Op : uint8_t {
            AttachCollider,
            DetachCollider,
            RebuildCollider,  // shape changed
            AttachBody,
            DetachBody,
            RebuildBody,  // mass, kinematic or centre of mass changed
            BuildJoint,
            DropJoint,
            RebuildJoint,
        };
        Op op;
        bool wasActive = false;  // DetachCollider: it was in contacts and queries when removed
        Ref<Component> target;   // the Collider, Rigidbody or CharacterJoint that `op` names
    };
    int stepping = 0;
    std::vector<Command> deferred;
    // Runs the change now, or queues it while stepping.
    void Run(Command::Op op, Component* target, bool wasActive = false) {
        const Command c{op, wasActive, Ref<Component>(target)};
        if (stepping > 0)
            deferred.push_back(c);
        else
            Execute(c);
    }
    void Execute(const Command& c);
    void FlushDeferred();
    void ExecAttachBody(Rigidbody& rb);
    void ExecDetachBody(Rigidbody& rb);

    // Reused buffers: clear() keeps their room, so the per-step and per-spawn paths stop
    // allocating once they have seen their largest case.
    std::vector<Collider*> foundColliders;
    std::vector<detail::ColliderRec*> recScratch;
    // Colliders the sync found moved, with their new poses, not yet applied to Bullet's objects.
    struct Moved {
        btTransform pose;
        btCollisionObject* object;
    };
    std::vector<Moved> moved;

    // Contact pairs touching after the previous step, sorted by key.
    struct Pair {
        uint64_t key;
        detail::ColliderRec* a;
        detail::ColliderRec* b;
        Vector3 point;
        Vector3 normalOnB;  // from b towards a
        float distance;
    };
    std::vector<Pair> touching, current, fresh;
    std::vector<Pair> kept;  // next `touching`, swapped in each step
    // Dynamic bodies to write back this step, in registry order, then sorted by depth.
    struct WriteBackItem {
        int depth;
        uint32_t order;  // tie-break: keeps registry order among equal depths
        detail::BodyRec* b;
    };
    std::vector<WriteBackItem> writeBack;
    std::vector<Collider*> overlapResults;
    std::vector<Ref<Behaviour>> receivers;
    // Behaviour classes whose trigger / collision hook turned out to be the empty default: their
    // objects are no longer offered that kind of contact (calling them again would do nothing).
    detail::ClassSet quietTrigger, quietCollision;

    // --- registry (PhysicsRegistry.cpp) ---
    detail::ColliderRec& RecOf(Collider* c);
    void AttachCollider(detail::ColliderRec& r);
    void DetachCollider(detail::ColliderRec& r);
    void BuildShape(detail::ColliderRec& r);
    void AddObject(detail::ColliderRec& r);
    void RemoveObject(detail::ColliderRec& r);
    void RebuildBody(detail::BodyRec& b);
    void AddBodyToWorld(detail::BodyRec& b);
    void RemoveBodyFromWorld(detail::BodyRec& b);
    void ApplyBodyState(detail::BodyRec& b);
    void ForgetPairsOf(const detail::ColliderRec& r);
    void DropJointsOf(const detail::BodyRec& b);
    void TryBuildJoints();
    bool BuildJoint(detail::JointRec& j);
    Rigidbody* FindBodyFor(const Collider* c) const;
    btTransform ColliderPose(const detail::ColliderRec& r) const;
    btTransform BodyPose(const detail::BodyRec& b) const;

    // --- step (PhysicsWorld.cpp) ---
    // Brings Bullet's world up to date with the transforms. `forStep`: a step follows, so each
    // body's velocity before it is kept for the contacts' relative velocities.
    void Sync(bool forStep);
    void PrefetchColliders(size_t i) const;  // records the sync reaches a few turns from now
    // Moves the Bullet objects of the colliders `moved` lists to their poses, in order.
    void ApplyMoved();
    void PrefetchBodies(size_t i) const;
    void ApplyForces();
    void ApplyWheels(float dt);
    void WriteBack();
    void ProjectJoints();
    void CollectPairs();
    void SendContacts();
    void GatherReceivers(const GameObject& go, bool trigger);  // appends to `receivers`

    // Collider behind a contact point or a query result; nullptr for a body's placeholder.
    static detail::ColliderRec* Resolve(const btCollisionObject* o, const btCollisionShape* shape,
                                        int childIndex);
};

}  // namespace engine
