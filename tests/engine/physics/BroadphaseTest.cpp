// The broadphase keeps static solids apart from each other, grows leaves around walking colliders
// and keeps bodies without solids out of its trees; none of that may change who meets whom, when,
// or what a query finds.
#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <utility>

#include "PhysicsTestSupport.h"
#include "engine/core/Random.h"
#include "engine/physics/Broadphase.h"
#include "engine/physics/CapsuleCollider.h"

namespace phys_test {
namespace {

// A unit collider walking in steps smaller than its leaf's growth margin meets a resting trigger
// on the step its shape first touches, not when its grown leaf does; queries find it where it is.
TEST_F(PhysicsTest, SlowWalkingColliderMeetsATriggerWhenItsShapeTouches) {
    GameObject* zone = Ball("zone", {3.02f, 1, 0}, 0.5f);
    zone->GetComponent<SphereCollider>()->SetIsTrigger(true);
    auto* log = zone->AddComponent<ContactLog>();
    GameObject* unit = GameObject::Create("unit");
    unit->SetLayer(Layers::kTeamA);
    auto* capsule = unit->AddComponent<CapsuleCollider>();
    capsule->SetCenter({0, 1, 0});
    capsule->SetRadius(0.4f);
    capsule->SetHeight(2.0f);
    Steps(1);
    // Surfaces meet when the unit stands at x = 3.02 - 0.5 - 0.4 = 2.12.
    int metAt = -1;
    for (int step = 1; step <= 60 && metAt < 0; ++step) {
        unit->transform()->SetPosition({0.05f * static_cast<float>(step), 0, 0});
        Steps(1);
        if (!log->triggers.empty()) metAt = step;
    }
    EXPECT_EQ(metAt, 43);  // x = 2.15; at 2.10 it is still 0.02 short
    EXPECT_EQ(log->triggers, std::vector<std::string>{"unit"});

    // Queries between steps see the walked collider at its new place, not its old leaf.
    unit->transform()->SetPosition({-6.0f, 0, 0});
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(Ray({-6.0f, 5, 0}, {0, -1, 0}), 10.0f,
                                 LayerMask::Bit(Layers::kTeamA), hit));
    EXPECT_EQ(hit.HitObject, unit);
    std::vector<Collider*> found;
    EXPECT_EQ(Physics::OverlapSphere({2.1f, 1, 0}, 0.3f, LayerMask::Bit(Layers::kTeamA), found), 0);
    EXPECT_EQ(Physics::OverlapSphere({-6.0f, 1, 0}, 0.3f, LayerMask::Bit(Layers::kTeamA), found),
              1);
}

// A body whose only collider is a trigger (a projectile) carries that trigger; the body itself is
// in no pair and no query. Once it gains a solid collider it lands on the ground like any body.
TEST_F(PhysicsTest, BodyWithoutSolidsCarriesItsTriggerAndGainsContactsWithASolid) {
    Ground();
    GameObject* target = Box("target", {0, 1, 6}, {1, 2, 1}, Layers::kTeamB);
    auto* targetLog = target->AddComponent<ContactLog>();
    GameObject* shot = Ball("shot", {0, 1, 0}, 0.15f, Layers::kTeamA);
    shot->GetComponent<SphereCollider>()->SetIsTrigger(true);
    auto* rb = shot->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->AddForce({0, 0, 30}, ForceMode::VelocityChange);
    Steps(1);
    std::vector<Collider*> found;
    Physics::OverlapSphere(shot->transform()->position(), 0.5f, LayerMask::kAll, found, false);
    EXPECT_TRUE(found.empty());  // the shot is only a trigger; its body is nothing to find
    Steps(20);
    EXPECT_EQ(targetLog->triggers, std::vector<std::string>{"shot"});

    GameObject* rock = GameObject::Create("rock");
    rock->transform()->SetPosition({5, 3, 0});
    auto* rockBody = rock->AddComponent<Rigidbody>();
    auto* rockLog = rock->AddComponent<ContactLog>();
    Steps(25);
    EXPECT_LT(rock->transform()->position().y, 2.5f);  // falls, touching nothing
    EXPECT_TRUE(rockLog->collisions.empty());
    rock->AddComponent<SphereCollider>()->SetRadius(0.5f);
    rockBody->WakeUp();
    Steps(150);
    EXPECT_EQ(rockLog->collisions, std::vector<std::string>{"Ground"});
    EXPECT_NEAR(rock->transform()->position().y, 0.5f, 0.05f);
}

// Thousands of static solids standing and walking among each other make no pairs at all; a
// trigger among them meets exactly those it overlaps.
TEST_F(PhysicsTest, CrowdOfStaticCollidersMakesNoPairsAmongItself) {
    Ground();
    std::vector<GameObject*> crowd;
    for (int i = 0; i < 400; ++i) {
        GameObject* u =
            Box("u" + std::to_string(i),
                {static_cast<float>(i % 20) * 0.9f - 9, 1, static_cast<float>(i / 20) * 0.9f - 9},
                {1, 2, 1}, i % 2 ? Layers::kTeamA : Layers::kTeamB);
        u->AddComponent<ContactLog>();
        crowd.push_back(u);
    }
    GameObject* zone = Ball("zone", {-9, 1, -9}, 0.2f);
    zone->GetComponent<SphereCollider>()->SetIsTrigger(true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    for (int s = 0; s < 5; ++s) {
        for (GameObject* u : crowd)
            u->transform()->SetPosition(u->transform()->position() + Vector3(0.03f, 0, 0));
        Steps(1);
    }
    for (GameObject* u : crowd) EXPECT_TRUE(u->GetComponent<ContactLog>()->collisions.empty());
    // Only the unit the small trigger sits in (the first, walked 0.15 to the side) is met; the
    // trigger also meets the ground it does not touch: never.
    EXPECT_EQ(zoneLog->triggers, std::vector<std::string>{"u0"});
}

// Pooled shots leave the world while they overlap several colliders and come back in the same
// place: each leaving drops exactly its own pairs, each return is a new entry with every collider
// it overlaps, and the colliders' pairs with the shots that stayed are untouched.
TEST_F(PhysicsTest, TriggersLeavingAmongOthersDropOnlyTheirOwnPairs) {
    Physics::IgnoreLayerCollision(Layers::kTeamA, Layers::kTeamA);  // shots pass each other
    std::vector<GameObject*> walls;
    for (int i = 0; i < 3; ++i)
        walls.push_back(Box("w" + std::to_string(i), {static_cast<float>(i), 0, 0}, {1.2f, 1, 1}));
    std::vector<ContactLog*> shots;
    for (int i = 0; i < 6; ++i) {
        GameObject* s = Ball("s" + std::to_string(i), {0.5f + 0.2f * static_cast<float>(i), 0, 0},
                             0.3f, Layers::kTeamA);
        s->GetComponent<SphereCollider>()->SetIsTrigger(true);
        shots.push_back(s->AddComponent<ContactLog>());
    }
    Steps(2);
    std::vector<size_t> first;
    for (ContactLog* s : shots) {
        EXPECT_GE(s->triggers.size(), 1u) << s->gameObject()->name;
        first.push_back(s->triggers.size());
    }
    for (int round = 1; round <= 3; ++round) {
        for (size_t i = 0; i < shots.size(); i += 2) shots[i]->gameObject()->SetActive(false);
        Steps(1);
        for (size_t i = 0; i < shots.size(); i += 2) shots[i]->gameObject()->SetActive(true);
        Steps(2);
        for (size_t i = 0; i < shots.size(); ++i)
            EXPECT_EQ(shots[i]->triggers.size(), first[i] * (i % 2 ? 1 : round + 1))
                << shots[i]->gameObject()->name << " round " << round;
        EXPECT_TRUE(PhysicsWorld::Current().Validate());
    }
}

// --- the broadphase on its own: objects of a few layers, a matrix, a recording filter ---

// Six layers; 1 does not meet itself (shots), 2 meets only 0 (limbs and the ground), 5 meets only
// 3 and 4. Symmetric, as the world's matrix is.
constexpr int kLayers = 6;
uint32_t MatrixRow(int layer) {
    static const std::array<uint32_t, kLayers> rows = [] {
        std::array<uint32_t, kLayers> r{};
        auto meet = [&r](int a, int b) {
            r[a] |= 1u << b;
            r[b] |= 1u << a;
        };
        for (int a = 0; a < kLayers; ++a)
            for (int b = a; b < kLayers; ++b)
                if (!(a == 1 && b == 1) && !(a == 2 || b == 2) && !(a == 5 || b == 5)) meet(a, b);
        meet(0, 2);
        meet(3, 5);
        meet(4, 5);
        return r;
    }();
    return rows[layer];
}

// Accepts what both sides' groups and masks allow, except pairs of two ids divisible by 7 (the
// world's filter also looks past the layers); counts every pair it is asked about that the
// layers alone refuse.
struct RecordingFilter final : btOverlapFilterCallback {
    mutable int asked = 0;
    mutable int refusedByLayers = 0;
    static bool Accepts(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
        return (a->m_collisionFilterGroup & b->m_collisionFilterMask) &&
               (b->m_collisionFilterGroup & a->m_collisionFilterMask) &&
               !(a->m_uniqueId % 7 == 0 && b->m_uniqueId % 7 == 0);
    }
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        ++asked;
        if (!detail::SplitBroadphase::CanMeet(a->m_collisionFilterGroup, a->m_collisionFilterMask,
                                              b->m_collisionFilterGroup, b->m_collisionFilterMask))
            ++refusedByLayers;
        return Accepts(a, b);
    }
};

struct Thing {
    btCollisionObject object;
    btBroadphaseProxy* proxy = nullptr;
    bool active = false;
    int layer = 0;
    btVector3 lo, hi;
};

using IdPair = std::pair<int, int>;

class SplitBroadphaseRig {
public:
    SplitBroadphaseRig() : dispatcher_(&config_) {
        bp_.getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
    }
    ~SplitBroadphaseRig() {
        for (auto& t : things_)
            if (t->proxy) bp_.destroyProxy(t->proxy, &dispatcher_);
    }

    // Puts thing `i` into the broadphase (again) on `layer`; layer -1 meets nothing.
    void Add(size_t i, int layer) {
        Thing& t = *things_[i];
        if (t.proxy) bp_.destroyProxy(t.proxy, &dispatcher_);
        t.layer = layer;
        const int group = layer < 0 ? 0 : 1 << layer;
        const int mask = layer < 0 ? 0 : static_cast<int>(MatrixRow(layer));
        t.proxy = bp_.createProxy(t.lo, t.hi, SPHERE_SHAPE_PROXYTYPE, &t.object, group, mask,
                                  &dispatcher_);
        t.object.setBroadphaseHandle(t.proxy);
    }
    void Remove(size_t i) {
        Thing& t = *things_[i];
        if (!t.proxy) return;
        bp_.destroyProxy(t.proxy, &dispatcher_);
        t.proxy = nullptr;
    }
    size_t Make(bool active, const btVector3& at, float half) {
        auto t = std::make_unique<Thing>();
        t->active = active;
        // Triggers and dynamic bodies are active, static and kinematic solids passive.
        t->object.setCollisionFlags(active ? btCollisionObject::CF_STATIC_OBJECT |
                                                 btCollisionObject::CF_NO_CONTACT_RESPONSE
                                           : btCollisionObject::CF_KINEMATIC_OBJECT);
        t->lo = at - btVector3(half, half, half);
        t->hi = at + btVector3(half, half, half);
        things_.push_back(std::move(t));
        return things_.size() - 1;
    }
    void Move(size_t i, const btVector3& by) {
        Thing& t = *things_[i];
        t.lo += by;
        t.hi += by;
        if (t.proxy) bp_.setAabb(t.proxy, t.lo, t.hi, &dispatcher_);
    }
    void Step() { bp_.calculateOverlappingPairs(&dispatcher_); }

    // The pairs in the cache, as proxy ids, in the cache's order.
    std::vector<IdPair> Pairs() const {
        std::vector<IdPair> out;
        const btBroadphasePairArray& a = const_cast<detail::SplitBroadphase&>(bp_)
                                             .getOverlappingPairCache()
                                             ->getOverlappingPairArray();
        for (int i = 0; i < a.size(); ++i)
            out.emplace_back(std::min(a[i].m_pProxy0->m_uniqueId, a[i].m_pProxy1->m_uniqueId),
                             std::max(a[i].m_pProxy0->m_uniqueId, a[i].m_pProxy1->m_uniqueId));
        return out;
    }
    // What one tree of everything would give: every pair with an active side whose bounds overlap
    // and which the filter accepts.
    std::set<IdPair> Expected() const {
        std::set<IdPair> out;
        for (size_t i = 0; i < things_.size(); ++i)
            for (size_t j = i + 1; j < things_.size(); ++j) {
                const Thing& a = *things_[i];
                const Thing& b = *things_[j];
                if (!a.proxy || !b.proxy || !(a.active || b.active)) continue;
                if (!TestAabbAgainstAabb2(a.lo, a.hi, b.lo, b.hi)) continue;
                if (!RecordingFilter::Accepts(a.proxy, b.proxy)) continue;
                out.emplace(std::min(a.proxy->m_uniqueId, b.proxy->m_uniqueId),
                            std::max(a.proxy->m_uniqueId, b.proxy->m_uniqueId));
            }
        return out;
    }
    // Ids of the proxies an aabbTest over [lo, hi] reports, each once, and of those the box
    // really overlaps.
    std::pair<std::multiset<int>, std::set<int>> Query(const btVector3& lo, const btVector3& hi) {
        struct Found final : btBroadphaseAabbCallback {
            std::multiset<int> ids;
            bool process(const btBroadphaseProxy* p) override {
                ids.insert(p->m_uniqueId);
                return true;
            }
        } found;
        bp_.aabbTest(lo, hi, found);
        std::set<int> real;
        for (const auto& t : things_)
            if (t->proxy && t->layer >= 0 && TestAabbAgainstAabb2(lo, hi, t->lo, t->hi))
                real.insert(t->proxy->m_uniqueId);
        return {found.ids, real};
    }

    detail::SplitBroadphase bp_;
    RecordingFilter filter_;
    std::vector<std::unique_ptr<Thing>> things_;

private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
};

// A crowd of active and passive objects on six layers wanders, changes layer, leaves and comes
// back: after every step the cache holds exactly the pairs one tree of everything would give, the
// filter is never asked about a pair the layers refuse, queries see every tree, and the same run
// gives the same pairs in the same order.
std::vector<std::vector<IdPair>> WanderingCrowd(bool check) {
    Random::InitState(5);
    SplitBroadphaseRig rig;
    auto coord = [] { return Random::Range(-8.0f, 8.0f); };
    for (int i = 0; i < 240; ++i) {
        const size_t k =
            rig.Make(i % 3 != 0, btVector3(coord(), coord(), coord()), Random::Range(0.2f, 1.2f));
        rig.Add(k, i % 40 == 0 ? -1 : Random::Range(0, kLayers));
    }
    std::vector<std::vector<IdPair>> history;
    for (int step = 0; step < 40; ++step) {
        for (size_t i = 0; i < rig.things_.size(); ++i) {
            const float speed = rig.things_[i]->active ? 0.6f : 0.05f;
            rig.Move(i, btVector3(Random::Range(-speed, speed), Random::Range(-speed, speed),
                                  Random::Range(-speed, speed)));
        }
        for (int c = 0; c < 8; ++c) {  // layer changes, leavings and returns
            const size_t i = static_cast<size_t>(Random::Range(0, 240));
            if (rig.things_[i]->proxy && c % 4 == 3)
                rig.Remove(i);
            else
                rig.Add(i, Random::Range(0, kLayers));
        }
        rig.Step();
        const std::vector<IdPair> pairs = rig.Pairs();
        history.push_back(pairs);
        if (!check) continue;
        EXPECT_EQ(std::set<IdPair>(pairs.begin(), pairs.end()), rig.Expected()) << "step " << step;
        EXPECT_EQ(pairs.size(), rig.Expected().size()) << "a pair listed twice, step " << step;
        EXPECT_TRUE(rig.bp_.Validate()) << "step " << step;
        if (step == 0) {
            // Pairs enter in the order of their ids, whatever the walks met first.
            EXPECT_TRUE(std::is_sorted(pairs.begin(), pairs.end()));
            EXPECT_GE(rig.bp_.TreeCount(), 2 * kLayers - 1);
        }
        const auto [seen, real] = rig.Query(btVector3(-3, -3, -3), btVector3(2, 4, 1));
        for (int id : real) EXPECT_EQ(seen.count(id), 1u) << "query missed " << id;
        for (int id : seen) EXPECT_EQ(seen.count(id), 1u) << "query reported twice " << id;
    }
    if (check) {
        EXPECT_GT(rig.filter_.asked, 1000);
        EXPECT_EQ(rig.filter_.refusedByLayers, 0);
        const auto [seen, real] = rig.Query(btVector3(-99, -99, -99), btVector3(99, 99, 99));
        EXPECT_EQ(std::set<int>(seen.begin(), seen.end()), real);  // every tree, none outside
    }
    return history;
}

TEST(SplitBroadphaseTest, SplitTreesGiveThePairsOfOneTreeAndNeverOfferARefusedTreePair) {
    const auto first = WanderingCrowd(true);
    size_t pairs = 0;
    for (const auto& step : first) pairs += step.size();
    EXPECT_GT(pairs, 40u * 50u);  // a crowded scene, not an empty one
    EXPECT_EQ(WanderingCrowd(false), first);
}

// Through the world: a layer change and a matrix change take effect on the next step, both ways.
TEST_F(PhysicsTest, LayerAndMatrixChangesMoveObjectsBetweenTrees) {
    constexpr int kShots = 14, kOther = 3;
    Physics::IgnoreLayerCollision(kShots, kShots);
    GameObject* a = Ball("a", {0, 1, 0}, 0.5f, kShots);
    a->GetComponent<SphereCollider>()->SetIsTrigger(true);
    auto* log = a->AddComponent<ContactLog>();
    GameObject* b = Ball("b", {0.3f, 1, 0}, 0.5f, kShots);
    b->GetComponent<SphereCollider>()->SetIsTrigger(true);
    Steps(3);
    EXPECT_TRUE(log->triggers.empty());  // shots pass each other
    b->SetLayer(kOther);
    Steps(1);
    EXPECT_EQ(log->triggers, std::vector<std::string>{"b"});
    Physics::IgnoreLayerCollision(kShots, kOther);
    Steps(1);
    b->SetLayer(kShots);
    Physics::IgnoreLayerCollision(kShots, kShots, false);
    Steps(1);
    EXPECT_EQ(log->triggers, (std::vector<std::string>{"b", "b"}));  // met again once
    EXPECT_TRUE(PhysicsWorld::Current().Validate());
}

}  // namespace
}  // namespace phys_test
