// Engine-internal: the broadphase of the physics world. Included only by engine/physics .cpp files.
//
// Contacts need a trigger or a dynamic body on one side (PhysicsWorld.h), so objects fall in two
// trees: passive ones (static solids and kinematic bodies: the ground, scenery, every walking
// unit's collider) and active ones (triggers and dynamic bodies: projectiles, limp ragdolls).
// Each step the active tree meets itself and the passive tree; two passive objects are never
// compared. Bullet's own broadphase meets everything that moved with everything, so a crowd of
// thousands of unit colliders that walk every step would meet each other and the ground each
// step, only for the pair filter to refuse every such pair.
//
// Leaves are kept a little larger than their objects (kPassiveMargin, kActiveMargin), so a unit
// walking at its usual speed changes the passive tree every few steps instead of every step, and
// reach ahead along the object's last move (kLeadSteps), so a shot in flight changes the active
// tree every third step or so. A pair is made only while the objects' own bounds overlap. Pairs
// are found again every step; a pair that was not found (its bounds no longer overlap, or the
// filter now refuses it) leaves the pair cache at once, so the narrow phase runs only for pairs
// that can touch. Each proxy knows its partners, so an object leaving the world (a pooled shot
// going back) costs its own pairs, not a walk over every pair of the world.
//
// A proxy that meets nothing (filter group and mask both 0: a body without solid colliders, which
// only carries its triggers along) goes in no tree at all; it costs nothing per step and is in no
// pair and no query.
//
// Which tree an object belongs to is read from its Bullet flags when it enters the world; the
// registry changes flags only while an object is out of the world, so the tree stays right.
// Order: pairs are found by walking trees whose shape depends only on the order of insertions and
// updates, proxies carry creation-ordered ids, so the same scene gives the same pairs in the same
// order on every run.
#pragma once

#include <btBulletCollisionCommon.h>

namespace engine::detail {

class SplitBroadphase final : public btBroadphaseInterface {
public:
    // World units a leaf is grown by around its object when it has to move.
    static constexpr float kPassiveMargin = 0.2f;
    static constexpr float kActiveMargin = 0.05f;
    // A leaf that has to move also reaches this many of the object's last moves ahead.
    static constexpr float kLeadSteps = 2.0f;

    SplitBroadphase();
    ~SplitBroadphase() override;
    SplitBroadphase(const SplitBroadphase&) = delete;
    SplitBroadphase& operator=(const SplitBroadphase&) = delete;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                   int shapeType, void* userPtr, int collisionFilterGroup,
                                   int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                 btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0),
                 const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                  btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return &pairs_; }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return &pairs_; }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void printStats() override {}

    // Every pair is listed on both of its proxies and on nothing else (tests, debug builds).
    bool Validate() const;
    // Leaves in each tree (tests, diagnostics).
    int PassiveCount() const { return trees_[kPassive].m_leaves; }
    int ActiveCount() const { return trees_[kActive].m_leaves; }
    // True when `o` goes to the active tree: a trigger or a dynamic body.
    static bool IsActiveObject(const btCollisionObject* o);
    // True for a proxy kept out of the trees (it meets nothing).
    static bool IsOutside(const btBroadphaseProxy* p) {
        return p->m_collisionFilterGroup == 0 && p->m_collisionFilterMask == 0;
    }
    // A hint that `p`'s bounds are about to be set: fetches its tree leaf into the cache. The
    // world's sync runs a few objects ahead of its bounds updates with this.
    static void PrefetchLeaf(const btBroadphaseProxy* p);

private:
    enum Tree : int { kPassive = 0, kActive = 1, kOutside = 2 };
    struct Proxy;
    struct Collider;
    struct Stale;

    // Bullet's hashed pair cache, with each pair also listed on both of its proxies.
    class PairCache final : public btHashedOverlappingPairCache {
    public:
        btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
        void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b,
                                    btDispatcher* dispatcher) override;
        void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
        void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                   btDispatcher* dispatcher) override;
    };

    btDbvt trees_[2];
    PairCache pairs_;
    btAlignedObjectArray<const btDbvtNode*> rayStack_;
    int nextId_ = 0;
    int stamp_ = 0;  // the pair search of the current step; pairs not stamped with it leave
};

}  // namespace engine::detail
