#include "engine/physics/Broadphase.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace engine::detail {

// One tree: the objects of one kind (active or passive) with one filter group and mask.
struct SplitBroadphase::Tree {
    btDbvt dbvt;
    bool active = false;
    int group = 0;
    int mask = 0;
};

struct SplitBroadphase::Proxy final : btBroadphaseProxy {
    Proxy(const btVector3& aabbMin, const btVector3& aabbMax, void* userPtr, int group, int mask)
        : btBroadphaseProxy(aabbMin, aabbMax, userPtr, group, mask) {}
    btDbvtNode* leaf = nullptr;
    Tree* tree = nullptr;        // none for a proxy kept out of the trees
    btVector3 lastMin{0, 0, 0};  // bounds' corner at the previous update: the last move
    // The other side of every pair this proxy is in (Bullet's arrays: their blocks come from the
    // engine's free lists, so a warm pool of shots allocates nothing here).
    btAlignedObjectArray<Proxy*> partners;

    void Unlist(const Proxy* other) {
        const int i = partners.findLinearSearch(const_cast<Proxy*>(other));
        if (i < partners.size()) partners.removeAtIndex(i);
    }
};

// Stamps every overlapping leaf pair the cache holds and the world's filter still accepts as
// found in this step, and lists the others to be added once the walks are done.
struct SplitBroadphase::Collider final : btDbvt::ICollide {
    PairCache* pairs = nullptr;
    std::vector<NewPair>* fresh = nullptr;
    int stamp = 0;
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        if (a == b) return;
        auto* pa = static_cast<Proxy*>(a->data);
        auto* pb = static_cast<Proxy*>(b->data);
        // Grown leaves overlap more often than the objects do; only real neighbours pair up.
        if (!TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax))
            return;
        if (btBroadphasePair* pair = pairs->findPair(pa, pb)) {
            if (pairs->needsBroadphaseCollision(pa, pb)) pair->m_internalTmpValue = stamp;
            return;
        }
        const auto lo = static_cast<uint64_t>(std::min(pa->m_uniqueId, pb->m_uniqueId));
        const auto hi = static_cast<uint64_t>(std::max(pa->m_uniqueId, pb->m_uniqueId));
        fresh->push_back({(lo << 32) | hi, pa, pb});
    }
};

// Pairs the current search did not find.
struct SplitBroadphase::Stale final : btOverlapCallback {
    int stamp = 0;
    bool processOverlap(btBroadphasePair& pair) override {
        return pair.m_internalTmpValue != stamp;
    }
};

btBroadphasePair* SplitBroadphase::PairCache::addOverlappingPair(btBroadphaseProxy* a,
                                                                 btBroadphaseProxy* b) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
    if (pair && getNumOverlappingPairs() != before) {
        static_cast<Proxy*>(a)->partners.push_back(static_cast<Proxy*>(b));
        static_cast<Proxy*>(b)->partners.push_back(static_cast<Proxy*>(a));
    }
    return pair;
}

void* SplitBroadphase::PairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b,
                                                        btDispatcher* dispatcher) {
    if (!findPair(a, b)) return nullptr;
    static_cast<Proxy*>(a)->Unlist(static_cast<Proxy*>(b));
    static_cast<Proxy*>(b)->Unlist(static_cast<Proxy*>(a));
    return btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
}

void SplitBroadphase::PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy,
                                                     btDispatcher* dispatcher) {
    auto* p = static_cast<Proxy*>(proxy);
    for (int i = 0; i < p->partners.size(); ++i)
        if (btBroadphasePair* pair = findPair(p, p->partners[i]))
            cleanOverlappingPair(*pair, dispatcher);
}

void SplitBroadphase::PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                                       btDispatcher* dispatcher) {
    auto* p = static_cast<Proxy*>(proxy);
    // From the back: each removal takes the partner off this list.
    while (p->partners.size() > 0) {
        Proxy* other = p->partners[p->partners.size() - 1];
        if (findPair(p, other))
            removeOverlappingPair(p, other, dispatcher);
        else
            p->partners.pop_back();  // never expected: the lists follow the cache
    }
}

SplitBroadphase::SplitBroadphase() = default;

SplitBroadphase::~SplitBroadphase() {
    // The world removes its objects (and so their proxies) before it goes; nothing is left here
    // unless a world was torn down half-way.
}

bool SplitBroadphase::IsActiveObject(const btCollisionObject* o) {
    const int f = o->getCollisionFlags();
    return (f & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0 ||
           (f & (btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT)) ==
               0;
}

SplitBroadphase::Tree& SplitBroadphase::TreeFor(bool active, int group, int mask) {
    Tree* empty = nullptr;
    for (const auto& t : trees_) {
        if (t->active == active && t->group == group && t->mask == mask) return *t;
        if (!empty && !t->dbvt.m_root) empty = t.get();
    }
    if (!empty) {
        trees_.push_back(std::make_unique<Tree>());
        empty = trees_.back().get();
    }
    empty->active = active;
    empty->group = group;
    empty->mask = mask;
    return *empty;
}

btBroadphaseProxy* SplitBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int /*shapeType*/, void* userPtr,
                                                int collisionFilterGroup, int collisionFilterMask,
                                                btDispatcher* /*dispatcher*/) {
    void* mem = btAlignedAlloc(sizeof(Proxy), 16);
    auto* p = new (mem) Proxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    p->m_uniqueId = ++nextId_;
    p->lastMin = aabbMin;
    const auto* o = static_cast<const btCollisionObject*>(userPtr);
    if (IsOutside(p)) return p;
    p->tree = &TreeFor(o && IsActiveObject(o), collisionFilterGroup, collisionFilterMask);
    p->leaf = p->tree->dbvt.insert(btDbvtVolume::FromMM(aabbMin, aabbMax), p);
    return p;
}

void SplitBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto* p = static_cast<Proxy*>(proxy);
    if (p->tree) p->tree->dbvt.remove(p->leaf);
    pairs_.removeOverlappingPairsContainingProxy(p, dispatcher);
    p->~Proxy();
    btAlignedFree(p);
}

void SplitBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin,
                              const btVector3& aabbMax, btDispatcher* /*dispatcher*/) {
    auto* p = static_cast<Proxy*>(proxy);
    p->m_aabbMin = aabbMin;
    p->m_aabbMax = aabbMax;
    if (!p->tree) return;
    btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    const btVector3 moved = aabbMin - p->lastMin;
    p->lastMin = aabbMin;
    if (p->leaf->volume.Contain(box)) return;
    const float m = p->tree->active ? kActiveMargin : kPassiveMargin;
    box.Expand(btVector3(m, m, m));
    // Reaching ahead along the last move keeps a shot in flight inside its leaf for a few steps.
    box.SignedExpand(moved * kLeadSteps);
    p->tree->dbvt.update(p->leaf, box);
}

void SplitBroadphase::PrefetchLeaf(const btBroadphaseProxy* p) {
    if (const btDbvtNode* leaf = static_cast<const Proxy*>(p)->leaf) __builtin_prefetch(leaf);
}

void SplitBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin,
                              btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

namespace {
struct LeafToRay final : btDbvt::ICollide {
    explicit LeafToRay(btBroadphaseRayCallback& cb) : cb(cb) {}
    btBroadphaseRayCallback& cb;
    void Process(const btDbvtNode* leaf) override {
        cb.process(static_cast<btBroadphaseProxy*>(leaf->data));
    }
};
struct LeafToAabb final : btDbvt::ICollide {
    explicit LeafToAabb(btBroadphaseAabbCallback& cb) : cb(cb) {}
    btBroadphaseAabbCallback& cb;
    void Process(const btDbvtNode* leaf) override {
        cb.process(static_cast<btBroadphaseProxy*>(leaf->data));
    }
};
}  // namespace

void SplitBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                              btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                              const btVector3& aabbMax) {
    LeafToRay leaves(rayCallback);
    for (const bool active : {false, true})
        for (const auto& t : trees_)
            if (t->active == active && t->dbvt.m_root)
                t->dbvt.rayTestInternal(t->dbvt.m_root, rayFrom, rayTo,
                                        rayCallback.m_rayDirectionInverse, rayCallback.m_signs,
                                        rayCallback.m_lambda_max, aabbMin, aabbMax, rayStack_,
                                        leaves);
}

void SplitBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                               btBroadphaseAabbCallback& callback) {
    LeafToAabb leaves(callback);
    const btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    for (const bool active : {false, true})
        for (const auto& t : trees_)
            if (t->active == active) t->dbvt.collideTV(t->dbvt.m_root, box, leaves);
}

void SplitBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // Keeps the trees from degrading as leaves move: one incremental pass each per step, as
    // Bullet's own broadphase does for its trees.
    for (const auto& t : trees_)
        if (t->dbvt.m_root) t->dbvt.optimizeIncremental(1);
    ++stamp_;
    fresh_.clear();
    Collider collider;
    collider.pairs = &pairs_;
    collider.fresh = &fresh_;
    collider.stamp = stamp_;
    // Each active tree meets itself, the active trees after it and every passive tree, where
    // their groups and masks can meet; the filter still decides each pair offered.
    const size_t n = trees_.size();
    for (size_t i = 0; i < n; ++i) {
        btDbvt& a = trees_[i]->dbvt;
        if (!trees_[i]->active || !a.m_root) continue;
        for (size_t j = 0; j < n; ++j) {
            const Tree& b = *trees_[j];
            if ((b.active && j < i) || !b.dbvt.m_root ||
                !CanMeet(trees_[i]->group, trees_[i]->mask, b.group, b.mask))
                continue;
            a.collideTTpersistentStack(a.m_root, b.dbvt.m_root, collider);
        }
    }
    // New pairs enter in the order of their proxies' ids, not in the order the walks met them:
    // the narrow phase, the solver and the contacts then see the same order whatever shape the
    // trees have (how they are split, how far leaves are grown).
    std::sort(fresh_.begin(), fresh_.end(),
              [](const NewPair& x, const NewPair& y) { return x.key < y.key; });
    for (const NewPair& f : fresh_)
        if (btBroadphasePair* pair = pairs_.addOverlappingPair(f.a, f.b))
            pair->m_internalTmpValue = stamp_;
    Stale stale;
    stale.stamp = stamp_;
    pairs_.processAllOverlappingPairs(&stale, dispatcher);
}

bool SplitBroadphase::Validate() const {
    const btBroadphasePairArray& pairs = pairs_.getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const auto* a = static_cast<const Proxy*>(pairs[i].m_pProxy0);
        const auto* b = static_cast<const Proxy*>(pairs[i].m_pProxy1);
        if (a->partners.findLinearSearch(const_cast<Proxy*>(b)) == a->partners.size() ||
            b->partners.findLinearSearch(const_cast<Proxy*>(a)) == b->partners.size())
            return false;
    }
    struct Count final : btDbvt::ICollide {
        int entries = 0;
        void Process(const btDbvtNode* leaf) override {
            entries += static_cast<const Proxy*>(leaf->data)->partners.size();
        }
    } count;
    for (const auto& t : trees_)
        if (t->dbvt.m_root) btDbvt::enumLeaves(t->dbvt.m_root, count);
    return count.entries == 2 * pairs.size();
}

int SplitBroadphase::PassiveCount() const {
    int n = 0;
    for (const auto& t : trees_)
        if (!t->active) n += t->dbvt.m_leaves;
    return n;
}

int SplitBroadphase::ActiveCount() const {
    int n = 0;
    for (const auto& t : trees_)
        if (t->active) n += t->dbvt.m_leaves;
    return n;
}

int SplitBroadphase::TreeCount() const {
    int n = 0;
    for (const auto& t : trees_)
        if (t->dbvt.m_root) ++n;
    return n;
}

void SplitBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    btDbvtVolume bounds = btDbvtVolume::FromCR(btVector3(0, 0, 0), 0);
    bool any = false;
    for (const auto& t : trees_) {
        if (!t->dbvt.m_root) continue;
        if (any)
            Merge(bounds, t->dbvt.m_root->volume, bounds);
        else
            bounds = t->dbvt.m_root->volume;
        any = true;
    }
    aabbMin = bounds.Mins();
    aabbMax = bounds.Maxs();
}

}  // namespace engine::detail
