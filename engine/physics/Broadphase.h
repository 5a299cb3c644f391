// Engine-internal: the broadphase of the physics world. Included only by engine/physics .cpp files.
//
// Contacts need a trigger or a dynamic body on one side (PhysicsWorld.h), so objects fall in two
// kinds of tree: passive ones (static solids and kinematic bodies: the ground, scenery, every
// walking unit's collider) and active ones (triggers and dynamic bodies: projectiles, limp
// ragdolls). Each kind is split again by filter group and mask (an object's group is its layer's
// bit, its mask that layer's row of the collision matrix), so every tree holds objects of one
// layer. Each step every active tree meets itself, the other active trees and the passive trees,
// but only where the two trees' groups and masks can meet in either direction: a tree pair the
// matrix refuses (shots that pass each other, ragdoll limbs and the crowd) is never walked, and
// two passive trees are never compared. The pair filter of the world still decides every pair
// that is offered, so the result is exactly the pairs one tree of everything would give; only
// fewer pairs are offered to be refused. Bullet's own broadphase meets everything that moved with
// everything, so a crowd of thousands of unit colliders that walk every step would meet each
// other and the ground each step, only for the pair filter to refuse every such pair.
//
// Leaves are kept a little larger than their objects (kPassiveMargin, kActiveMargin), so a unit
// walking at its usual speed changes its tree about every eighth step instead of every step, and
// reach ahead along the object's last move (kLeadSteps), so a shot in flight changes its tree
// every fifth step or so. Moving a leaf takes it out and puts it back from the root, a walk with
// a cache miss at every level: in a battle of thousands it was the largest part of the physics
// sync with half these margins. Grown leaves cost little elsewhere: a pair is made only while the
// objects' own bounds overlap. Pairs are found again every step; a pair that was not found (its
// bounds no longer overlap, or the filter now refuses it) leaves the pair cache at once, so the
// narrow phase runs only for pairs that can touch. Each proxy knows its partners, so an object
// leaving the world (a pooled shot going back) costs its own pairs, not a walk over every pair of
// the world.
//
// A proxy that meets nothing (filter group and mask both 0: a body without solid colliders, which
// only carries its triggers along) goes in no tree at all; it costs nothing per step and is in no
// pair and no query.
//
// Which tree an object belongs to is read from its Bullet flags and filter data when it enters
// the world; the registry changes flags only while an object is out of the world, and takes an
// object out and back in when its layer or the matrix changes, so the tree stays right. A tree
// left empty is given to the next new group and mask, so the number of trees stays the number
// of kinds and layers in use at once.
// Order: new pairs enter the cache in the order of their proxies' ids (creation order), not in
// the order the walks met them, and leave it in the cache's own order, so the narrow phase, the
// solver and the contacts see the same pairs in the same order on every run of the same scene,
// however the trees are split and shaped. Queries see every tree, the passive ones first.
#pragma once

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::detail {

class SplitBroadphase final : public btBroadphaseInterface {
public:
    // World units a leaf is grown by around its object when it has to move.
    static constexpr float kPassiveMargin = 0.5f;
    static constexpr float kActiveMargin = 0.05f;
    // A leaf that has to move also reaches this many of the object's last moves ahead.
    static constexpr float kLeadSteps = 4.0f;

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
    // Leaves in the passive and the active trees, and the trees holding any (tests, diagnostics).
    int PassiveCount() const;
    int ActiveCount() const;
    int TreeCount() const;
    // True when two proxies' groups and masks let them meet in either direction: the pair filter
    // is asked about no pair of trees for which this is false.
    static bool CanMeet(int groupA, int maskA, int groupB, int maskB) {
        return (groupA & maskB) != 0 || (groupB & maskA) != 0;
    }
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
    struct Tree;
    struct Proxy;
    // A pair found this step that the cache does not hold yet; key: the two ids, lower first.
    struct NewPair {
        uint64_t key;
        Proxy* a;
        Proxy* b;
    };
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

    // The tree of active or passive objects with this group and mask: the one that holds them, an
    // empty one given a new key, or a new one.
    Tree& TreeFor(bool active, int group, int mask);

    std::vector<std::unique_ptr<Tree>> trees_;  // in the order they were first used
    PairCache pairs_;
    std::vector<NewPair> fresh_;  // kept between steps: a warm world allocates nothing here
    btAlignedObjectArray<const btDbvtNode*> rayStack_;
    int nextId_ = 0;
    int stamp_ = 0;  // the pair search of the current step; pairs not stamped with it leave
};

}  // namespace engine::detail
